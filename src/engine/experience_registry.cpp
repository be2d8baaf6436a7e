#include "engine/experience_registry.h"

#include <cstring>
#include <limits>
#include <utility>

#include "engine/expiry.h"
#include "engine/text_hash.h"
#include "protocol/response_keys.h"

namespace experimentation {

namespace {

// A count that has reached the top of its range stays there: a stored count is read from a file
// that anything may have written, and an overflow would be undefined.
void CountOne(std::int32_t& count) {
    if (count < std::numeric_limits<std::int32_t>::max()) ++count;
}

// A table slot: the record's index + 1 in the low half, the top half of its hash in the high one.
constexpr std::uint64_t kIndexMask = 0xffffffffULL;

std::uint64_t SlotOf(std::uint32_t index, std::uint64_t hash) {
    return (hash & ~kIndexMask) | (static_cast<std::uint64_t>(index) + 1);
}

}  // namespace

ExperienceRegistry::ExperienceRegistry(bool enforceCountLimits, Clock clock)
    : enforceCountLimits_(enforceCountLimits), clock_(clock ? std::move(clock) : Clock(SystemClockNow)) {}

std::uint32_t ExperienceRegistry::IndexOf(const std::string& smid, std::uint64_t hash) const {
    if (table_.empty()) return kAbsent;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t at = static_cast<std::size_t>(hash) & mask;; at = (at + 1) & mask) {
        const std::uint64_t slot = table_[at];
        if (slot == 0) return kAbsent;
        if ((slot & ~kIndexMask) != (hash & ~kIndexMask)) continue;
        const std::uint32_t index = static_cast<std::uint32_t>((slot & kIndexMask) - 1);
        const Validity& validity = validity_[index];
        if (validity.hash != hash) continue;
        // Short SMIDs are compared in the line the check reads anyway.
        const bool same = validity.smidSize != kLongSmid
                              ? validity.smidSize == smid.size() &&
                                    std::memcmp(validity.smid, smid.data(), smid.size()) == 0
                              : entries_[index].smid == smid;
        if (same) return index;
    }
}

void ExperienceRegistry::Index(std::uint32_t index) {
    const std::size_t mask = table_.size() - 1;
    const std::uint64_t hash = validity_[index].hash;
    std::size_t at = static_cast<std::size_t>(hash) & mask;
    while (table_[at] != 0)
        at = (at + 1) & mask;
    table_[at] = SlotOf(index, hash);
}

std::uint32_t ExperienceRegistry::Record(const std::string& smid) {
    const std::uint64_t hash = HashText(smid.data(), smid.size());
    const std::uint32_t found = IndexOf(smid, hash);
    if (found != kAbsent) return found;

    // The default record holds limits of 0, not -1: an experience met before its definition is
    // exhausted as soon as count limits are enforced. Everything is allocated before anything
    // changes, so that running out of memory leaves the registry as it was.
    if (validity_.size() >= kAbsent - 1) throw std::bad_alloc();
    const std::uint32_t index = static_cast<std::uint32_t>(validity_.size());
    std::vector<std::uint64_t> grown;
    if (2 * (validity_.size() + 1) > table_.size()) grown.assign(table_.empty() ? 16 : 2 * table_.size(), 0);
    if (validity_.size() == validity_.capacity()) validity_.reserve(2 * validity_.size() + 16);
    entries_.emplace_back();
    try {
        entries_.back().smid = smid;
    } catch (...) {
        entries_.pop_back();
        throw;
    }
    Validity& validity = validity_.emplace_back();
    validity.hash = hash;
    if (smid.size() <= sizeof validity.smid) {
        validity.smidSize = static_cast<std::uint8_t>(smid.size());
        std::memcpy(validity.smid, smid.data(), smid.size());
    } else {
        validity.smidSize = kLongSmid;
    }
    if (!grown.empty()) {
        table_.swap(grown);
        for (std::uint32_t i = 0; i < index; ++i)
            Index(i);
    }
    Index(index);
    return index;
}

void ExperienceRegistry::SetLimits(const std::string& smid, const ExperienceLimits& limits) {
    ExperienceLimits copy = limits;
    // Matched here, once, rather than at every check of the experience's validity.
    const bool wellFormed = IsWellFormedExpiry(copy.Expiry);
    const std::uint32_t index = Record(smid);
    Validity& validity = validity_[index];
    validity.perSessionCount = copy.PerSessionCount;
    validity.totalSessionsCount = copy.TotalSessionsCount;
    validity.expiry = wellFormed ? ExpiryKeyOf(copy.Expiry.c_str()) : kNoExpiry;
    ExperienceRecord& record = entries_[index].record;
    record.limits = std::move(copy);
}

void ExperienceRegistry::SetCounters(const std::string& smid, const ExperienceCounters& counters) {
    validity_[Record(smid)].counters = counters;
}

void ExperienceRegistry::SetEventActionMaps(const std::string& smid, EventActionMaps maps,
                                            std::string response) {
    maps.texts = texts_.Store(maps.texts);
    Entry& entry = entries_[Record(smid)];
    // The entry's own string, which never moves (the entries never do), is what the maps view.
    entry.response = std::move(response);
    maps.response = entry.response;
    entry.record.maps = std::move(maps);
}

