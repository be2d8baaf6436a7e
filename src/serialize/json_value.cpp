/*
 * Implements a tagged union: type_ names the one payload member that is alive, and the code
 * constructs and destroys that member by hand. Release ends the living content, TakeFrom moves
 * content between values and CopyFrom duplicates it; the last two need a Null destination.
 * Overwriting by copy goes through ReplaceWith, which builds a complete replacement and swaps it
 * in, while moves and scalar setters release the old content directly. Typed accessors compare the
 * kind before touching the payload, and two lookup helpers read members of an object.
 */
#include "serialize/json_value.h"

#include <new>
#include <stdexcept>
#include <utility>

namespace experimentation {
namespace ordwin {

Exception::~Exception() = default;

namespace serialize {

MismatchedType::~MismatchedType() = default;

const char* MismatchedType::what() const noexcept {
    return "Require failure: The invoked JsonValue method assumes a value type does not match the "
           "object's actual type";
}

namespace {

// Shared by the typed accessors. Being noreturn, it lets the code after a kind check count on the
// kind matching.
[[noreturn]] void ThrowMismatch() {
    throw MismatchedType();
}

// Overwrites target with what makeReplacement builds. The new content is built before the old one
// goes, so that a source inside target's own subtree (v = v.GetArray()[0]) is still alive while it
// is copied. If building it fails, target is left Null, as after any failed overwrite, and the
// failure propagates.
template <typename MakeReplacement>
void ReplaceWith(JsonValue& target, MakeReplacement makeReplacement) {
    try {
        JsonValue replacement = makeReplacement();
        // Swap cannot throw, so only the building can reach the handler. The old content now sits
        // in replacement and is destroyed at the end of this block, when target already holds the
        // new one.
        target.Swap(replacement);
    } catch (...) {
        target.SetNull();
        throw;
    }
}

}  // namespace

JsonValue::JsonValue(ValueType type) : type_(Null) {
    // Each kind is set only once its content exists, so that a value of an unknown kind (a
    // ValueType cast from a stray integer) stays a well-formed Null.
    switch (type) {
        case Object:
            // Payload's constructor starts no member's lifetime, so a class-type member has to be
            // created in place; assigning to it would use an object that does not exist.
            new (&payload_.object) JsonObject();
            type_ = Object;
            break;
        case Array:
            new (&payload_.array) JsonArray();
            type_ = Array;
            break;
        case String:
            new (&payload_.string) std::string();
            type_ = String;
            break;
        case Number:
            payload_.number = 0.0;
            type_ = Number;
            break;
        case Boolean:
            payload_.boolean = false;
            type_ = Boolean;
            break;
        case Null:
            break;
    }
}

JsonValue::JsonValue(const std::string& text) : type_(Null) {
    new (&payload_.string) std::string(text);
    type_ = String;
}

JsonValue::JsonValue(std::string&& text) noexcept : type_(Null) {
    new (&payload_.string) std::string(std::move(text));
    type_ = String;
}

// REQUIRES: text is not null and ends in a NUL, where the copy stops. An empty text gives an empty
// String, not Null.
JsonValue::JsonValue(const char* text) : type_(Null) {
    new (&payload_.string) std::string(text);
    type_ = String;
}

JsonValue::JsonValue(double number) noexcept : type_(Number) {
    payload_.number = number;
}

JsonValue::JsonValue(bool flag) noexcept : type_(Boolean) {
    payload_.boolean = flag;
}

JsonValue::JsonValue(const JsonObject& object) : type_(Null) {
    new (&payload_.object) JsonObject(object);
    type_ = Object;
}

JsonValue::JsonValue(JsonObject&& object) noexcept : type_(Object) {
    new (&payload_.object) JsonObject(std::move(object));
}

// The kind can be set ahead of the content here because moving a vector does not throw.
JsonValue::JsonValue(JsonArray&& array) noexcept : type_(Array) {
    new (&payload_.array) JsonArray(std::move(array));
}

JsonValue::JsonValue(const JsonValue& other) : type_(Null) {
    CopyFrom(other);
}

JsonValue::JsonValue(JsonValue&& other) noexcept : type_(Null) {
    TakeFrom(other);
}

JsonValue::~JsonValue() {
    Release();
}

JsonValue& JsonValue::operator=(const JsonValue& other) {
    // Without the self check, v = v would make a needless deep copy, and a failed allocation would
    // turn v Null.
    if (this != &other) ReplaceWith(*this, [&other] { return JsonValue(other); });
    return *this;
}

JsonValue& JsonValue::operator=(JsonValue&& other) noexcept {
    if (this != &other) {
        // Taken out first: other may lie inside this value's own subtree.
        JsonValue taken(std::move(other));
        // For v = std::move(v.GetArray()[0]) this destroys the array together with other, whose
        // content is already safe in taken. It also leaves this value Null, as TakeFrom requires.
        Release();
        TakeFrom(taken);
    }
    return *this;
}

// Destroying a container runs the destructors of the values in it, which come back here, so the
// recursion goes as deep as the nesting. Ending as Null makes a second call do nothing.
void JsonValue::Release() noexcept {
    switch (type_) {
        case Object:
            payload_.object.~JsonObject();
            break;
        case Array:
            payload_.array.~JsonArray();
            break;
        case String:
            payload_.string.~basic_string();
            break;
        default:
            break;
    }
    type_ = Null;
}

void JsonValue::TakeFrom(JsonValue& source) noexcept {
    switch (source.type_) {
        case Object:
            new (&payload_.object) JsonObject(std::move(source.payload_.object));
            // A moved-from member is still a living object. It is destroyed here because source
            // becomes Null below, after which its own Release would skip it.
            source.payload_.object.~JsonObject();
            break;
        case Array:
            new (&payload_.array) JsonArray(std::move(source.payload_.array));
            source.payload_.array.~JsonArray();
            break;
        case String:
            new (&payload_.string) std::string(std::move(source.payload_.string));
            source.payload_.string.~basic_string();
            break;
        case Number:
            payload_.number = source.payload_.number;
            break;
        case Boolean:
            payload_.boolean = source.payload_.boolean;
            break;
        case Null:
            break;
    }
    type_ = source.type_;
    source.type_ = Null;
}

// REQUIRES: the value is Null. On an allocation failure it stays Null.
void JsonValue::CopyFrom(const JsonValue& other) {
    switch (other.type_) {
        case Object:
            new (&payload_.object) JsonObject(other.payload_.object);
            break;
        case Array:
            new (&payload_.array) JsonArray(other.payload_.array);
            break;
        case String:
            new (&payload_.string) std::string(other.payload_.string);
            break;
        case Number:
            payload_.number = other.payload_.number;
            break;
        case Boolean:
            payload_.boolean = other.payload_.boolean;
            break;
        case Null:
            break;
    }
    // Set last: if a copy above throws, the kind is still Null and no one destroys a member that
    // was never constructed.
    type_ = other.type_;
}

void JsonValue::SetNull() noexcept {
    Release();
}

void JsonValue::SetNumber(double number) noexcept {
    Release();
    payload_.number = number;
    type_ = Number;
}

void JsonValue::SetBool(bool flag) noexcept {
    Release();
    payload_.boolean = flag;
    type_ = Boolean;
}

void JsonValue::SetString(const std::string& text) {
    // text may be this value's own string or lie in its subtree, since it is copied before the old
    // content goes.
    ReplaceWith(*this, [&text] { return JsonValue(text); });
}

void JsonValue::SetString(std::string&& text) noexcept {
    // Taken out first: text may be this value's own string.
    std::string taken(std::move(text));
    Release();
    // Release left bare storage, so the string is constructed anew rather than assigned.
    new (&payload_.string) std::string(std::move(taken));
    type_ = String;
}

void JsonValue::SetObject(const JsonObject& object) {
    ReplaceWith(*this, [&object] { return JsonValue(object); });
}

void JsonValue::SetArray(const JsonArray& array) {
    ReplaceWith(*this, [&array] {
        // No constructor copies a JsonArray, so an empty Array is made and its elements are
        // copy-assigned.
        JsonValue replacement(Array);
        replacement.GetArray() = array;
        return replacement;
    });
}

void JsonValue::SetObject(JsonObject&& object) {
    ReplaceWith(*this, [&object] { return JsonValue(std::move(object)); });
}

void JsonValue::SetArray(JsonArray&& array) {
    ReplaceWith(*this, [&array] { return JsonValue(std::move(array)); });
}

// Three moves, each into a value that is Null by then: other into held, this into other, held into
// this. REQUIRES: neither value lies inside the other, or the outer content would end up owned by
// a part of itself.
void JsonValue::Swap(JsonValue& other) noexcept {
    if (this == &other) return;
    JsonValue held(std::move(other));
    other.TakeFrom(*this);
    TakeFrom(held);
}

// The reference points into this value's own storage, so it must not be used once the value
// changes kind or is destroyed.
JsonObject& JsonValue::GetObject() {
    if (type_ != Object) ThrowMismatch();
    return payload_.object;
}

const JsonObject& JsonValue::GetObject() const {
    if (type_ != Object) ThrowMismatch();
    return payload_.object;
}

JsonArray& JsonValue::GetArray() {
    if (type_ != Array) ThrowMismatch();
    return payload_.array;
}

const JsonArray& JsonValue::GetArray() const {
    if (type_ != Array) ThrowMismatch();
    return payload_.array;
}

std::string& JsonValue::GetString() {
    if (type_ != String) ThrowMismatch();
    return payload_.string;
}

const std::string& JsonValue::GetString() const {
    if (type_ != String) ThrowMismatch();
    return payload_.string;
}

// Nothing is converted: a String "5" or a Boolean throws as well.
double JsonValue::GetNumber() const {
    if (type_ != Number) ThrowMismatch();
    return payload_.number;
}

bool JsonValue::GetBool() const {
    if (type_ != Boolean) ThrowMismatch();
    return payload_.boolean;
}

const JsonValue& RequireMember(const JsonObject& object, const std::string& key) {
    auto it = object.find(key);
    if (it == object.end()) throw std::out_of_range("invalid map<K, T> key");
    return it->second;
}

// A member that is present but Null gives a pointer to a Null value, so nullptr means only that
// the key is absent. The pointer leads into object and owns nothing.
const JsonValue* FindMember(const JsonObject& object, const std::string& key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &it->second;
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
