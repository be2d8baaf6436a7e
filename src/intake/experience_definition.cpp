#include "intake/experience_definition.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <new>
#include <utility>

#include "engine/expiry.h"
#include "engine/text_hash.h"
#include "intake/response_validation.h"
#include "serialize/number_conversion.h"

namespace experimentation {

using ordwin::serialize::SaturatingInt32;
using ordwin::serialize::ValueType;

namespace {

std::int32_t LimitOf(const ReadNumber& limit) {
    return limit.member.Is(ValueType::Number) ? SaturatingInt32(limit.number) : kNoLimit;
}

// Offsets and lengths in the maps' texts are 31 bits wide; a response of two gigabytes is refused as
// too large for memory.
std::uint32_t Offset(std::size_t offset) {
    if (offset >= TextSpan::kInResponse) throw std::bad_alloc();
    return static_cast<std::uint32_t>(offset);
}

// Where a reference's bytes lie in the texts: in its action's text when they are there as they
// are, else appended decoded.
TextSpan SpanOf(const ReadReference& reference, const TextSpan& action, std::string& texts) {
    if (reference.textual) {
        return TextSpan{Offset(action.offset + reference.inAction),
                        Offset(reference.length) | (action.length & TextSpan::kInResponse)};
    }
    const TextSpan span{Offset(texts.size()), Offset(reference.decoded.size())};
    texts += reference.decoded;
    return span;
}

// The places of the actions by name, in a table of twice their number: each name of an event's
// list costs a hash and, found, one comparison. The names lie in texts, which may grow meanwhile.
class ActionIndex {
public:
    ActionIndex(const std::vector<NamedAction>& actions, const std::string& texts)
        : actions_(actions), texts_(texts) {
        std::size_t size = 16;
        while (size < 2 * actions.size())
            size *= 2;
        slots_.assign(size, Slot{});
        for (std::uint32_t i = 0; i < actions.size(); ++i) {
            const std::string_view name = NameOf(i);
            const std::uint64_t hash = HashText(name.data(), name.size());
            std::size_t at = static_cast<std::size_t>(hash) & (size - 1);
            while (slots_[at].place != 0)
                at = (at + 1) & (size - 1);
            slots_[at] = Slot{hash, i + 1};
        }
    }
    // The place of the action named name, or kNoAction.
    std::uint32_t Find(std::string_view name) const {
        const std::uint64_t hash = HashText(name.data(), name.size());
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t at = static_cast<std::size_t>(hash) & mask; slots_[at].place != 0;
             at = (at + 1) & mask) {
            const Slot& slot = slots_[at];
            if (slot.hash == hash && NameOf(slot.place - 1) == name) return slot.place - 1;
        }
        return EventActionMaps::kNoAction;
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t place = 0;  // index + 1; 0 for a free slot
    };
    std::string_view NameOf(std::uint32_t place) const {
        return std::string_view(texts_).substr(actions_[place].name.offset, actions_[place].name.length);
    }
    const std::vector<NamedAction>& actions_;
    const std::string& texts_;
    std::vector<Slot> slots_;
};

// Appends text to texts and says where it went.
TextSpan Append(std::string& texts, std::string_view text) {
    const TextSpan span{Offset(texts.size()), Offset(text.size())};
    texts.append(text);
    return span;
}

}  // namespace

std::int32_t SmVersionOf(const ResponseRead& response) {
    return SaturatingInt32(response.smVersion.number);
}

ExperienceLimits LimitsOf(const ResponseRead& response) {
    ExperienceLimits limits;
    for (std::size_t i = 0; i < std::size(kCountLimitFields); ++i)
        limits.*kCountLimitFields[i].field = LimitOf(response.limits[i]);
    if (response.expiry.member.Is(ValueType::String)) limits.Expiry = response.expiry.text;
    return limits;
}

std::int32_t SmTypeOf(const ResponseRead& response) {
    return SaturatingInt32(response.smType.number);
}

std::vector<std::string> TakeContexts(ResponseRead& response) {
    if (!response.age.Is(ValueType::Array)) return {};
    return std::move(response.contexts);
}

EventActionMaps TakeEventActionMaps(ResponseRead& response, const char* text, bool inResponse) {
    EventActionMaps maps;
    if (inResponse) maps.response = text;
    std::string& texts = response.texts;
    texts.clear();
    maps.AG.reserve(response.actions.size());
    for (ReadAction& action : response.actions) {
        // An action's own bytes stay where they are in a response that is kept.
        const TextSpan span =
            inResponse && action.inResponse
                ? TextSpan{Offset(action.begin), Offset(action.length) | TextSpan::kInResponse}
                : Append(texts, action.Text(text));
        maps.AG.push_back(NamedAction{Append(texts, action.name), span});
    }
    // The requests go in the order of the actions' names: every manifest, then every file.
    for (std::size_t i = 0; i < response.actions.size(); ++i) {
        const ReadAction& action = response.actions[i];
        if (!action.hasContent) continue;
        if (action.hasUrl) maps.manifests.push_back(SpanOf(action.manifest, maps.AG[i].text, texts));
        if (action.file.member.present) maps.files.push_back(SpanOf(action.file, maps.AG[i].text, texts));
    }
    // Each name of the events' lists found by its hash among the actions' names.
    const ActionIndex index(maps.AG, texts);
    maps.EventActionMap.reserve(response.events.size());
    maps.listed.reserve(response.eventNames.size());
    for (ReadEvent& event : response.events) {
        EventActions& entry = maps.EventActionMap.emplace_back();
        const std::string fault = FindEventEntryFault(event);
        if (!fault.empty()) {
            entry.fault = Append(texts, fault);
        } else {
            entry.first = Offset(maps.listed.size());
            entry.count = Offset(event.nameCount);
            for (std::size_t i = 0; i < event.nameCount; ++i)
                maps.listed.push_back(index.Find(response.eventNames[event.firstName + i]));
        }
        entry.name = Append(texts, event.name);
    }
    maps.texts = texts;
    return maps;
}

}  // namespace experimentation
