// The parts of a checked response that the engine keeps: the version, the limits and expiry, the
// machine's definition and the action maps, and what taking them leaves of the response.
#include "intake/experience_definition.h"

#include <cstdint>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "support/json_text.h"

namespace experimentation {
namespace {

using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using testing::CompactText;
using testing::ParseObject;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

TEST(ExperienceDefinition, VersionIsTruncatedTowardZeroAndSaturated) {
    const struct {
        const char* version;
        std::int32_t expected;
    } cases[] = {{"1", 1}, {"1.9", 1}, {"-0.5", 0}, {"-1.9", -1}, {"1e20", kMax}, {"-1e20", kMin}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.version);
        EXPECT_EQ(SmVersionOf(ParseObject(std::string(R"({"SM_Version":)") + c.version + "}").GetObject()),
                  c.expected);
    }
}

TEST(ExperienceDefinition, LimitsAndExpiry) {
    const struct {
        const char* members;
        std::int32_t perSession;
        std::int32_t totalSessions;
        const char* expiry;
    } cases[] = {
        {R"("PerSessionCount":2,"TotalSessionsCount":3,"Expiry":"2040-01-01T00:00:00")", 2, 3,
         "2040-01-01T00:00:00"},
        {"", kNoLimit, kNoLimit, ""},
        {R"("PerSessionCount":"2","TotalSessionsCount":null,"Expiry":20400101)", kNoLimit, kNoLimit, ""},
        {R"("PerSessionCount":2.7,"TotalSessionsCount":-2.7)", 2, -2, ""},
        {R"("PerSessionCount":1e12,"TotalSessionsCount":-1e12)", kMax, kMin, ""},
        {R"("PerSessionCount":0,"Expiry":"not a moment")", 0, kNoLimit, "not a moment"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        const ExperienceLimits limits = LimitsOf(ParseObject(std::string("{") + c.members + "}").GetObject());
        EXPECT_EQ(limits.PerSessionCount, c.perSession);
        EXPECT_EQ(limits.TotalSessionsCount, c.totalSessions);
        EXPECT_EQ(limits.Expiry, c.expiry) << "a malformed expiry is kept; the registry reads it as none";
    }
}

TEST(ExperienceDefinition, TheMachineDefinitionTakesAgeAndCopiesSmType) {
    JsonValue response = ParseObject(R"({"SM_ID":"e","SM_Type":1,"AGE":["a","b"],"AG":{}})");
    EXPECT_EQ(CompactText(TakeMachineDefinition(response.GetObject())), R"({"AGE":["a","b"],"SM_Type":1})");
    EXPECT_EQ(CompactText(response), R"({"AG":{},"AGE":null,"SM_ID":"e","SM_Type":1})")
        << "AGE is moved out, the rest stays";

    JsonValue bare = ParseObject(R"({"SM_ID":"e"})");
    EXPECT_EQ(CompactText(TakeMachineDefinition(bare.GetObject())), R"({"AGE":null,"SM_Type":null})")
        << "absent members read as Null (the checks refuse a response without SM_Type before)";
    EXPECT_EQ(CompactText(bare), R"({"SM_ID":"e"})") << "nothing is added to the response";
}

TEST(ExperienceDefinition, TheActionMapsAreMovedOut) {
    JsonValue response = ParseObject(R"({"AG":{"a":{"say":"hi"}},"EventActionMap":{"sm_init":["a"]},"x":1})");
    const EventActionMaps maps = TakeEventActionMaps(response.GetObject());
    EXPECT_EQ(CompactText(JsonValue(maps.AG)), R"({"a":{"say":"hi"}})");
    EXPECT_EQ(CompactText(JsonValue(maps.EventActionMap)), R"({"sm_init":["a"]})");
    EXPECT_EQ(CompactText(response), R"({"AG":{},"EventActionMap":{},"x":1})");
}

}  // namespace
}  // namespace experimentation
