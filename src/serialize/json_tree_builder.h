// JsonTreeBuilder: receives the JSON reader's events and builds the JsonValue tree in place,
// within an array-length limit (the reader holds the depth limit).
#ifndef EXPERIMENTATION_SERIALIZE_JSON_TREE_BUILDER_H
#define EXPERIMENTATION_SERIALIZE_JSON_TREE_BUILDER_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "experimentation/Exceptions.h"
#include "serialize/json_events.h"
#include "serialize/json_value.h"

namespace experimentation {
namespace ordwin {
namespace serialize {

// Raised by the builder when containers nest deeper than its depth limit allows.
class ExceededDepthLimit : public Exception {
public:
    const char* what() const noexcept override;
};

// Raised by the builder when an array grows longer than its list limit allows.
class ExceededListLimit : public Exception {
public:
    const char* what() const noexcept override;
};

// One builder serves one parse. Each handler returns true to let the reader go on. A limit is
// raised as an exception rather than a false return, so that it carries its own message through
// the reader to ReadJson, which catches every failure of the library's own alike.
//
// With list limit L an array may hold L + 1 elements; 0 means no limit. REQUIRES: root is Null and
// outlives the builder.
class JsonTreeBuilder final : public JsonEvents {
public:
    JsonTreeBuilder(JsonValue& root, std::uint32_t listLimit);
    // Puts the members of every object still open (after a refusal) in key order, so that the
    // part of the tree built so far is a well-formed tree.
    ~JsonTreeBuilder();
    JsonTreeBuilder(const JsonTreeBuilder&) = delete;
    JsonTreeBuilder& operator=(const JsonTreeBuilder&) = delete;

    bool Null() override;
    bool Bool(bool flag) override;
    bool Number(double number) override;
    bool String(const char* text, std::size_t length, bool inText) override;
    bool Key(const char* text, std::size_t length, bool inText) override;
    bool StartObject(std::size_t at) override;
    bool EndObject(std::size_t past) override;
    bool StartArray(std::size_t at) override;
    bool EndArray(std::size_t past) override;

private:
    bool StartContainer(ValueType kind);
    bool EndContainer();
    // Gives the innermost open object, which must be the innermost open container, its members.
    void FinishObject() noexcept;
    // Where the next value goes: the root, a new last element of the innermost open array, or the
    // Null value of the member that Key appended to the innermost open object's members (a name
    // that came twice is resolved when the object ends). Raises ExceededListLimit for an array
    // already past the limit.
    JsonValue& Slot();

    JsonValue& root_;
    // Open containers, outermost first. Each points into the tree or into pendingMembers_: into an
    // array, or an object's pending members, that grows only while it is itself the innermost open
    // container, so that a pointer to a container nested in it stays valid while that one is open.
    std::vector<JsonValue*> open_;
    // The members of each open object in document order, outermost first, until the object ends
    // and takes them in key order (JsonObject::AssignUnordered). A buffer is kept for the next
    // object at its depth, so that an object's members cost one allocation, the object's array,
    // not one per member or per growth. openObjects_ of them are in use.
    std::vector<JsonObject::Members> pendingMembers_;
    std::size_t openObjects_ = 0;
    // The innermost open object's last member has its name and awaits its value.
    bool namePending_ = false;
    std::uint32_t listLimit_;
};

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation

#endif  // EXPERIMENTATION_SERIALIZE_JSON_TREE_BUILDER_H
