// The kind of a JSON value as the reasons of a refusal name it: texts::kKindObject, texts::kKindNumber,
// "null".
#ifndef EXPERIMENTATION_SERIALIZE_JSON_KIND_NAME_H
#define EXPERIMENTATION_SERIALIZE_JSON_KIND_NAME_H

#include "protocol/host_texts.h"
#include "serialize/json_value.h"

namespace experimentation {
namespace ordwin {
namespace serialize {

inline const char* KindName(ValueType type) noexcept {
    switch (type) {
        case ValueType::Object:
            return texts::kKindObject;
        case ValueType::Array:
            return texts::kKindArray;
        case ValueType::String:
            return texts::kKindString;
        case ValueType::Number:
            return texts::kKindNumber;
        case ValueType::Boolean:
            return texts::kKindBoolean;
        case ValueType::Null:
            break;
    }
    return texts::kKindNull;
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_JSON_KIND_NAME_H
