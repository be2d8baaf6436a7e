// JsonValue: the one in-memory form of JSON data in the library. Six kinds, numbers always held as
// a double, objects as a JsonObject whose keys iterate in byte order. Every value exclusively
// owns its content: copies are deep, and there is no sharing between values.
#ifndef EXPERIMENTATION_SERIALIZE_JSON_VALUE_H
#define EXPERIMENTATION_SERIALIZE_JSON_VALUE_H

#include <cstdint>
#include <string>
#include <vector>

#include "experimentation/Exceptions.h"
#include "serialize/json_object.h"

namespace experimentation {
namespace ordwin {
namespace serialize {

// The two container kinds have the two lowest values: kind <= Array means a container.
enum ValueType : std::int32_t { Object = 0, Array = 1, String = 2, Number = 3, Boolean = 4, Null = 5 };

class JsonValue;
using JsonArray = std::vector<JsonValue>;

class JsonValue {
public:
    JsonValue() noexcept : type_(Null) {}
    // A value of the kind with empty content: {}, [], "", 0, false or null.
    explicit JsonValue(ValueType type);
    JsonValue(const std::string& text);      // NOLINT(google-explicit-constructor): a String
    JsonValue(std::string&& text) noexcept;  // NOLINT(google-explicit-constructor): a String
    JsonValue(const char* text);             // NOLINT(google-explicit-constructor): a String
    JsonValue(double number) noexcept;       // NOLINT(google-explicit-constructor): a Number
    JsonValue(bool flag) noexcept;           // NOLINT(google-explicit-constructor): a Boolean
    explicit JsonValue(const JsonObject& object);
    // Takes the members (one allocation for the object's home, none for its content).
    explicit JsonValue(JsonObject&& object) noexcept;
    // An Array that takes the elements.
    explicit JsonValue(JsonArray&& array) noexcept;
    JsonValue(const JsonValue& other);
    // Takes the content; other is left Null.
    JsonValue(JsonValue&& other) noexcept;
    ~JsonValue();

    // Deep copy; self-assignment leaves the value unchanged. On an allocation failure the value is
    // left Null, never half-owned.
    JsonValue& operator=(const JsonValue& other);
    JsonValue& operator=(JsonValue&& other) noexcept;

    void SetNull() noexcept;
    void SetNumber(double number) noexcept;
    void SetBool(bool flag) noexcept;
    void SetString(const std::string& text);
    void SetString(std::string&& text) noexcept;
    void SetObject(const JsonObject& object);
    void SetArray(const JsonArray& array);
    // Take the content; on an allocation failure the value is left Null and the content untouched.
    void SetObject(JsonObject&& object);
    void SetArray(JsonArray&& array);
    // Exchanges kind and content without copying or allocating.
    void Swap(JsonValue& other) noexcept;

    ValueType GetType() const noexcept { return type_; }
    // Typed access: each throws MismatchedType when the kind differs and changes nothing then.
    JsonObject& GetObject();
    const JsonObject& GetObject() const;
    JsonArray& GetArray();
    const JsonArray& GetArray() const;
    std::string& GetString();
    const std::string& GetString() const;
    double GetNumber() const;
    bool GetBool() const;

private:
    void Release() noexcept;
    void CopyFrom(const JsonValue& other);
    // Moves source's kind and content into this value, leaving source Null. REQUIRES: this is Null.
    void TakeFrom(JsonValue& source) noexcept;

    // Strings, objects and arrays live in the value itself, not behind a pointer of their own:
    // each would otherwise cost one more allocation (a definition holds thousands of values) and
    // one more indirection. Moving a value moves the container's handle, never its elements. The
    // member of the active kind is the one alive; Null has none.
    union Payload {
        Payload() noexcept {}
        ~Payload() {}
        JsonObject object;
        JsonArray array;
        std::string string;
        double number;
        bool boolean;
    } payload_;
    ValueType type_;
};

// The member named key; throws std::out_of_range ("invalid map<K, T> key") when it is absent.
const JsonValue& RequireMember(const JsonObject& object, const std::string& key);
// The member named key, or nullptr when it is absent.
const JsonValue* FindMember(const JsonObject& object, const std::string& key);

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_JSON_VALUE_H
