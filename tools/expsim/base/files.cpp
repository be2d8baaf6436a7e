#include "base/files.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

#include "base/input_error.h"

namespace expsim {

bool ReadFileBytes(const std::filesystem::path& path, std::string& text, std::string& reason) {
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        reason = "it is a folder";
        return false;
    }
    std::ifstream stream(path, std::ios::binary);
    if (!stream) {
        reason = std::strerror(errno);
        return false;
    }
    text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    if (stream.bad()) {
        reason = "read error";
        return false;
    }
    return true;
}

std::string ReadTextFile(const std::filesystem::path& path) {
    std::string text;
    std::string reason;
    if (!ReadFileBytes(path, text, reason)) throw InputError(path.string(), "", "cannot read: " + reason);
    return text;
}

}  // namespace expsim