std::int32_t ExperienceRegistry::GetInSessionCount(const std::string& smid) {
    return validity_[Record(smid)].counters.InSessionCount;
}

std::int32_t ExperienceRegistry::GetExpSessionCount(const std::string& smid) {
    return validity_[Record(smid)].counters.ExpSessionCount;
}

void ExperienceRegistry::IncrementCounts(const std::string& smid) {
    ExperienceCounters& counters = validity_[Record(smid)].counters;
    if (counters.InSessionCount == 0) CountOne(counters.ExpSessionCount);
    CountOne(counters.InSessionCount);
}

void ExperienceRegistry::InvalidateInSession(const std::string& smid) {
    validity_[Record(smid)].counters.Invalidated = true;
}

bool ExperienceRegistry::IsExpired(const std::string& smid) {
    return IsExpired(validity_[Record(smid)]);
}

bool ExperienceRegistry::IsExpired(const Validity& validity) const {
    // Most experiences have no expiry; they need no reading of the clock.
    if (validity.expiry == kNoExpiry) return false;
    return HasReachedNow(
        validity.expiry,
        entries_[static_cast<std::size_t>(&validity - validity_.data())].record.limits.Expiry);
}

bool ExperienceRegistry::HasExpired(const std::string& expiry) const {
    if (!IsWellFormedExpiry(expiry)) return false;
    return HasReachedNow(ExpiryKeyOf(expiry.c_str()), expiry);
}

bool ExperienceRegistry::HasReachedNow(std::uint64_t expiry, const std::string& expiryText) const {
    const std::time_t now = clock_();
    if (!readValid_ || now != readAt_) {
        readValid_ = false;
        nowFits_ = FormatExpiryMoment(now, nowText_);
        nowIsNumber_ = nowFits_ && IsWellFormedExpiry(nowText_);
        if (nowIsNumber_) nowKey_ = ExpiryKeyOf(nowText_);
        readAt_ = now;
        readValid_ = true;
    }
    if (!nowFits_) return false;
    // A year before 1000 is written without padding on some platforms: then the texts are compared
    // as the layout's characters, as they always were.
    return nowIsNumber_ ? nowKey_ >= expiry : HasReachedExpiry(nowText_, expiryText);
}

const char* ExperienceRegistry::CountLimitRule(const Validity& validity) const {
    if (!enforceCountLimits_) return nullptr;
    const ExperienceCounters& counters = validity.counters;
    if (validity.perSessionCount != kNoLimit && validity.perSessionCount <= counters.InSessionCount) {
        return keys::kPerSessionCount;
    }
    // The total is settled once per session: completions later in the session raise
    // ExpSessionCount, but they only bite from the next session on.
    if (counters.TotalLimitChecked) return nullptr;
    if (validity.totalSessionsCount != kNoLimit && validity.totalSessionsCount <= counters.ExpSessionCount) {
        return keys::kTotalSessionsCount;
    }
    return nullptr;
}

bool ExperienceRegistry::IsCountLimitReached(const std::string& smid) {
    return IsCountLimitReached(validity_[Record(smid)]);
}

bool ExperienceRegistry::IsCountLimitReached(Validity& validity) {
    if (!enforceCountLimits_) return false;
    if (CountLimitRule(validity) != nullptr) {
        validity.counters.Invalidated = true;
        return true;
    }
    validity.counters.TotalLimitChecked = true;
    return false;
}

bool ExperienceRegistry::IsValid(const std::string& smid) {
    // One lookup for the three rules.
    Validity& validity = validity_[Record(smid)];
    if (validity.counters.Invalidated) return false;
    if (IsExpired(validity)) return false;
    return !IsCountLimitReached(validity);
}

const ExperienceRecord& ExperienceRegistry::RecordOrDefault(const std::string& smid) const {
    static const ExperienceRecord kDefaultRecord;
    const ExperienceRecord* found = Find(smid);
    return found != nullptr ? *found : kDefaultRecord;
}

const char* ExperienceRegistry::FirstFailingRule(const std::string& smid) const {
    const std::uint32_t index = IndexOf(smid, HashText(smid.data(), smid.size()));
    static const Validity kDefaultValidity;
    const Validity& validity = index != kAbsent ? validity_[index] : kDefaultValidity;
    if (validity.counters.Invalidated) return "invalidated";
    if (index != kAbsent && IsExpired(validity)) return "expired";
    return CountLimitRule(validity);
}

const char* ExperienceRegistry::ReachedCountLimit(const std::string& smid) const {
    const std::uint32_t index = IndexOf(smid, HashText(smid.data(), smid.size()));
    static const Validity kDefaultValidity;
    return CountLimitRule(index != kAbsent ? validity_[index] : kDefaultValidity);
}

const ExperienceRecord* ExperienceRegistry::Find(const std::string& smid) const {
    const std::uint32_t index = IndexOf(smid, HashText(smid.data(), smid.size()));
    if (index == kAbsent) return nullptr;
    // The counters live in the line every check reads; the record shows a copy of them.
    ExperienceRecord& record = entries_[index].record;
    record.counters = validity_[index].counters;
    return &record;
}

}  // namespace experimentation
