/*
 * Reads the fields of one JSON object with type checks and reports problems as InputError with the
 * file and the JSON path. Each getter goes through Lookup, which remembers the key, and Finish
 * compares the object's members with those keys. Finish must therefore come after the last getter,
 * or a valid field is reported as unknown.
 */
#include "scenario/object_fields.h"

#include <algorithm>
#include <utility>

#include "base/input_error.h"
#include "json/json_text.h"

namespace expsim {

ObjectFields::ObjectFields(const nlohmann::json& object, JsonPath path, std::string file,
                           const std::string& what)
    : object_(object), path_(std::move(path)), file_(std::move(file)) {
    if (!object_.is_object()) Fail("", what + " must be an object, not " + KindName(object_));
}

// The key is noted even when the object lacks it, so that Finish can list it among the fields
// accepted. It is noted once, however often it is asked for.
const nlohmann::json* ObjectFields::Lookup(const std::string& key) {
    if (std::find(asked_.begin(), asked_.end(), key) == asked_.end()) asked_.push_back(key);
    const auto found = object_.find(key);
    return found == object_.end() ? nullptr : &*found;
}

std::string ObjectFields::RequiredString(const std::string& key) {
    std::optional<std::string> value = OptionalString(key);
    // Fail throws, so the dereference below is reached only with a value.
    if (!value) Fail(key, "missing; a string is required");
    return *value;
}

std::optional<std::string> ObjectFields::OptionalString(const std::string& key) {
    const nlohmann::json* value = Lookup(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_string()) Fail(key, "must be a string, not " + KindName(*value));
    return value->get<std::string>();
}

std::optional<bool> ObjectFields::OptionalBool(const std::string& key) {
    const nlohmann::json* value = Lookup(key);
    if (value == nullptr) return std::nullopt;
    if (!value->is_boolean()) Fail(key, "must be true or false, not " + KindName(*value));
    return value->get<bool>();
}

const nlohmann::json* ObjectFields::OptionalValue(const std::string& key) {
    return Lookup(key);
}

const nlohmann::json* ObjectFields::OptionalArray(const std::string& key) {
    const nlohmann::json* value = Lookup(key);
    if (value != nullptr && !value->is_array()) Fail(key, "must be an array, not " + KindName(*value));
    return value;
}

// Stops at the first member that was never asked for.
void ObjectFields::Finish(const std::string& what) const {
    for (const auto& member : object_.items()) {
        if (std::find(asked_.begin(), asked_.end(), member.key()) != asked_.end()) continue;
        std::string known;
        for (const std::string& key : asked_)
            known += (known.empty() ? "" : ", ") + key;
        Fail(member.key(), "unknown field in " + what + " (it takes " + known + ")");
    }
}

// An empty key blames the object itself; otherwise the path is extended by the key.
void ObjectFields::Fail(const std::string& key, const std::string& message) const {
    throw InputError(file_, (key.empty() ? path_ : path_.Key(key)).ToString(), message);
}

}  // namespace expsim
