#include "intake/response_reading.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "protocol/response_keys.h"
#include "serialize/json_events.h"
#include "serialize/json_writer.h"

namespace experimentation {

namespace {

using ordwin::serialize::JsonValue;
using ordwin::serialize::ValueType;

// The members of the response the library reads.
enum class TopMember { Other, SmId, SmVersion, SmType, Age, Ag, EventActionMap, Limit, Expiry };

// The member of key; for a count limit, its index in kCountLimitFields goes into limit.
TopMember TopMemberOf(std::string_view key, std::size_t& limit) {
    for (std::size_t i = 0; i < std::size(kCountLimitFields); ++i) {
        if (key == kCountLimitFields[i].key) {
            limit = i;
            return TopMember::Limit;
        }
    }
    static const std::pair<std::string_view, TopMember> kMembers[] = {
        {keys::kSmId, TopMember::SmId},     {keys::kSmVersion, TopMember::SmVersion},
        {keys::kSmType, TopMember::SmType}, {keys::kAge, TopMember::Age},
        {keys::kAg, TopMember::Ag},         {keys::kEventActionMap, TopMember::EventActionMap},
        {keys::kExpiry, TopMember::Expiry},
    };
    for (const auto& [name, member] : kMembers) {
        if (key == name) return member;
    }
    return TopMember::Other;
}

// The keys compared at every member of an action and of its content, measured once.
constexpr std::string_view kContentKey = keys::kContent;
constexpr std::string_view kUrlKey = keys::kUrl;
constexpr std::string_view kManifestKey = keys::kManifest;
constexpr std::string_view kFileKey = keys::kFile;

// What an open container is to the reading.
enum class Role {
    Root,       // the response object
    Age,        // "AGE": its string elements are the contexts
    Ag,         // "AG": its members are the actions
    Action,     // an action that is an object: its "content" is looked at
    Content,    // an action's (last) "content", when an object
    EventMap,   // "EventActionMap": its members are the events
    EventList,  // an event's entry, when an array
    Skipped,    // anything else, read through
};

// The last-wins rule of a JSON object, for the members collected in document order: sorted by
// name, the last of each name kept. The items are moved once, in their final order, into spare,
// which takes their place; order and spare keep their storage for the next reading.
template <typename Item>
void KeepLastOfEachName(std::vector<Item>& items, std::vector<Item>& spare,
                        std::vector<std::uint32_t>& order) {
    order.resize(items.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const auto byName = [&items](std::uint32_t a, std::uint32_t b) { return items[a].name < items[b].name; };
    if (!std::is_sorted(order.begin(), order.end(), byName))
        std::stable_sort(order.begin(), order.end(), byName);
    spare.clear();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (i + 1 < order.size() && items[order[i + 1]].name == items[order[i]].name) continue;
        spare.push_back(std::move(items[order[i]]));
    }
    items.swap(spare);
    spare.clear();
}

class ResponseEvents final : public ordwin::serialize::JsonEvents {
public:
    ResponseEvents(const char* text, ResponseRead& read) : text_(text), read_(read) {}

    bool Null() override { return Scalar(ValueType::Null, JsonValue()); }
    bool Bool(bool flag) override { return Scalar(ValueType::Boolean, JsonValue(flag)); }
    bool Number(double number) override {
        number_ = number;
        return Scalar(ValueType::Number, JsonValue(number));
    }
    bool String(const char* text, std::size_t length, bool inText) override {
        string_ = std::string_view(text, length);
        stringInText_ = inText;
        return Scalar(ValueType::String, JsonValue());
    }
    bool Key(const char* text, std::size_t length, bool) override;
    bool StartObject(std::size_t at) override { return Open(ValueType::Object, at); }
    bool EndObject(std::size_t past) override { return Close(past); }
    bool StartArray(std::size_t at) override { return Open(ValueType::Array, at); }
    bool EndArray(std::size_t past) override { return Close(past); }

private:
    struct Frame {
        Role role;
        bool closesAction = false;  // the container is an action: its text ends with it
    };

    // Records the kind of the value that comes, where its container wants it; returns the role
    // of the value when it is a container.
    Role Arrive(ValueType kind);
    bool Scalar(ValueType kind, const JsonValue& value);
    bool Open(ValueType kind, std::size_t at);
    bool Close(std::size_t past);
    ReadReference* PendingReference();

