// ExperienceRegistry: the runtime record of every experience met in this session. It decides
// whether an experience may still complete (invalidation, expiry, count limits) and which actions
// an event produces. The validity rules are drawn, with the state machine, in
// engine/state_machine.h.
#ifndef EXPERIMENTATION_ENGINE_EXPERIENCE_REGISTRY_H
#define EXPERIMENTATION_ENGINE_EXPERIENCE_REGISTRY_H

#include <cstdint>
#include <ctime>
#include <deque>
#include <string>
#include <vector>

#include "engine/action_list.h"
#include "engine/clock.h"
#include "engine/expiry.h"
#include "engine/text_arena.h"
#include "protocol/response_keys.h"
#include "serialize/json_reader.h"
#include "serialize/json_value.h"

namespace experimentation {

using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;

// A count limit that never holds.
constexpr std::int32_t kNoLimit = -1;

struct ExperienceLimits {
    std::int32_t TotalSessionsCount = 0;  // -1: no limit
    std::int32_t PerSessionCount = 0;     // -1: no limit
    std::string Expiry;                   // "%Y-%m-%dT%H:%M:%S" in UTC; empty or malformed: none
};

// Each count limit with the response key it is read from, shown under and reported by when it is
// reached: the intake and DescribeExperience walk this table rather than name the limits.
struct CountLimitField {
    const char* key;
    std::int32_t ExperienceLimits::*field;
};
constexpr CountLimitField kCountLimitFields[] = {
    {keys::kPerSessionCount, &ExperienceLimits::PerSessionCount},
    {keys::kTotalSessionsCount, &ExperienceLimits::TotalSessionsCount},
};

struct ExperienceCounters {
    bool Invalidated = false;
    std::int32_t ExpSessionCount = 0;  // sessions with at least one completion; persisted
    std::int32_t InSessionCount = 0;   // completions in this session
    bool TotalLimitChecked = false;    // TotalSessionsCount tested, and passed, in this session
};

struct ExperienceRecord {
    ExperienceCounters counters;
    ExperienceLimits limits;
    EventActionMaps maps;
};

class ExperienceRegistry {
public:
    explicit ExperienceRegistry(bool enforceCountLimits, Clock clock = SystemClockNow);

    // Every operation but the read-only views below first creates the default record (empty
    // maps, counters 0, both limits 0, no expiry) for an smid that has none.
    void SetLimits(const std::string& smid, const ExperienceLimits& limits);
    void SetCounters(const std::string& smid, const ExperienceCounters& counters);
    // Takes the maps in whole, their texts copied into the registry's own arena, and response, the
    // text maps.response views, kept as it is; a caller that keeps its own maps passes a copy,
    // made before the record is touched.
    void SetEventActionMaps(const std::string& smid, EventActionMaps maps,
                            std::string response = std::string());
    std::int32_t GetInSessionCount(const std::string& smid);
    std::int32_t GetExpSessionCount(const std::string& smid);
    // One completion: the first of the session also counts a session.
    void IncrementCounts(const std::string& smid);
    void InvalidateInSession(const std::string& smid);
    // Whether the current UTC time has reached the ten-second interval holding Expiry.
    bool IsExpired(const std::string& smid);
    // The count check; may set Invalidated or TotalLimitChecked.
    bool IsCountLimitReached(const std::string& smid);
    // Not invalidated, not expired, no count limit reached (in that order). One lookup in a flat
    // table and one cache line of the record's own, whatever the number of records.
    bool IsValid(const std::string& smid);
    // The event's actions handed to deliver(const JsonValue& action) one at a time, in the order
    // of its entry in EventActionMap (a name that AG lacks as a Null, a name listed twice twice),
    // each read from its text just before its delivery, so that nothing is held ahead of it.
    // Returns why the entry is no array of strings, having handed nothing; empty otherwise, and
    // for an event without an entry. Never changes the stored maps.
    template <typename Deliver>
    std::string ProcessEvent(const std::string& smid, const std::string& event, Deliver&& deliver);

