// Reading the files that expsim is given: whole files as bytes, and JSON text with the line and
// column of its first fault.
#ifndef EXPSIM_JSON_JSON_TEXT_H
#define EXPSIM_JSON_JSON_TEXT_H

#include <filesystem>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace expsim {

// Reads the bytes of the file, unchanged, into text; on failure returns false and says why in
// reason ("No such file or directory").
bool ReadFileBytes(const std::filesystem::path& path, std::string& text, std::string& reason);

// The bytes of the file, unchanged. Throws InputError (naming the file) when it cannot be read.
std::string ReadTextFile(const std::filesystem::path& path);

// Where and why a text is not one JSON document; line and column count from 1, the column in
// characters.
struct JsonFault {
    std::size_t line = 0;
    std::size_t column = 0;
    std::string reason;
};

// Parses text. On success returns the value and leaves fault alone; otherwise returns nothing
// and fills fault. Duplicate member names keep the later value, as the library does.
std::optional<nlohmann::json> ParseJson(const std::string& text, JsonFault& fault);

// Parses text, throwing InputError that names fileName and the line and column of the fault.
nlohmann::json ParseJsonOrThrow(const std::string& text, const std::string& fileName);

// "a string", "a number", "an object", "an array", "a boolean" or "null".
std::string KindName(const nlohmann::json& value);

}  // namespace expsim

#endif  // EXPSIM_JSON_JSON_TEXT_H
