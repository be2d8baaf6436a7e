// The kind of a JSON value as the reasons of a refusal name it: "an object", "a number", "null".
#ifndef EXPERIMENTATION_SERIALIZE_JSON_KIND_NAME_H
#define EXPERIMENTATION_SERIALIZE_JSON_KIND_NAME_H

#include "serialize/json_value.h"

namespace experimentation {
namespace ordwin {
namespace serialize {

inline const char* KindName(ValueType type) noexcept {
    switch (type) {
        case ValueType::Object:
            return "an object";
        case ValueType::Array:
            return "an array";
        case ValueType::String:
            return "a string";
        case ValueType::Number:
            return "a number";
        case ValueType::Boolean:
            return "a boolean";
        case ValueType::Null:
            break;
    }
    return "null";
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_JSON_KIND_NAME_H
