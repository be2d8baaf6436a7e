// The kind of a JSON value as the reasons of a refusal name it ("an object", "a number", "null"):
// the one wording that the intake's checks and an event's action list share.
#ifndef EXPERIMENTATION_ENGINE_KIND_NAME_H
#define EXPERIMENTATION_ENGINE_KIND_NAME_H

#include "protocol/host_texts.h"
#include "serialize/json_value.h"

namespace experimentation {

inline const char* KindName(ordwin::serialize::ValueType type) noexcept {
    using ordwin::serialize::ValueType;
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

}  // namespace experimentation

#endif  // EXPERIMENTATION_ENGINE_KIND_NAME_H
