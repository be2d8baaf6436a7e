// EventActionMaps: what an experience's "AG" and "EventActionMap" become once taken in. Every
// action is kept as its JSON text, as the response wrote it, and parsed only when it is delivered;
// every event as the actions its entry names, or as why its entry names none. The content the
// actions name is kept beside them, in the order of its requests.
#ifndef EXPERIMENTATION_ENGINE_ACTION_LIST_H
#define EXPERIMENTATION_ENGINE_ACTION_LIST_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "serialize/json_value.h"

namespace experimentation {

// Where a text lies: in EventActionMaps::texts, or, with kInResponse set in its length, in
// EventActionMaps::response.
struct TextSpan {
    static constexpr std::uint32_t kInResponse = 0x80000000u;
    std::uint32_t offset = 0;
    std::uint32_t length = 0;
};

// Every name, text and reason below lies in EventActionMaps::texts, so that an experience's maps
// are that one text and a few small arrays.
struct NamedAction {
    TextSpan name;
    TextSpan text;  // the action's JSON text
};

struct EventActions {
    TextSpan name;
    // The actions its entry names, in list order: EventActionMaps::listed[first, first + count).
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    // Why the entry is no array of strings, with its path; empty when it is one.
    TextSpan fault;
};

struct EventActionMaps {
    static constexpr std::uint32_t kNoAction = UINT32_MAX;

    // The texts of the maps: the intake's buffer while the maps are made, the registry's own once
    // they are set.
    std::string_view texts;
    // The response the maps were read from, when the registry keeps it whole (a stored row that the
    // start-up read, which is the engine's to keep rather than to copy): the actions' own bytes lie
    // there, the rest in texts. Empty otherwise.
    std::string_view response;
    std::vector<NamedAction> AG;               // by name, in byte order, each once
    std::vector<EventActions> EventActionMap;  // by name, in byte order, each once
    // Every event's actions, one event after another: indices into AG, or kNoAction for a name
    // that AG lacks.
    std::vector<std::uint32_t> listed;
    // The content to request, in the order of AG: the "manifest" of each content object with a
    // "url", and the "file" of each content object.
    std::vector<TextSpan> manifests;
    std::vector<TextSpan> files;

    std::string_view Text(TextSpan span) const {
        return (span.length & TextSpan::kInResponse) != 0
                   ? response.substr(span.offset, span.length & ~TextSpan::kInResponse)
                   : texts.substr(span.offset, span.length);
    }
    // nullptr when the map has no entry for event.
    const EventActions* FindEvent(const std::string& event) const;
};

// The reason for an entry of event that is not an array (of the kind entryKind), or whose element
// at index is of the kind elementKind, not a string: "\"EventActionMap\".\"sm_end\"[2] is a
// number, not a string".
std::string ActionListFault(const std::string& event, ordwin::serialize::ValueType entryKind);
std::string ActionListFault(const std::string& event, std::size_t index,
                            ordwin::serialize::ValueType elementKind);

}  // namespace experimentation

#endif  // EXPERIMENTATION_ENGINE_ACTION_LIST_H
