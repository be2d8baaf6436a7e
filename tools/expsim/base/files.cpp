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

std::ofstream CreateOutputFile(const std::filesystem::path& path, const std::string& what) {
    std::error_code code;
    if (std::filesystem::is_directory(path, code)) {
        throw InputError(path.string(), "", "cannot write " + what + ": it is a folder");
    }
    errno = 0;
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) {
        const std::string reason = errno != 0 ? std::strerror(errno) : "it cannot be opened";
        throw InputError(path.string(), "", "cannot write " + what + ": " + reason);
    }
    return file;
}

void FinishOutputFile(std::ofstream& file, const std::filesystem::path& path, const std::string& what,
                      const std::string& text) {
    errno = 0;
    file << text;
    file.close();
    if (!file) {
        const std::string reason = errno != 0 ? std::strerror(errno) : "write error";
        throw InputError(path.string(), "", "cannot write " + what + ": " + reason);
    }
}

}  // namespace expsim
