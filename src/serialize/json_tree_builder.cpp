#include "serialize/json_tree_builder.h"

#include <tuple>
#include <utility>

namespace experimentation {
namespace ordwin {
namespace serialize {

const char* ExceededDepthLimit::what() const noexcept {
    return "The number of nested objects has exceeded the limit.";
}

const char* ExceededListLimit::what() const noexcept {
    return "The number of objects in the array has exceeded the limit.";
}

JsonTreeBuilder::JsonTreeBuilder(JsonValue& root, std::uint32_t listLimit)
    : root_(root), listLimit_(listLimit) {}

JsonTreeBuilder::~JsonTreeBuilder() {
    // Innermost first: finishing an object moves the members of the one around it.
    for (; !open_.empty(); open_.pop_back()) {
        if (open_.back()->GetType() == Object) FinishObject();
    }
}

bool JsonTreeBuilder::Null() {
    Slot().SetNull();
    return true;
}

bool JsonTreeBuilder::Bool(bool flag) {
    Slot().SetBool(flag);
    return true;
}

bool JsonTreeBuilder::Number(double number) {
    Slot().SetNumber(number);
    return true;
}

bool JsonTreeBuilder::String(const char* text, std::size_t length, bool) {
    if (!open_.empty() && open_.back()->GetType() == Object && !namePending_) return Key(text, length, true);
    // Built before the slot is taken, so that a failed allocation leaves the tree as it was.
    std::string content(text, length);
    Slot().SetString(std::move(content));
    return true;
}

bool JsonTreeBuilder::Key(const char* text, std::size_t length, bool) {
    // The member goes in at once, Null until its value comes (Slot); a name whose value never came
    // is taken out again when the object is finished.
    pendingMembers_[openObjects_ - 1].emplace_back(
        std::piecewise_construct, std::forward_as_tuple(text, length), std::forward_as_tuple());
    namePending_ = true;
    return true;
}

bool JsonTreeBuilder::StartObject(std::size_t) {
    return StartContainer(Object);
}

bool JsonTreeBuilder::EndObject(std::size_t) {
    return EndContainer();
}

bool JsonTreeBuilder::StartArray(std::size_t) {
    return StartContainer(Array);
}

bool JsonTreeBuilder::EndArray(std::size_t) {
    return EndContainer();
}

bool JsonTreeBuilder::StartContainer(ValueType kind) {
    JsonValue container(kind);
    JsonValue& placed = Slot();
    placed = std::move(container);
    if (kind == Object && pendingMembers_.size() == openObjects_) pendingMembers_.emplace_back();
    open_.push_back(&placed);
    if (kind == Object) ++openObjects_;
    return true;
}

bool JsonTreeBuilder::EndContainer() {
    if (open_.empty()) return true;
    if (open_.back()->GetType() == Object) FinishObject();
    open_.pop_back();
    return true;
}

void JsonTreeBuilder::FinishObject() noexcept {
    --openObjects_;
    JsonObject::Members& members = pendingMembers_[openObjects_];
    // Only after a refusal: the reader stopped between a name and its value.
    if (namePending_) {
        members.pop_back();
        namePending_ = false;
    }
    open_.back()->GetObject().AssignUnordered(members);
}

JsonValue& JsonTreeBuilder::Slot() {
    // The root, container or scalar; no limit applies to it.
    if (open_.empty()) return root_;
    JsonValue& container = *open_.back();
    if (container.GetType() == Array) {
        JsonArray& elements = container.GetArray();
        if (listLimit_ != 0 && elements.size() > listLimit_) throw ExceededListLimit();
        return elements.emplace_back();
    }
    JsonObject::Members& members = pendingMembers_[openObjects_ - 1];
    // The reader names every member first; a value without a name would go in under "".
    if (!namePending_) members.emplace_back();
    namePending_ = false;
    return members.back().second;
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
