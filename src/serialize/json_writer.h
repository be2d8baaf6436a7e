// WriteJson: a JsonValue tree as JSON text. The compact form's bytes are part of the contract with
// the host: members in byte order of their keys, no whitespace, numbers as "%g" writes them.
#ifndef EXPERIMENTATION_SERIALIZE_JSON_WRITER_H
#define EXPERIMENTATION_SERIALIZE_JSON_WRITER_H

#include <initializer_list>
#include <string>
#include <string_view>

#include "serialize/json_value.h"

namespace experimentation {
namespace ordwin {
namespace serialize {

// Replaces text with the JSON text of value: compact when pretty is false, else indented by four
// spaces. A non-finite number, which has no JSON form, is written as null. On an allocation
// failure text is left unchanged.
void WriteJson(const JsonValue& value, std::string& text, bool pretty);

// The compact form of value with the string replacement in place of the value at the address
// replaced (a value inside value's tree, or nullptr for none): what WriteJson would write after
// that value had been set to replacement, without changing value.
void WriteJsonReplacing(const JsonValue& value, const JsonValue* replaced, const std::string& replacement,
                        std::string& text);

// One member of an object of strings, for WriteStringMembers.
struct StringMember {
    const char* key;
    std::string_view value;
};

// Replaces text with the compact form of the object of these members, written straight from
// them: the bytes WriteJson gives for the same object, without building it, into text's own
// storage where it is large enough.
// REQUIRES: the keys are distinct and in byte order, as the object would hold them.
void WriteStringMembers(std::initializer_list<StringMember> members, std::string& text);

// WriteStringMembers of {firstKey: first, secondKey: second} for many firsts and one second, the
// part that does not change made once: each payload then costs a look at its first value and a
// copy. REQUIRES: firstKey sorts before secondKey, and both outlive the writer, as second's bytes do.
class StringPairWriter {
public:
    StringPairWriter(const char* firstKey, const char* secondKey, std::string_view second);
    // Replaces text with the payload of first, into text's own storage where it is large enough.
    void Write(std::string_view first, std::string& text) const;

private:
    const char* firstKey_;
    const char* secondKey_;
    std::string_view second_;
    std::string head_;  // {"firstKey":"
    std::string tail_;  // ","secondKey":"second"}, when second needs no escape
};

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_JSON_WRITER_H
