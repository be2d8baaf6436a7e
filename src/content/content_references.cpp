#include "content/content_references.h"

#include "protocol/response_keys.h"

namespace experimentation {

using ordwin::serialize::FindMember;
using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using ordwin::serialize::ValueType;

namespace content_detail {

std::string ReferenceFault(const std::string& action, const char* reason) {
    return std::string(keys::kAg) + "." + action + "." + keys::kContent + "." + reason;
}

}  // namespace content_detail

const JsonObject* ContentOf(const JsonValue& action) {
    if (action.GetType() != ValueType::Object) return nullptr;
    const JsonValue* content = FindMember(action.GetObject(), keys::kContent);
    if (content == nullptr || content->GetType() != ValueType::Object) return nullptr;
    return &content->GetObject();
}

std::string FindContentReferenceFault(const JsonValue& ag) {
    if (ag.GetType() != ValueType::Object) return std::string();
    return WalkContentReferences(ag.GetObject(), [](ContentReference, const std::string&) {});
}

}  // namespace experimentation
