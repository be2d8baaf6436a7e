#include "json/json_text.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <utility>

#include "base/input_error.h"
#include "json/text_position.h"

namespace expsim {

namespace {

// nlohmann's message repeats the position it already counted; keep only the reason after it.
std::string ReasonOf(const nlohmann::json::parse_error& error) {
    const std::string message = error.what();
    const std::size_t column = message.find("column ");
    const std::size_t start = column == std::string::npos ? std::string::npos : message.find(": ", column);
    return start == std::string::npos ? message : message.substr(start + 2);
}

// The line and column of the character at byte (1-based, as the parser counts).
void Locate(const std::string& text, std::size_t byte, JsonFault& fault) {
    const TextPosition position = PositionOf(text, byte == 0 ? 0 : byte - 1);
    fault.line = position.line;
    fault.column = position.column;
}

}  // namespace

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

std::optional<nlohmann::json> ParseJson(const std::string& text, JsonFault& fault) {
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        Locate(text, error.byte, fault);
        fault.reason = ReasonOf(error);
        return std::nullopt;
    }
}

nlohmann::json ParseJsonOrThrow(const std::string& text, const std::string& fileName) {
    JsonFault fault;
    std::optional<nlohmann::json> value = ParseJson(text, fault);
    if (!value) {
        throw InputError(fileName,
                         "line " + std::to_string(fault.line) + ", column " + std::to_string(fault.column),
                         "not JSON: " + fault.reason);
    }
    return std::move(*value);
}

std::string KindName(const nlohmann::json& value) {
    if (value.is_object()) return "an object";
    if (value.is_array()) return "an array";
    if (value.is_string()) return "a string";
    if (value.is_number()) return "a number";
    if (value.is_boolean()) return "a boolean";
    return "null";
}

}  // namespace expsim
