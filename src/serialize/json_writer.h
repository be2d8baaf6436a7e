// WriteJson: a JsonValue tree as JSON text. The compact form's bytes are part of the contract with
// the host: members in byte order of their keys, no whitespace, numbers as "%g" writes them.
#ifndef EXPERIMENTATION_SERIALIZE_JSON_WRITER_H
#define EXPERIMENTATION_SERIALIZE_JSON_WRITER_H

#include <string>

#include "serialize/json_value.h"

namespace experimentation {
namespace ordwin {
namespace serialize {

// Replaces text with the JSON text of value: compact when pretty is false, else indented by four
// spaces. A non-finite number, which has no JSON form, is written as null. On an allocation
// failure text is left unchanged.
void WriteJson(const JsonValue& value, std::string& text, bool pretty);

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_JSON_WRITER_H
