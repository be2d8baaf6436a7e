// The content that an action names: its "content" object, whose "manifest" (when it has a "url")
// and "file" are requested from the host, and whose "file" a delivery replaces by the local copy.
#ifndef EXPERIMENTATION_CONTENT_CONTENT_REFERENCES_H
#define EXPERIMENTATION_CONTENT_CONTENT_REFERENCES_H

#include <string>
#include <string_view>
#include <vector>

#include "serialize/json_value.h"

namespace experimentation {

// The references of an experience's actions, in the order of the requests: the "manifest" of
// each content object with a "url", and the "file" of each content object, both in the order of
// the actions' names. The views lie in whatever holds the experience's actions.
struct ContentList {
    std::vector<std::string_view> manifests;
    std::vector<std::string_view> files;
};

// The "content" object of an action, or nullptr when the action is no content action (not an
// object, or its "content" missing or no object).
const ordwin::serialize::JsonObject* ContentOf(const ordwin::serialize::JsonValue& action);

// Why a reference of the action named action cannot be read: "AG.<action>.content." + reason.
std::string ContentReferenceFault(const std::string& action, const char* reason);

}  // namespace experimentation

#endif  // EXPERIMENTATION_CONTENT_CONTENT_REFERENCES_H