    const char* text_;
    ResponseRead& read_;
    std::vector<Frame> open_;
    // What the innermost open object's last key named.
    TopMember topMember_ = TopMember::Other;
    std::size_t limit_ = 0;    // for TopMember::Limit
    bool contentKey_ = false;  // in an action: "content"
    enum class ContentKey { Other, Manifest, File } contentMember_ = ContentKey::Other;
    std::size_t elementIndex_ = 0;  // in an event's entry
    // The scalar being reported.
    double number_ = 0;
    std::string_view string_;
    bool stringInText_ = false;
};

bool ResponseEvents::Key(const char* text, std::size_t length, bool) {
    const std::string_view key(text, length);
    switch (open_.back().role) {
        case Role::Root:
            topMember_ = TopMemberOf(key, limit_);
            // A member named again replaces what the earlier one gave.
            if (topMember_ == TopMember::Age) read_.contexts.clear();
            if (topMember_ == TopMember::Ag) read_.actions.clear();
            if (topMember_ == TopMember::EventActionMap) read_.events.clear();
            break;
        case Role::Ag:
            read_.actions.emplace_back().name.assign(key);
            break;
        case Role::Action:
            contentKey_ = key == kContentKey;
            if (contentKey_) {
                ReadAction& action = read_.actions.back();
                action.hasContent = false;
                action.hasUrl = false;
                action.manifest = ReadReference();
                action.file = ReadReference();
            }
            break;
        case Role::Content:
            if (key == kUrlKey) read_.actions.back().hasUrl = true;
            contentMember_ = key == kManifestKey ? ContentKey::Manifest
                             : key == kFileKey   ? ContentKey::File
                                                 : ContentKey::Other;
            break;
        case Role::EventMap:
            read_.events.emplace_back().name.assign(key);
            break;
        default:
            break;
    }
    return true;
}

ReadReference* ResponseEvents::PendingReference() {
    switch (contentMember_) {
        case ContentKey::Manifest:
            return &read_.actions.back().manifest;
        case ContentKey::File:
            return &read_.actions.back().file;
        case ContentKey::Other:
            break;
    }
    return nullptr;
}

Role ResponseEvents::Arrive(ValueType kind) {
    if (open_.empty()) {
        read_.isObject = kind == ValueType::Object;
        return read_.isObject ? Role::Root : Role::Skipped;
    }
    const auto member = [kind](ReadMember& read) { read = ReadMember{true, kind}; };
    switch (open_.back().role) {
        case Role::Root:
            switch (topMember_) {
                case TopMember::SmId:
                    member(read_.smId.member);
                    break;
                case TopMember::SmVersion:
                    member(read_.smVersion.member);
                    break;
                case TopMember::SmType:
                    member(read_.smType.member);
                    break;
                case TopMember::Age:
                    member(read_.age);
                    return kind == ValueType::Array ? Role::Age : Role::Skipped;
                case TopMember::Ag:
                    member(read_.ag);
                    return kind == ValueType::Object ? Role::Ag : Role::Skipped;
                case TopMember::EventActionMap:
                    member(read_.eventActionMap);
                    return kind == ValueType::Object ? Role::EventMap : Role::Skipped;
                case TopMember::Limit:
                    member(read_.limits[limit_].member);
                    break;
                case TopMember::Expiry:
                    member(read_.expiry.member);
                    break;
                case TopMember::Other:
                    break;
            }
            return Role::Skipped;
        case Role::Ag:
            return kind == ValueType::Object ? Role::Action : Role::Skipped;
        case Role::Action:
            if (!contentKey_) return Role::Skipped;
            read_.actions.back().hasContent = kind == ValueType::Object;
            return kind == ValueType::Object ? Role::Content : Role::Skipped;
        case Role::Content:
            if (ReadReference* reference = PendingReference()) {
                *reference = ReadReference();
                reference->member = ReadMember{true, kind};
            }
            return Role::Skipped;
        case Role::EventMap:
            member(read_.events.back().entry);
            elementIndex_ = 0;
            return kind == ValueType::Array ? Role::EventList : Role::Skipped;
        case Role::EventList: {
            ReadEvent& event = read_.events.back();
            if (kind != ValueType::String && !event.hasNonString) {
                event.hasNonString = true;
                event.nonStringIndex = elementIndex_;
                event.nonStringKind = kind;
            }
            ++elementIndex_;
            return Role::Skipped;
        }
        case Role::Age:
        case Role::Skipped:
            break;
    }
    return Role::Skipped;
}

bool ResponseEvents::Scalar(ValueType kind, const JsonValue& value) {
    const Role parent = open_.empty() ? Role::Skipped : open_.back().role;
    Arrive(kind);
    const bool isString = kind == ValueType::String;
    switch (parent) {
        case Role::Root:
            if (isString && topMember_ == TopMember::SmId) read_.smId.text.assign(string_);
            if (isString && topMember_ == TopMember::Expiry) read_.expiry.text.assign(string_);
            if (kind == ValueType::Number) {
                if (topMember_ == TopMember::SmVersion) read_.smVersion.number = number_;
                if (topMember_ == TopMember::SmType) read_.smType.number = number_;
                if (topMember_ == TopMember::Limit) read_.limits[limit_].number = number_;
            }
            break;
        case Role::Age:
            if (isString) read_.contexts.emplace_back(string_);
            break;
        case Role::Ag: {
            ReadAction& action = read_.actions.back();
            if (isString) {
                ordwin::serialize::WriteJson(JsonValue(std::string(string_)), action.compact, false);
            } else {
                ordwin::serialize::WriteJson(value, action.compact, false);
            }
            break;
        }
        case Role::Content:
            if (ReadReference* reference = PendingReference(); reference != nullptr && isString) {
                // Its bytes lie in the action's text as they are, unless it had an escape: the
                // requests point there.
                reference->textual = stringInText_;
                reference->length = string_.size();
                if (stringInText_) {
                    reference->inAction =
                        static_cast<std::size_t>(string_.data() - text_) - read_.actions.back().begin;
                } else {
                    reference->decoded.assign(string_);
                }
            }
            break;
        case Role::EventList:
            if (isString) {
                ReadEvent& event = read_.events.back();
                if (event.nameCount++ == 0) event.firstName = read_.eventNames.size();
                read_.eventNames.push_back(stringInText_ ? string_
                                                         : read_.decodedNames.emplace_back(string_));
            }
            break;
        default:
            break;
    }
    return true;
}

bool ResponseEvents::Open(ValueType kind, std::size_t at) {
    const bool isAction = !open_.empty() && open_.back().role == Role::Ag;
    const Role role = Arrive(kind);
    if (isAction) {
        ReadAction& action = read_.actions.back();
        action.inResponse = true;
        action.begin = at;
    }
    open_.push_back(Frame{role, isAction});
    if (role == Role::Action) contentKey_ = false;
    if (role == Role::Content) contentMember_ = ContentKey::Other;
    return true;
}

bool ResponseEvents::Close(std::size_t past) {
    const Frame frame = open_.back();
    open_.pop_back();
    if (frame.closesAction) {
        ReadAction& action = read_.actions.back();
        action.length = past - action.begin;
    }
    // Back in an action after its content: a later key decides again.
    if (frame.role == Role::Content) contentKey_ = false;
    return true;
}

}  // namespace

bool ReadResponse(const char* text, ResponseRead& read) {
    read.isObject = false;
    read.smId = ReadString();
    read.smVersion = ReadNumber();
    read.smType = ReadNumber();
    read.age = ReadMember();
    read.contexts.clear();
    read.ag = ReadMember();
    read.actions.clear();
    read.eventActionMap = ReadMember();
    read.events.clear();
    read.eventNames.clear();
    read.decodedNames.clear();
    read.limits = {};
    read.expiry = ReadString();
    if (text == nullptr) return false;
    ResponseEvents events(text, read);
    if (!ordwin::serialize::ReadJsonEvents(text, events)) return false;
    KeepLastOfEachName(read.actions, read.spareActions, read.order);
    KeepLastOfEachName(read.events, read.spareEvents, read.order);
    return true;
}

}  // namespace experimentation
