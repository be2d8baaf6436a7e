/*
 * Checks the registry that keeps the limits, counters and event-action maps of each SMID and
 * answers whether an experience may still run. Tests load a record with SetLimits and SetCounters,
 * then alternate IsValid with IncrementCounts; a check can itself set Invalidated or
 * TotalLimitChecked, so the order of calls shapes the later answers. Tests that need a fixed
 * moment pass the clock in as a callable. HasReachedExpiry and ExpiryPattern serve as the
 * references for the number comparison and the layout check. The event tests share a fixture that
 * stores one set of maps and collects what ProcessEvent delivers.
 */
#include "engine/experience_registry.h"

#include <cstdint>
#include <ctime>
#include <limits>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/expiry.h"
#include "support/json_text.h"

namespace experimentation {
namespace {

using ordwin::serialize::JsonArray;

constexpr char kSmid[] = "exp-1";
// 2024-05-17T12:34:56 UTC.
constexpr std::time_t kMay17At123456 = 1715949296;
// A 32-bit time_t (MinGW's default on x86) ends in January 2038: the clock must go past it. The
// WebAssembly build's emscripten has no other, and skips the cases past 2038.
#if !defined(__EMSCRIPTEN__)
static_assert(sizeof(std::time_t) >= 8, "time_t must hold moments past 2038");
#endif
// Held as long long so that the constant compiles where time_t has 32 bits; its test casts it only
// after checking the width.
constexpr long long kJan1st2041 = 2240611200;

// Everything but ExpSessionCount keeps its default, so the record looks like the start of a
// session: no completion yet and both flags clear.
ExperienceCounters StoredCounters(std::int32_t expSessionCount) {
    ExperienceCounters counters;
    counters.ExpSessionCount = expSessionCount;
    return counters;
}

// A limit of -1 switches that limit off, 0 is exhausted from the start, and an empty expiry never
// expires, so Limits(-1, -1) restricts nothing.
ExperienceLimits Limits(std::int32_t perSession, std::int32_t totalSessions, std::string expiry = "") {
    ExperienceLimits limits;
    limits.PerSessionCount = perSession;
    limits.TotalSessionsCount = totalSessions;
    limits.Expiry = std::move(expiry);
    return limits;
}

// One session of an experience whose machine keeps ending: each end is checked and, when valid,
// counted, the way a completion is.
TEST(ExperienceRegistryLimits, ValidityOverASession) {
    struct Case {
        const char* name;
        bool enforce;
        std::int32_t perSession;
        std::int32_t totalSessions;
        std::int32_t storedExpSessionCount;
        // The expected IsValid at each end in turn; its size also sets how many ends the loop
        // plays.
        std::vector<bool> validAtEachEnd;
        bool invalidatedAfter;
    };
    // Completions must stay below the per-session limit: with 2, the checks meet 0, 1 and 2
    // completions and give true, true, false. The total is compared with the sessions stored
    // before this one: 1 is below 2 and passes, 2 is not. Only -1 lifts a limit; -2 refuses at
    // once.
    const Case cases[] = {
        {"per-session 0 is never valid", true, 0, -1, 0, {false, false}, true},
        {"per-session 1 allows one completion", true, 1, -1, 0, {true, false, false}, true},
        {"per-session 2 allows two completions", true, 2, -1, 0, {true, true, false}, true},
        {"total 2 after one session lasts the whole session",
         true,
         -1,
         2,
         1,
         {true, true, true, true},
         false},
        {"total 2 after two sessions is exhausted at once", true, -1, 2, 2, {false, false}, true},
        {"total checked once, per-session still every time", true, 3, 1, 0, {true, true, true, false}, true},
        {"both -1 never limit", true, -1, -1, 1000, {true, true, true}, false},
        {"per-session -2 always holds", true, -2, -1, 0, {false}, true},
        {"total -2 always holds", true, -1, -2, 0, {false}, true},
        {"enforcement off ignores limits of 0", false, 0, 0, 0, {true, true, true}, false},
        {"enforcement off ignores exhausted limits", false, 1, 1, 5, {true, true}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExperienceRegistry registry(c.enforce);
        // The limits have to be set before the first check, because IsValid on an SMID without a
        // record creates one with limits of 0.
        registry.SetLimits(kSmid, Limits(c.perSession, c.totalSessions));
        registry.SetCounters(kSmid, StoredCounters(c.storedExpSessionCount));
        for (std::size_t end = 0; end < c.validAtEachEnd.size(); ++end) {
            const bool valid = registry.IsValid(kSmid);
            EXPECT_EQ(valid, c.validAtEachEnd[end]) << "end " << end;
            // Only a valid end is counted, so a refused one leaves the counts as they were for the
            // next check.
            if (valid) registry.IncrementCounts(kSmid);
        }
        EXPECT_EQ(registry.Find(kSmid)->counters.Invalidated, c.invalidatedAfter);
    }
}

TEST(ExperienceRegistryLimits, TotalIsSettledOncePerSession) {
    ExperienceRegistry registry(true);
    // The stored count 1 is below the total of 2, so the first check passes and notes it in
    // TotalLimitChecked. The completion then lifts the session count to 2, which would fail a
    // second comparison; the flag keeps it from being made again.
    registry.SetLimits(kSmid, Limits(-1, 2));
    registry.SetCounters(kSmid, StoredCounters(1));

    EXPECT_TRUE(registry.IsValid(kSmid));
    EXPECT_TRUE(registry.Find(kSmid)->counters.TotalLimitChecked);
    registry.IncrementCounts(kSmid);
    ASSERT_EQ(registry.GetExpSessionCount(kSmid), 2);
    EXPECT_TRUE(registry.IsValid(kSmid)) << "the session that reached the total keeps going";

    // The next session starts from the stored count with both flags clear.
    registry.SetCounters(kSmid, StoredCounters(2));
    EXPECT_FALSE(registry.IsValid(kSmid));
    EXPECT_TRUE(registry.Find(kSmid)->counters.Invalidated);
    // A failed total check leaves this flag clear: it records a pass, not merely that the check
    // took place.
    EXPECT_FALSE(registry.Find(kSmid)->counters.TotalLimitChecked);
}

TEST(ExperienceRegistryLimits, UnknownSmidGetsTheDefaultRecord) {
    for (const bool enforce : {false, true}) {
        SCOPED_TRACE(enforce ? "enforced" : "not enforced");
        ExperienceRegistry registry(enforce);
        ASSERT_EQ(registry.Find(kSmid), nullptr);

        // The check creates the missing record with both limits at 0. Under enforcement that
        // record is exhausted at once and marked invalidated; without it the zeros are ignored,
        // yet the record is created all the same.
        EXPECT_EQ(registry.IsValid(kSmid), !enforce);
        const ExperienceRecord* record = registry.Find(kSmid);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->limits.PerSessionCount, 0);
        EXPECT_EQ(record->limits.TotalSessionsCount, 0);
        EXPECT_EQ(record->counters.Invalidated, enforce);
    }
}

TEST(ExperienceRegistryLimits, EarlierRulesKeepTheCountCheckFromRunning) {
    std::time_t now = kMay17At123456;
    ExperienceRegistry registry(true, [now] { return now; });

    // With both limits off, only the invalidation can make this check fail.
    registry.SetLimits("invalidated", Limits(-1, -1));
    registry.InvalidateInSession("invalidated");
    EXPECT_FALSE(registry.IsValid("invalidated"));
    EXPECT_FALSE(registry.Find("invalidated")->counters.TotalLimitChecked);

    // Limits of 0 would set Invalidated if the counts were looked at, so the clear flag shows that
    // the expiry is tested first and leaves no mark in the counters.
    registry.SetLimits("expired", Limits(0, 0, "2000-01-01T00:00:00"));
    EXPECT_FALSE(registry.IsValid("expired"));
    EXPECT_FALSE(registry.Find("expired")->counters.Invalidated) << "an expiry is not an invalidation";
}

TEST(ExperienceRegistryCounts, FirstCompletionOfASessionCountsTheSession) {
    ExperienceRegistry registry(false);
    // The session count moves only when the in-session count leaves 0: two completions take the
    // latter from 0 to 2, the former from 4 to 5.
    registry.SetCounters(kSmid, StoredCounters(4));
    registry.IncrementCounts(kSmid);
    registry.IncrementCounts(kSmid);
    EXPECT_EQ(registry.GetInSessionCount(kSmid), 2);
    EXPECT_EQ(registry.GetExpSessionCount(kSmid), 5);

    // One more than this would overflow a signed 32-bit integer, which is undefined behaviour, so
    // the increment has to stop here.
    const std::int32_t top = std::numeric_limits<std::int32_t>::max();
    registry.SetCounters("worn", StoredCounters(top));
    registry.IncrementCounts("worn");
    EXPECT_EQ(registry.GetExpSessionCount("worn"), top) << "a count at the top of its range stays there";
}

TEST(ExperienceRegistryCounts, InvalidationLastsUntilCountersAreReplaced) {
    ExperienceRegistry registry(false);
    registry.InvalidateInSession(kSmid);
    EXPECT_FALSE(registry.IsValid(kSmid)) << "invalidation applies without enforced limits";
    // Fresh counters carry a clear Invalidated flag; replacing them is how a new session begins.
    registry.SetCounters(kSmid, ExperienceCounters());
    EXPECT_TRUE(registry.IsValid(kSmid));
}

TEST(ExperienceRegistryExpiry, ComparesTheFirst18CharactersWithTheUtcClock) {
    struct Case {
        const char* name;
        std::time_t now;
        const char* expiry;
        bool expired;
    };
    // Eighteen characters reach to the tens digit of the seconds, so 12:34:56 and 12:34:59 both
    // reduce to a text ending in 12:34:5, and equal prefixes mean expired. Seven seconds earlier
    // the clock reads 12:34:49, whose prefix ends in 4, and the expiry is still ahead. A text that
    // breaks the fixed layout never expires, however long past the date it seems to name.
    const Case cases[] = {
        {"the first second of 2000", kMay17At123456, "2000-01-01T00:00:00", true},
        {"a day ahead", kMay17At123456, "2024-05-18T12:34:56", false},
        {"the same second", kMay17At123456, "2024-05-17T12:34:56", true},
        {"later in the same ten seconds", kMay17At123456, "2024-05-17T12:34:59", true},
        {"one second before the ten seconds that hold it", kMay17At123456 - 7, "2024-05-17T12:34:50", false},
        {"an hour ahead in UTC", kMay17At123456, "2024-05-17T13:34:56", false},
        {"empty", kMay17At123456, "", false},
        {"no leading zeros", kMay17At123456, "2000-1-1T0:0:0", false},
        {"a blank instead of T", kMay17At123456, "2000-01-01 00:00:00", false},
        {"a trailing blank", kMay17At123456, "2000-01-01T00:00:00 ", false},
        {"a zone suffix", kMay17At123456, "2000-01-01T00:00:00Z", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::time_t now = c.now;
        ExperienceRegistry registry(false, [now] { return now; });
        registry.SetLimits(kSmid, Limits(-1, -1, c.expiry));
        EXPECT_EQ(registry.IsExpired(kSmid), c.expired);
        // Enforcement is off and both limits are -1, so only the expiry can make IsValid fail
        // here.
        EXPECT_EQ(registry.IsValid(kSmid), !c.expired);
        EXPECT_EQ(registry.HasExpired(c.expiry), c.expired);
    }
}

// The registry compares the expiry as a number; the rule is the comparison of the first 18
// characters of the texts (HasReachedExpiry over the formatted clock). Both agree on moments around
// every digit's carry, on expiries that are well formed but no calendar moment, and on both sides of
// each boundary.
TEST(ExperienceRegistryExpiry, TheNumberAgreesWithTheTexts) {
    const std::vector<std::string> expiries = {
        "2024-05-17T12:34:50", "2024-05-17T12:34:49", "2024-05-17T12:35:00",
        "2024-12-31T23:59:59", "2025-01-01T00:00:00", "2024-13-45T99:99:99",
        "0000-00-00T00:00:00", "9999-99-99T99:99:99", "2024-05-17T12:34:5x"};
    // Around 12:34:56 these are 12:34:49, 12:34:50, the moment itself and 12:35:00; then come the
    // last second of 2024, the first of 2025, the epoch and the last second of the year 9999. The
    // final value does not fit a 32-bit time_t, hence long long.
    const long long moments[] = {
        kMay17At123456 - 7, kMay17At123456 - 6, kMay17At123456, kMay17At123456 + 4, 1735689599, 1735689600, 0,
        253402300799};
    for (const long long moment : moments) {
        // A 32-bit time_t holds no moment past 2038.
        if (moment != static_cast<long long>(static_cast<std::time_t>(moment))) continue;
        const std::time_t now = static_cast<std::time_t>(moment);
        ExperienceRegistry registry(false, [now] { return now; });
        for (const std::string& expiry : expiries) {
            SCOPED_TRACE(expiry + " at " + std::to_string(now));
            // The expiry doubles as the SMID, so each text gets a record of its own.
            registry.SetLimits(expiry, Limits(-1, -1, expiry));
            EXPECT_EQ(registry.IsExpired(expiry), HasReachedExpiry(expiry, now));
            EXPECT_EQ(registry.HasExpired(expiry), HasReachedExpiry(expiry, now));
        }
    }
}

// Records are found by a hash in a flat table: many of them, with SMIDs that share their first
// bytes, differ only past the part kept beside the counters, or are empty, each keep their own.
TEST(ExperienceRegistryViews, ManyRecordsEachKeepTheirOwn) {
    ExperienceRegistry registry(true);
    // The three runs of x differ only in length, so a lookup that compared just the leading
    // characters would mix them up.
    std::vector<std::string> smids = {"", std::string(23, 'x'), std::string(24, 'x'), std::string(25, 'x')};
    for (int i = 0; i < 3000; ++i) {
        smids.push_back("exp-" + std::to_string(i));
        smids.push_back("a-rather-long-experience-identifier-" + std::to_string(i));
    }
    for (std::size_t i = 0; i < smids.size(); ++i) {
        // The remainders by 3, 5 and 2 run through all 30 combinations of limit, invalidation and
        // completion, so a mix-up between two records is likely to show.
        registry.SetLimits(smids[i], Limits(static_cast<std::int32_t>(i % 3), -1));
        if (i % 5 == 0) registry.InvalidateInSession(smids[i]);
        if (i % 2 == 0) registry.IncrementCounts(smids[i]);
    }
    for (std::size_t i = 0; i < smids.size(); ++i) {
        SCOPED_TRACE(smids[i]);
        const ExperienceRecord* record = registry.Find(smids[i]);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->limits.PerSessionCount, static_cast<std::int32_t>(i % 3));
        // The flag is read before IsValid is called, since a refusal there sets it: record 4 has
        // limit 1 and one completion, and is not invalidated until the check below.
        EXPECT_EQ(record->counters.Invalidated, i % 5 == 0);
        EXPECT_EQ(record->counters.InSessionCount, i % 2 == 0 ? 1 : 0);
        // Record 2, with limit 2 and one completion, is valid; record 3, with limit 0 and no
        // completion, is not.
        const bool valid = i % 5 != 0 && static_cast<std::int32_t>(i % 3) > (i % 2 == 0 ? 1 : 0);
        EXPECT_EQ(registry.IsValid(smids[i]), valid);
    }
    EXPECT_EQ(registry.Find("exp-3000"), nullptr);
    EXPECT_FALSE(registry.IsValid("exp-3000")) << "a new SMID's default record is exhausted at once";
    EXPECT_NE(registry.Find("exp-3000"), nullptr);
}

TEST(ExperienceRegistryExpiry, ComparesAClockPast2038) {
    // The skip has to come before the casts below, which could not keep these moments in a
    // narrower time_t.
    if (sizeof(std::time_t) < 8) GTEST_SKIP() << "a 32-bit time_t holds no moment past 2038";
    struct Case {
        const char* name;
        long long now;
        const char* expiry;
        bool expired;
    };
    // At 00:00:00 the compared prefix ends in 0 and that of 00:00:10 ends in 1, so the first
    // expiry is still ahead. 253402300800 is the first second of the year 10000, whose five digits
    // do not fit the layout; the answer is then not expired, even for an expiry in 2000.
    const Case cases[] = {
        {"short of the expiry", kJan1st2041, "2041-01-01T00:00:10", false},
        {"at the expiry", kJan1st2041, "2041-01-01T00:00:00", true},
        {"past 9999, which cannot be compared", 253402300800, "2000-01-01T00:00:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::time_t now = static_cast<std::time_t>(c.now);
        ExperienceRegistry registry(false, [now] { return now; });
        registry.SetLimits(kSmid, Limits(-1, -1, c.expiry));
        EXPECT_EQ(registry.IsExpired(kSmid), c.expired);
        EXPECT_EQ(registry.IsValid(kSmid), !c.expired);
        EXPECT_EQ(registry.HasExpired(c.expiry), c.expired);
    }
}

// The layout is checked character by character; it agrees with the pattern on every string one
// character away from a good one, and on the lengths around it.
TEST(ExperienceRegistryExpiry, TheLayoutCheckAgreesWithThePattern) {
    const std::string good = "2024-05-17T12:34:56";
    // Slash and colon are the neighbours of the digits in ASCII and catch a range check that is
    // off by one. The null byte must not end the text early, and the bytes from 0x80 up are
    // negative where char is signed.
    const char replacements[] = {'0', '9',  '/',  ':', '-',    'T',    't',
                                 ' ', '\n', '\0', 'Z', '\x80', '\xb2', '\xff'};
    std::vector<std::string> texts = {good, "", good + " ", good + "\n", good.substr(0, 18), "0" + good};
    for (std::size_t at = 0; at < good.size(); ++at) {
        // Not every replacement spoils the text: it may equal the character already there, so the
        // two checks are compared on accepting as well as on refusing.
        for (char replacement : replacements) {
            std::string text = good;
            text[at] = replacement;
            texts.push_back(text);
        }
    }
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        EXPECT_EQ(IsWellFormedExpiry(text), std::regex_match(text, ExpiryPattern()));
    }
}

TEST(ExperienceRegistryExpiry, ReadsTheClockAtEveryCheck) {
    std::time_t now = kMay17At123456 - 10;
    // Captured by reference, so that moving now moves the registry's clock. It starts at 12:34:46;
    // a registry that kept its first reading would fail the second check.
    ExperienceRegistry registry(false, [&now] { return now; });
    registry.SetLimits(kSmid, Limits(-1, -1, "2024-05-17T12:34:56"));
    EXPECT_FALSE(registry.IsExpired(kSmid));
    now += 4;  // 12:34:50, the interval that holds the expiry
    EXPECT_TRUE(registry.IsExpired(kSmid));
}

TEST(ExperienceRegistryExpiry, SystemClockByDefault) {
    // Without a second argument the registry reads the real time, so one expiry lies far in the
    // past and the other at the last moment a four-digit year allows.
    ExperienceRegistry registry(false);
    EXPECT_TRUE(registry.HasExpired("2000-01-01T00:00:00"));
    EXPECT_FALSE(registry.HasExpired("9999-12-31T23:59:59"));
    EXPECT_EQ(registry.Find(kSmid), nullptr) << "HasExpired creates no record";
}

// Names, actions and faults in the maps are spans into one text buffer. The fixture builds that
// buffer, stores the maps under kSmid and keeps its own maps_ to compare with what the registry
// holds after an event.
class ExperienceRegistryEvents : public ::testing::Test {
protected:
    // The maps as the intake makes them of {"AG": {"a": {"id": "action a"}}, "EventActionMap":
    // {"twice": ["a", "b", "a"], "none": [], "not a list": "a", "not a name": ["a", 1]}}, with the
    // action's text as a response might write it.
    ExperienceRegistryEvents() : registry_(false) {
        // The action's 21 characters take the span {0, 21} and the name a then takes {21, 1}. The
        // blanks stay in the buffer and vanish only when a delivered value is written out as
        // compact text.
        const TextSpan action = Append(R"({ "id" : "action a" })");
        maps_.AG = {{Append("a"), action}};
        // The list of "twice": each element is an index into AG, and kNoAction takes the place of
        // b, which AG lacks.
        maps_.listed = {0, EventActionMaps::kNoAction, 0};
        // An entry holds its name, its first index into listed, its number of elements and a
        // fault. An empty list and a refused one both have 0 elements; only the fault tells them
        // apart.
        maps_.EventActionMap = {
            {Append("none"), 0, 0, {}},
            {Append("not a list"), 0, 0, Append(ActionListFault("not a list", ordwin::serialize::String))},
            {Append("not a name"), 0, 0, Append(ActionListFault("not a name", 1, ordwin::serialize::Number))},
            {Append("twice"), 0, 3, {}},
        };
        // Copied after the last Append, since an earlier copy would lack text that later spans
        // point to.
        maps_.texts = texts_;
        registry_.SetEventActionMaps(kSmid, maps_);
    }

