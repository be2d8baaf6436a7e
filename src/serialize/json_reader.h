// ReadJson: JSON text from a character stream into a JsonValue tree, within a nesting-depth and an
// array-length limit. No syntax error and no exceeded limit escapes as an exception.
#ifndef EXPERIMENTATION_SERIALIZE_JSON_READER_H
#define EXPERIMENTATION_SERIALIZE_JSON_READER_H

#include <cstdint>
#include <ios>
#include <istream>
#include <string>

#include "serialize/json_value.h"

namespace experimentation {
namespace ordwin {
namespace serialize {

// Filled by ReadJson on failure only.
struct ReadError {
    std::streampos position = 0;
    std::string message;
};

// The limits every caller in the library passes: depth 500, no list limit.
constexpr std::uint32_t kDepthLimit = 500;
constexpr std::uint32_t kNoListLimit = 0;

// Parses the stream from its current position. value is set to Null first. With depth limit D,
// containers may nest D + 1 deep counting the root; with list limit L an array may hold L + 1
// elements; 0 means no limit. Returns false on a syntax error or an exceeded limit, with error
// filled and value holding whatever had been built. Exhausted memory propagates as an exception.
bool ReadJson(JsonValue& value, std::istream& stream, ReadError& error, std::uint32_t depthLimit,
              std::uint32_t listLimit);

// The form every caller uses: the text (which ends at its first NUL byte), read in place with depth
// limit 500 and no list limit. ReadJsonText is true when it parsed; ReadJsonObject when, besides,
// the value is an Object. A null text reads as nothing.
bool ReadJsonText(const char* text, JsonValue& value);
// The same for the size bytes at text, which need no terminator.
bool ReadJsonText(const char* text, std::size_t size, JsonValue& value);
bool ReadJsonObject(const char* text, JsonValue& value);

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_JSON_READER_H
