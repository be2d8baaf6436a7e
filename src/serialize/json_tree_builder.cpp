#include "serialize/json_tree_builder.h"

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

JsonTreeBuilder::JsonTreeBuilder(JsonValue& root, std::uint32_t depthLimit, std::uint32_t listLimit)
    : root_(root), depthLimit_(depthLimit), listLimit_(listLimit) {}

bool JsonTreeBuilder::Null() {
    JsonValue value;
    Add(value);
    return true;
}

bool JsonTreeBuilder::Bool(bool flag) {
    JsonValue value(flag);
    Add(value);
    return true;
}

bool JsonTreeBuilder::Int(int number) {
    return AddNumber(static_cast<double>(number));
}

bool JsonTreeBuilder::Uint(unsigned number) {
    return AddNumber(static_cast<double>(number));
}

bool JsonTreeBuilder::Int64(std::int64_t number) {
    return AddNumber(static_cast<double>(number));
}

bool JsonTreeBuilder::Uint64(std::uint64_t number) {
    return AddNumber(static_cast<double>(number));
}

bool JsonTreeBuilder::Double(double number) {
    return AddNumber(number);
}

bool JsonTreeBuilder::RawNumber(const char*, std::size_t, bool) {
    return false;
}

bool JsonTreeBuilder::String(const char* text, std::size_t length, bool) {
    if (!open_.empty() && open_.back()->GetType() == Object && !namePending_) return Key(text, length, true);
    JsonValue value(ValueType::String);
    value.GetString().assign(text, length);
    Add(value);
    return true;
}

bool JsonTreeBuilder::Key(const char* text, std::size_t length, bool) {
    pendingName_.assign(text, length);
    namePending_ = true;
    return true;
}

bool JsonTreeBuilder::StartObject() {
    return StartContainer(Object);
}

bool JsonTreeBuilder::EndObject(std::size_t) {
    return EndContainer();
}

bool JsonTreeBuilder::StartArray() {
    return StartContainer(Array);
}

bool JsonTreeBuilder::EndArray(std::size_t) {
    return EndContainer();
}

bool JsonTreeBuilder::AddNumber(double number) {
    JsonValue value(number);
    Add(value);
    return true;
}

bool JsonTreeBuilder::StartContainer(ValueType kind) {
    JsonValue container(kind);
    Add(container);
    return true;
}

bool JsonTreeBuilder::EndContainer() {
    if (!open_.empty()) open_.pop_back();
    return true;
}

void JsonTreeBuilder::Add(JsonValue& value) {
    JsonValue* placed = nullptr;
    if (open_.empty()) {
        // The root, container or scalar; no limit applies to it.
        root_.Swap(value);
        if (root_.GetType() <= Array) open_.push_back(&root_);
        return;
    }
    JsonValue& container = *open_.back();
    if (container.GetType() == Array) {
        JsonArray& elements = container.GetArray();
        if (listLimit_ != 0 && elements.size() > listLimit_) throw ExceededListLimit();
        placed = &elements.emplace_back();
    } else {
        // A name seen twice keeps its first place in the map and takes the later value.
        placed = &container.GetObject().try_emplace(std::move(pendingName_)).first->second;
        pendingName_.clear();
        namePending_ = false;
    }
    placed->Swap(value);
    if (placed->GetType() <= Array) {
        if (depthLimit_ != 0 && open_.size() > depthLimit_) throw ExceededDepthLimit();
        open_.push_back(placed);
    }
}

}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