    // Read-only views; nothing is created. Find: nullptr when smid has no record; valid until the
    // next operation that creates one. RecordOrDefault: the record of smid, or the default record
    // when it has none.
    const ExperienceRecord* Find(const std::string& smid) const;
    const ExperienceRecord& RecordOrDefault(const std::string& smid) const;
    bool EnforceCountLimits() const { return enforceCountLimits_; }
    // Whether expiry is well formed and the current time has reached it; changes nothing.
    bool HasExpired(const std::string& expiry) const;
    // The first rule of IsValid that fails for smid, without IsValid's side effects: "invalidated",
    // "expired", "PerSessionCount" or "TotalSessionsCount"; nullptr when it is valid. An smid
    // without a record is judged as its default record would be.
    const char* FirstFailingRule(const std::string& smid) const;
    // The count limit that smid has reached ("PerSessionCount" or "TotalSessionsCount"), without
    // side effects; nullptr when none or when limits are not enforced.
    const char* ReachedCountLimit(const std::string& smid) const;

private:
    // What every validity check reads, in one cache line: the record's counters, its count limits
    // and its expiry as a number, beside its SMID's hash and, when it is short enough, its bytes.
    struct alignas(64) Validity {
        std::uint64_t hash = 0;
        std::uint64_t expiry = kNoExpiry;  // ExpiryKeyOf a well-formed Expiry
        ExperienceCounters counters;
        std::int32_t perSessionCount = 0;
        std::int32_t totalSessionsCount = 0;
        std::uint8_t smidSize = 0;  // kLongSmid: the SMID is only in the record's Entry
        char smid[23] = {};
    };
    static constexpr std::uint8_t kLongSmid = 0xff;
    struct Entry {
        std::string smid;
        ExperienceRecord record;  // its counters are the Validity's, copied by Find
        std::string response;     // the text that record.maps.response views, when kept
    };

    // The index of smid's record, or kAbsent.
    static constexpr std::uint32_t kAbsent = UINT32_MAX;
    std::uint32_t IndexOf(const std::string& smid, std::uint64_t hash) const;
    // The index of smid's record, the default record created when it has none.
    std::uint32_t Record(const std::string& smid);
    // Puts index in the table at its hash's place, growing the table first when it is half full.
    void Index(std::uint32_t index);
    // The validity rules on one record, each as its public namesake describes it.
    bool IsExpired(const Validity& validity) const;
    bool IsCountLimitReached(Validity& validity);
    // The count limit that validity has reached, without side effects; nullptr when none or when
    // limits are not enforced.
    const char* CountLimitRule(const Validity& validity) const;
    // Whether the current moment, read once for each second of the clock, is in or past the
    // ten-second interval of expiry.
    bool HasReachedNow(std::uint64_t expiry, const std::string& expiryText) const;

    // The records, never removed, in the order they were created: validity_[i] and entries_[i]
    // are one record's. The table holds each record's index + 1 beside the top half of its hash
    // (0: a free slot), at the place its hash picks, probing linearly; at most half full.
    std::vector<Validity> validity_;
    mutable std::deque<Entry> entries_;
    TextArena texts_;  // every record's action texts  // mutable: Find copies the counters in
    std::vector<std::uint64_t> table_;
    bool enforceCountLimits_;
    Clock clock_;
    mutable std::time_t readAt_ = 0;
    mutable bool readValid_ = false;    // nowKey_ and nowFits_ hold the moment readAt_
    mutable bool nowFits_ = false;      // that moment could be written in the layout
    mutable bool nowIsNumber_ = false;  // and it was written in the layout's 19 digits and signs
    mutable std::uint64_t nowKey_ = 0;
    mutable char nowText_[kExpiryTextSize] = {};
};

template <typename Deliver>
std::string ExperienceRegistry::ProcessEvent(const std::string& smid, const std::string& event,
                                             Deliver&& deliver) {
    static const JsonValue kMissingAction;
    const EventActionMaps& maps = entries_[Record(smid)].record.maps;
    const EventActions* entry = maps.FindEvent(event);
    if (entry == nullptr) return std::string();
    if (entry->fault.length != 0) return std::string(maps.Text(entry->fault));
    for (std::uint32_t at = entry->first; at != entry->first + entry->count; ++at) {
        const std::uint32_t index = maps.listed[at];
        if (index == EventActionMaps::kNoAction) {
            deliver(kMissingAction);
            continue;
        }
        // The action's own text, read for this delivery alone: the tree it gives is the one the
        // response held, and it goes as soon as the action has been delivered.
        JsonValue action;
        const std::string_view text = maps.Text(maps.AG[index].text);
        ordwin::serialize::ReadJsonText(text.data(), text.size(), action);
        deliver(action);
    }
    return std::string();
}

}  // namespace experimentation

#endif  // EXPERIMENTATION_ENGINE_EXPERIENCE_REGISTRY_H
