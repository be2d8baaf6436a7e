// The one reading of the content that an experience's actions name. The intake's check of a
// definition and every content request (caching when it is taken in, deletion when it is
// withdrawn) walk the references through it, so a definition that passes the check is one whose
// requests can all be made.
#ifndef EXPERIMENTATION_CONTENT_CONTENT_REFERENCES_H
#define EXPERIMENTATION_CONTENT_CONTENT_REFERENCES_H

#include <string>

#include "protocol/host_texts.h"
#include "protocol/response_keys.h"
#include "serialize/json_value.h"

namespace experimentation {

enum class ContentReference { Manifest, File };

// The "content" object of an action, or nullptr when the action is no content action (not an
// object, or its "content" missing or no object).
const ordwin::serialize::JsonObject* ContentOf(const ordwin::serialize::JsonValue& action);

// Walks the actions of an "AG" object in key order and, for each content action, hands
// visit(ContentReference::Manifest, text) its "manifest" when it has a "url", then
// visit(ContentReference::File, text) its "file" when it has one. Stops at the first reference that
// cannot be read and returns why, with its path ("AG.<action>.content.file is not a string");
// empty when every reference was visited.
template <typename Visit>
std::string WalkContentReferences(const ordwin::serialize::JsonObject& actions, Visit&& visit);

namespace content_detail {
// "AG.<action>.content." + reason.
std::string ReferenceFault(const std::string& action, const char* reason);
}  // namespace content_detail

template <typename Visit>
std::string WalkContentReferences(const ordwin::serialize::JsonObject& actions, Visit&& visit) {
    using ordwin::serialize::FindMember;
    using ordwin::serialize::JsonValue;
    using ordwin::serialize::ValueType;
    for (const auto& member : actions) {
        const ordwin::serialize::JsonObject* content = ContentOf(member.second);
        if (content == nullptr) continue;
        if (content->count(keys::kUrl) != 0) {
            const JsonValue* manifest = FindMember(*content, keys::kManifest);
            if (manifest == nullptr)
                return content_detail::ReferenceFault(member.first, texts::kReasonManifestMissing);
            if (manifest->GetType() != ValueType::String) {
                return content_detail::ReferenceFault(member.first, texts::kReasonManifestNotString);
            }
            visit(ContentReference::Manifest, manifest->GetString());
        }
        if (const JsonValue* file = FindMember(*content, keys::kFile)) {
            if (file->GetType() != ValueType::String) {
                return content_detail::ReferenceFault(member.first, texts::kReasonFileNotString);
            }
            visit(ContentReference::File, file->GetString());
        }
    }
    return std::string();
}

// Why the references of ag cannot all be read; empty when they can, and for an ag that is no
// object (it names no content).
std::string FindContentReferenceFault(const ordwin::serialize::JsonValue& ag);

}  // namespace experimentation

#endif  // EXPERIMENTATION_CONTENT_CONTENT_REFERENCES_H