    // The offset is taken before the text is added. Spans hold offsets rather than pointers, so
    // they stay good when texts_ grows and moves its characters.
    TextSpan Append(const std::string& text) {
        const TextSpan span{static_cast<std::uint32_t>(texts_.size()),
                            static_cast<std::uint32_t>(text.size())};
        texts_ += text;
        return span;
    }

    const EventActionMaps& Stored() const { return registry_.Find(kSmid)->maps; }

    // The event's actions as ProcessEvent hands them over, each written as text ("null" for a
    // Null), and the reason it gives.
    std::vector<std::string> Actions(const std::string& event, std::string* fault = nullptr) {
        std::vector<std::string> actions;
        const std::string reason = registry_.ProcessEvent(
            kSmid, event, [&](const JsonValue& action) { actions.push_back(testing::CompactText(action)); });
        if (fault != nullptr) *fault = reason;
        return actions;
    }

    std::string texts_;
    EventActionMaps maps_;
    ExperienceRegistry registry_;
};

TEST_F(ExperienceRegistryEvents, AbsentEventGivesNoActions) {
    // "TWICE" differs from a stored name only in case, and "none" is stored with an empty list;
    // both must look the same as an unknown event.
    for (const char* event : {"absent", "TWICE", "none"}) {
        SCOPED_TRACE(event);
        std::string fault = "left over";
        EXPECT_TRUE(Actions(event, &fault).empty());
        EXPECT_EQ(fault, "");
    }
    EXPECT_EQ(Stored().EventActionMap.size(), maps_.EventActionMap.size()) << "no event was added";
}

TEST_F(ExperienceRegistryEvents, NamesMissingFromAgGiveNullInPlace) {
    // The missing b still takes its place as a Null, so the receiver gets three actions whose
    // positions match the list.
    EXPECT_EQ(Actions("twice"),
              (std::vector<std::string>{R"({"id":"action a"})", "null", R"({"id":"action a"})"}));
    EXPECT_EQ(Stored().AG.size(), 1u) << "the missing name was not added to AG";
    EXPECT_EQ(Stored().texts, maps_.texts) << "the text is read for each delivery, not changed";
}

TEST_F(ExperienceRegistryEvents, EntryThatIsNotAListOfNamesHandsNothing) {
    const struct {
        const char* event;
        const char* fault;
    } cases[] = {
        {"not a list", R"("EventActionMap"."not a list" is a string, not an array of action names)"},
        {"not a name", R"("EventActionMap"."not a name"[1] is a number, not a string)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        std::string fault;
        // "not a name" begins with the valid name a, but its second element refuses the whole
        // list, so a is not delivered either.
        EXPECT_TRUE(Actions(c.event, &fault).empty()) << "no action of a refused entry is handed over";
        EXPECT_EQ(fault, c.fault);
    }
}

TEST(ExperienceRegistryViews, FindAndRecordOrDefaultCreateNothing) {
    ExperienceRegistry registry(true);
    EXPECT_EQ(registry.Find(kSmid), nullptr);
    const ExperienceRecord& fallback = registry.RecordOrDefault(kSmid);
    EXPECT_EQ(fallback.limits.PerSessionCount, 0) << "the default record's limits are 0, not -1";
    EXPECT_EQ(fallback.limits.TotalSessionsCount, 0);
    EXPECT_EQ(registry.Find(kSmid), nullptr);

    EventActionMaps stored;
    stored.texts = "1a";
    // The name is the character at offset 1 and the text the one at offset 0, so swapped spans
    // would show.
    stored.AG = {{{1, 1}, {0, 1}}};
    registry.SetEventActionMaps(kSmid, stored);
    ASSERT_NE(registry.Find(kSmid), nullptr);
    // Once a record exists, both lookups must lead to the same object, not to a copy or to the
    // default.
    EXPECT_EQ(&registry.RecordOrDefault(kSmid), registry.Find(kSmid));
    const EventActionMaps& kept = registry.Find(kSmid)->maps;
    EXPECT_EQ(kept.Text(kept.AG.at(0).name), "a");
    EXPECT_EQ(kept.Text(kept.AG.at(0).text), "1");
    EXPECT_NE(kept.texts.data(), stored.texts.data()) << "the registry keeps a copy of its own";
}

}  // namespace
}  // namespace experimentation
