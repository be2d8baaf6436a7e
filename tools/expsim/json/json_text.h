// JSON values as text: the bytes handed to the library, the forms shown to people, and JSON read
// from a named file.
#ifndef EXPSIM_JSON_JSON_TEXT_H
#define EXPSIM_JSON_JSON_TEXT_H

#include <string>

#include <nlohmann/json.hpp>

#include "json/json_reader.h"

namespace expsim {

// Compact JSON text of value with every string's bytes as they are, whether UTF-8 or not (only
// the quote, the backslash and control characters are escaped), as the library reads them back.
std::string CompactJson(const nlohmann::json& value);

// Compact JSON text of value for people: bytes that are no UTF-8 shown as U+FFFD, so that the
// text is always valid UTF-8 (and valid JSON) itself.
std::string DisplayJson(const nlohmann::json& value);

// text as a JSON string literal, for messages: DisplayJson of the string.
std::string Quoted(const std::string& text);

// The member key of object, or null when object is no object or lacks it: for reading the
// library's descriptions, whose members are all optional to a reader.
const nlohmann::json& MemberOrNull(const nlohmann::json& object, const char* key);

// "a string", "a number", "an object", "an array", "a boolean" or "null".
std::string KindName(const nlohmann::json& value);

// Reads text as ReadJson does, throwing InputError that names fileName and the line and column
// of the fault.
nlohmann::json ReadJsonOrThrow(const std::string& text, const std::string& fileName);

}  // namespace expsim

#endif  // EXPSIM_JSON_JSON_TEXT_H
