#include "content/content_references.h"

#include "protocol/response_keys.h"

namespace experimentation {

using ordwin::serialize::FindMember;
using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using ordwin::serialize::ValueType;

std::string ContentReferenceFault(const std::string& action, const char* reason) {
    return std::string(keys::kAg) + "." + action + "." + keys::kContent + "." + reason;
}

const JsonObject* ContentOf(const JsonValue& action) {
    if (action.GetType() != ValueType::Object) return nullptr;
    const JsonValue* content = FindMember(action.GetObject(), keys::kContent);
    if (content == nullptr || content->GetType() != ValueType::Object) return nullptr;
    return &content->GetObject();
}

}  // namespace experimentation
