// Which known experiences a list response leaves out: the keys of its one object only, decoded,
// in any order, and nothing at all for a text that is no JSON object.
#include "intake/listed_experiences.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace experimentation {
namespace {

using Smids = std::vector<std::string>;

TEST(ListedExperiences, TheKnownThatTheListLeavesOut) {
    std::vector<SmidKey> known;
    for (const char* smid : {"", "a", "b", "c", "d\"", "e/f", "zz"})
        known.emplace_back(smid);
    const struct {
        const char* list;
        Smids unlisted;
    } cases[] = {
        {R"({})", {"", "a", "b", "c", "d\"", "e/f", "zz"}},
        {R"({"a":1,"b":{},"c":[1],"d\"":null,"e/f":"x","zz":true,"":0})", {}},
        {R"({"zz":1,"a":2,"c":3})", {"", "b", "d\"", "e/f"}},  // in any order
        {R"({"a":1,"a":2})", {"", "b", "c", "d\"", "e/f", "zz"}},
        {R"({"\u0061":1,"e\/f":2,"d\"":3})", {"", "b", "c", "zz"}},  // keys decoded
        {R"({"x":{"a":1,"b":2},"y":[{"c":3}]})",
         {"", "a", "b", "c", "d\"", "e/f", "zz"}},  // only the root's keys
        {R"({"unknown":1,"zz":2})", {"", "a", "b", "c", "d\"", "e/f"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        ListedExperiences listed;
        ASSERT_TRUE(listed.Read(c.list));
        EXPECT_EQ(listed.Unlisted(known), c.unlisted);
    }
}

TEST(ListedExperiences, ATextThatIsNoObjectNamesNothing) {
    for (const char* list : {"", "[]", R"(["a"])", R"("a")", "1", "null", R"({"a":1)", R"({"a":1} x)",
                             R"({"a":})", R"({"a":1}{"b":2})"}) {
        SCOPED_TRACE(list);
        ListedExperiences listed;
        EXPECT_FALSE(listed.Read(list));
    }
    ListedExperiences listed;
    EXPECT_FALSE(listed.Read(nullptr));
    EXPECT_EQ(listed.Unlisted({SmidKey("a")}), Smids{"a"}) << "a list that was not read names nothing";
}

// The known SMIDs in the set's own order, whether they come many at once (a start-up) or one at a
// time: SMIDs that agree in their first sixteen bytes, that are shorter and padded with what a
// longer one holds (a NUL), and bytes past 0x7f, which order after every ASCII byte.
TEST(ListedExperiences, TheKnownInTheSetsOrderHoweverTheyCame) {
    std::vector<std::string> smids = {"m", "b", "", "zz", std::string("a\0", 2), "a", "\xc3\xa9", "\x7f"};
    for (const char* head : {"0123456789abcdef", "0123456789abcdeg"}) {
        for (const char* tail : {"", "x", "y", "xy"})
            smids.push_back(std::string(head) + tail);
    }
    for (int i = 0; i < 300; ++i)
        smids.push_back("exp-" + std::to_string((i * 7919) % 1000));
    std::set<std::string> set;
    KnownOrder known;
    auto add = [&](const std::string& smid) {
        known.MakeRoom();
        const auto inserted = set.insert(smid);
        if (inserted.second) known.Add(*inserted.first);
    };
    auto expectOrder = [&] {
        std::vector<std::string> order;
        for (const SmidKey& key : known.Sorted(set))
            order.emplace_back(key.smid);
        EXPECT_EQ(order, std::vector<std::string>(set.begin(), set.end()));
    };
    for (std::size_t i = 0; i < 250; ++i)
        add(smids[i]);  // many at once
    expectOrder();
    for (std::size_t i = 250; i < smids.size(); ++i) {
        add(smids[i]);  // one at a time
        if (i % 10 == 0) expectOrder();
    }
    expectOrder();
}

}  // namespace
}  // namespace experimentation
