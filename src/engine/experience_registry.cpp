#include "engine/experience_registry.h"

#include <limits>
#include <utility>

#include "engine/expiry.h"
#include "protocol/response_keys.h"

namespace experimentation {

namespace {

// A count that has reached the top of its range stays there: a stored count is read from a file
// that anything may have written, and an overflow would be undefined.
void CountOne(std::int32_t& count) {
    if (count < std::numeric_limits<std::int32_t>::max()) ++count;
}

}  // namespace

ExperienceRegistry::ExperienceRegistry(bool enforceCountLimits, Clock clock)
    : enforceCountLimits_(enforceCountLimits), clock_(clock ? std::move(clock) : Clock(SystemClockNow)) {}

ExperienceRecord& ExperienceRegistry::Record(const std::string& smid) {
    // The default record holds limits of 0, not -1: an experience met before its definition is
    // exhausted as soon as count limits are enforced.
    return records_.try_emplace(smid).first->second;
}

void ExperienceRegistry::SetLimits(const std::string& smid, const ExperienceLimits& limits) {
    // Matched here, once, rather than at every check of the experience's validity.
    const bool wellFormed = IsWellFormedExpiry(limits.Expiry);
    ExperienceRecord& record = Record(smid);
    record.limits = limits;
    record.expiryWellFormed = wellFormed;
}

void ExperienceRegistry::SetCounters(const std::string& smid, const ExperienceCounters& counters) {
    Record(smid).counters = counters;
}

void ExperienceRegistry::SetEventActionMaps(const std::string& smid, EventActionMaps maps) {
    Record(smid).maps = std::move(maps);
}

std::int32_t ExperienceRegistry::GetInSessionCount(const std::string& smid) {
    return Record(smid).counters.InSessionCount;
}

std::int32_t ExperienceRegistry::GetExpSessionCount(const std::string& smid) {
    return Record(smid).counters.ExpSessionCount;
}

void ExperienceRegistry::IncrementCounts(const std::string& smid) {
    ExperienceCounters& counters = Record(smid).counters;
    if (counters.InSessionCount == 0) CountOne(counters.ExpSessionCount);
    CountOne(counters.InSessionCount);
}

void ExperienceRegistry::InvalidateInSession(const std::string& smid) {
    Record(smid).counters.Invalidated = true;
}

bool ExperienceRegistry::IsExpired(const std::string& smid) {
    return IsExpired(Record(smid));
}

bool ExperienceRegistry::IsExpired(const ExperienceRecord& record) const {
    // Most experiences have no expiry; they need no reading of the clock.
    if (!record.expiryWellFormed) return false;
    const char* now = FormattedNow();
    return now != nullptr && HasReachedExpiry(now, record.limits.Expiry);
}

bool ExperienceRegistry::HasExpired(const std::string& expiry) const {
    if (!IsWellFormedExpiry(expiry)) return false;
    const char* now = FormattedNow();
    return now != nullptr && HasReachedExpiry(now, expiry);
}

const char* ExperienceRegistry::FormattedNow() const {
    const std::time_t now = clock_();
    if (!formattedValid_ || now != formattedAt_) {
        formattedValid_ = false;
        formattedFits_ = FormatExpiryMoment(now, formattedNow_);
        formattedAt_ = now;
        formattedValid_ = true;
    }
    return formattedFits_ ? formattedNow_ : nullptr;
}

const char* ExperienceRegistry::CountLimitRule(const ExperienceRecord& record) const {
    if (!enforceCountLimits_) return nullptr;
    const ExperienceCounters& counters = record.counters;
    const ExperienceLimits& limits = record.limits;
    if (limits.PerSessionCount != kNoLimit && limits.PerSessionCount <= counters.InSessionCount) {
        return keys::kPerSessionCount;
    }
    // The total is settled once per session: completions later in the session raise
    // ExpSessionCount, but they only bite from the next session on.
    if (counters.TotalLimitChecked) return nullptr;
    if (limits.TotalSessionsCount != kNoLimit && limits.TotalSessionsCount <= counters.ExpSessionCount) {
        return keys::kTotalSessionsCount;
    }
    return nullptr;
}

bool ExperienceRegistry::IsCountLimitReached(const std::string& smid) {
    return IsCountLimitReached(Record(smid));
}

bool ExperienceRegistry::IsCountLimitReached(ExperienceRecord& record) {
    if (!enforceCountLimits_) return false;
    if (CountLimitRule(record) != nullptr) {
        record.counters.Invalidated = true;
        return true;
    }
    record.counters.TotalLimitChecked = true;
    return false;
}

bool ExperienceRegistry::IsValid(const std::string& smid) {
    // One lookup for the three rules.
    ExperienceRecord& record = Record(smid);
    if (record.counters.Invalidated) return false;
    if (IsExpired(record)) return false;
    return !IsCountLimitReached(record);
}

const ExperienceRecord& ExperienceRegistry::RecordOrDefault(const std::string& smid) const {
    static const ExperienceRecord kDefaultRecord;
    const ExperienceRecord* found = Find(smid);
    return found != nullptr ? *found : kDefaultRecord;
}

const char* ExperienceRegistry::FirstFailingRule(const std::string& smid) const {
    const ExperienceRecord& record = RecordOrDefault(smid);
    if (record.counters.Invalidated) return "invalidated";
    if (IsExpired(record)) return "expired";
    return CountLimitRule(record);
}

const char* ExperienceRegistry::ReachedCountLimit(const std::string& smid) const {
    return CountLimitRule(RecordOrDefault(smid));
}

const ExperienceRecord* ExperienceRegistry::Find(const std::string& smid) const {
    const auto it = records_.find(smid);
    return it != records_.end() ? &it->second : nullptr;
}

}  // namespace experimentation
