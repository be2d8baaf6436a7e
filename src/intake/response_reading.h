// ReadResponse: an experience response read in one pass over its text, without its tree, into what
// the checks and the engine need of each member the library reads. As in a JSON object, the last
// member of a repeated name is the one that counts, at every level.
#ifndef EXPERIMENTATION_INTAKE_RESPONSE_READING_H
#define EXPERIMENTATION_INTAKE_RESPONSE_READING_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "engine/experience_registry.h"
#include "serialize/json_value.h"

namespace experimentation {

// A member as read: whether the object holds it, and the kind of its (last) value.
struct ReadMember {
    bool present = false;
    ordwin::serialize::ValueType kind = ordwin::serialize::ValueType::Null;

    bool Is(ordwin::serialize::ValueType wanted) const { return present && kind == wanted; }
};

// A content reference as read: "manifest" or "file" of an action's content object.
struct ReadReference {
    ReadMember member;
    // When a string: where its bytes lie in the action's text when they are there as they are (no
    // escape), else the string decoded.
    bool textual = false;
    std::size_t inAction = 0;
    std::size_t length = 0;
    std::string decoded;
};

struct ReadAction {
    std::string name;
    // The action's JSON text: for an object or an array, its bytes in the response, [begin,
    // begin + length); for any other kind, the compact text of its value.
    std::size_t begin = 0;
    std::size_t length = 0;
    std::string compact;
    bool inResponse = false;

    std::string_view Text(const char* response) const {
        return inResponse ? std::string_view(response + begin, length) : std::string_view(compact);
    }
    // The action's content object, when the action is an object whose (last) "content" is one.
    bool hasContent = false;
    bool hasUrl = false;  // the content object has a "url", of any kind
    ReadReference manifest;
    ReadReference file;
};

struct ReadEvent {
    std::string name;
    ReadMember entry;
    // The entry's elements, when an array of strings: ResponseRead::eventNames[firstName,
    // firstName + nameCount).
    std::size_t firstName = 0;
    std::size_t nameCount = 0;
    // The first element of an array that is no string: its index and kind.
    bool hasNonString = false;
    std::size_t nonStringIndex = 0;
    ordwin::serialize::ValueType nonStringKind = ordwin::serialize::ValueType::Null;
};

struct ReadNumber {
    ReadMember member;
    double number = 0;  // when a number
};

struct ReadString {
    ReadMember member;
    std::string text;  // when a string, decoded
};

struct ResponseRead {
    bool isObject = false;
    ReadString smId;
    ReadNumber smVersion;
    ReadNumber smType;
    ReadMember age;
    std::vector<std::string> contexts;  // the string elements of "AGE", when an array
    ReadMember ag;
    std::vector<ReadAction> actions;  // of "AG", by name in byte order, each once
    ReadMember eventActionMap;
    std::vector<ReadEvent> events;  // of "EventActionMap", by name in byte order, each once
    // The events' action names, as views of the response text or of decodedNames.
    std::vector<std::string_view> eventNames;
    std::deque<std::string> decodedNames;  // the names that held an escape
    // The count limits, in the order of kCountLimitFields.
    std::array<ReadNumber, std::size(kCountLimitFields)> limits;
    ReadString expiry;

    // Kept from one reading to the next, so that a caller that reads many responses into one
    // ResponseRead (the start-up's replay) allocates their lists once.
    std::vector<ReadAction> spareActions;
    std::vector<ReadEvent> spareEvents;
    std::vector<std::uint32_t> order;
    std::string texts;  // the actions' texts, for TakeEventActionMaps
};

// Reads text (which ends at its first NUL) as ReadJsonText would, within the same limits, into
// read, whose lists keep their storage. False when it is no JSON text; read then holds nothing to
// go by.
bool ReadResponse(const char* text, ResponseRead& read);

}  // namespace experimentation

#endif  // EXPERIMENTATION_INTAKE_RESPONSE_READING_H
