// Which known experiences a list response leaves out: the keys of its one object only, decoded,
// in any order, and nothing at all for a text that is no JSON object.
#include "intake/listed_experiences.h"

#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace experimentation {
namespace {

using Smids = std::vector<std::string>;

TEST(ListedExperiences, TheKnownThatTheListLeavesOut) {
    const std::set<std::string> known = {"", "a", "b", "c", "d\"", "e/f", "zz"};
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
    EXPECT_EQ(listed.Unlisted({"a"}), Smids{"a"}) << "a list that was not read names nothing";
}

}  // namespace
}  // namespace experimentation
