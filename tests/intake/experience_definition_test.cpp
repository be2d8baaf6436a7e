// The parts of a checked response that the engine keeps: the version, the limits and expiry, the
// machine's definition, and the action maps with the content their actions name.
#include "intake/experience_definition.h"

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "intake/response_reading.h"
#include "intake/response_validation.h"

namespace experimentation {
namespace {

// EXPECT is used because gtest's ASSERT macros return without a value and cannot stand in a
// function that returns one. A text that cannot be read is therefore reported, and the caller goes
// on with whatever read holds.
ResponseRead Read(const std::string& text) {
    ResponseRead read;
    EXPECT_TRUE(ReadResponse(text.c_str(), read)) << text;
    return read;
}

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

// Truncation toward zero makes -0.5 a 0 and -1.9 a -1, where rounding down would give -1 and -2.
// 1e20 lies far beyond the largest int32, 2147483647, and stops there instead of wrapping.
TEST(ExperienceDefinition, VersionAndTypeAreTruncatedTowardZeroAndSaturated) {
    const struct {
        const char* number;
        std::int32_t expected;
    } cases[] = {{"1", 1}, {"1.9", 1}, {"-0.5", 0}, {"-1.9", -1}, {"1e20", kMax}, {"-1e20", kMin}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        // The number is pasted in without quotes and used for both members, so one row checks both
        // readers.
        const ResponseRead read =
            Read(std::string(R"({"SM_Version":)") + c.number + R"(,"SM_Type":)" + c.number + "}");
        EXPECT_EQ(SmVersionOf(read), c.expected);
        EXPECT_EQ(SmTypeOf(read), c.expected);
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
        {R"("PerSessionCount":1,"PerSessionCount":"1","Expiry":"a","Expiry":{})", kNoLimit, kNoLimit, ""},
    };
    // A member that is missing or of the wrong type counts as not given, so "2" in quotes is no
    // limit, while a plain 0 is kept as 0. When a member is repeated the last one decides, even if
    // its type is wrong: 1 followed by "1" leaves no limit.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        const ExperienceLimits limits = LimitsOf(Read(std::string("{") + c.members + "}"));
        EXPECT_EQ(limits.PerSessionCount, c.perSession);
        EXPECT_EQ(limits.TotalSessionsCount, c.totalSessions);
        EXPECT_EQ(limits.Expiry, c.expiry) << "a malformed expiry is kept; the registry reads it as none";
    }
}

TEST(ExperienceDefinition, TheContextsAreTheStringsOfTheLastAge) {
    const struct {
        const char* members;
        std::vector<std::string> contexts;
    } cases[] = {
        {R"("AGE":["a","",1,null,["b"],{"c":"d"},"e"])", {"a", "", "e"}},
        {R"("AGE":"a")", {}},
        {"", {}},
        {R"("AGE":["x"],"AGE":["y","z"])", {"y", "z"}},
        {R"("AGE":["x"],"AGE":7)", {}},
        {R"("AGE":["a\"b","\u00e9"])", {"a\"b", "\xc3\xa9"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.members);
        ResponseRead read = Read(std::string("{") + c.members + "}");
        EXPECT_EQ(TakeContexts(read), c.contexts);
    }
}

// Each action's text is its bytes in the response; each event names its actions by their place;
// the content goes in the order of the actions' names, manifests first.
TEST(ExperienceDefinition, TheActionMapsKeepTheActionsTexts) {
    const std::string text = R"({"AG":{"b":{ "content" : {"url":"u1","manifest":"m\/1","file":"f1"} },)"
                             R"("a":{"content":{"file":"f0"}},"c":7,"d":"x\n","c":[1, 2]},)"
                             R"("EventActionMap":{"go":["a","zz","c","a"],"bad":{},"odd":["a",2]}})";
    ResponseRead read = Read(text);
    // The missing "SM_Type" is the fault named, although "bad" and "odd" are malformed as well;
    // their faults are kept with the events and checked below.
    ASSERT_EQ(FindDefinitionFault(read), R"("SM_Type" is missing)");
    const EventActionMaps maps = TakeEventActionMaps(read, text.c_str());

    std::vector<std::string> names;
    std::vector<std::string> texts;
    // The actions come sorted by name, though "b" stands first in the response. The name "c" is
    // given twice and its last value, [1, 2], is the one kept. Inner spaces and escapes stay as
    // written, so the text of "d" still has its quotes and its backslash.
    for (const NamedAction& action : maps.AG) {
        names.emplace_back(maps.Text(action.name));
        texts.emplace_back(maps.Text(action.text));
    }
    EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(texts,
              (std::vector<std::string>{R"({"content":{"file":"f0"}})",
                                        R"({ "content" : {"url":"u1","manifest":"m\/1","file":"f1"} })",
                                        "[1, 2]", R"("x\n")"}));

    // Unlike an action's text, a content name is decoded: m\/1 becomes m/1. The file of "a"
    // precedes that of "b" because the actions are taken in the order of their names.
    std::vector<std::string> manifests;
    std::vector<std::string> files;
    for (const TextSpan& span : maps.manifests)
        manifests.emplace_back(maps.Text(span));
    for (const TextSpan& span : maps.files)
        files.emplace_back(maps.Text(span));
    EXPECT_EQ(manifests, std::vector<std::string>{"m/1"}) << "decoded";
    EXPECT_EQ(files, (std::vector<std::string>{"f0", "f1"}));

    // The malformed events stay in the map beside "go", each with its own fault.
    ASSERT_EQ(maps.EventActionMap.size(), 3u);
    const EventActions* go = maps.FindEvent("go");
    ASSERT_NE(go, nullptr);
    // All events share the one vector listed; an event's own part starts at first and is count
    // entries long.
    const std::vector<std::uint32_t> listed(maps.listed.begin() + go->first,
                                            maps.listed.begin() + go->first + go->count);
    // The numbers are places in the sorted AG, where "a" is 0 and "c" is 2. "zz" is not in "AG"
    // and becomes kNoAction, and the second "a" is kept, so an action can be listed twice.
    EXPECT_EQ(listed, (std::vector<std::uint32_t>{0, EventActionMaps::kNoAction, 2, 0}));
    EXPECT_EQ(maps.Text(go->fault), "");
    EXPECT_EQ(maps.Text(maps.FindEvent("bad")->fault),
              R"("EventActionMap"."bad" is an object, not an array of action names)");
    EXPECT_EQ(maps.Text(maps.FindEvent("odd")->fault),
              R"("EventActionMap"."odd"[1] is a number, not a string)");
    // An event that the response does not name gives a null pointer, so a caller has to check
    // before reading its fault or its actions.
    EXPECT_EQ(maps.FindEvent("sm_init"), nullptr);
}

}  // namespace
}  // namespace experimentation
