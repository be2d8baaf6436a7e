/*
 * Checks that JsonLocations, built from a JSON text, maps a path to the 1-based line and column
 * where its value and its member name begin. The table covers whitespace, escapes, multi-byte
 * characters and repeated names; a separate test gives the constructor a depth and looks on both
 * sides of it. Lookups of paths that were not recorded are expected to answer with the nearest
 * enclosing container.
 */
#include "json/json_locations.h"

#include <string>

#include <gtest/gtest.h>

namespace expsim {
namespace {

struct LocationCase {
    const char* name;
    std::string text;
    JsonPath path;
    TextPosition value;
    // Equal to value where the path has no name of its own: the root, an array element, or a
    // missing member.
    TextPosition memberName;
};

TEST(JsonLocationsTest, ValuesAndNamesAreFoundWhereTheyBegin) {
    const JsonPath root;
    const LocationCase rows[] = {
        {"the root after blank lines", "\n\n  [1]", root, {3, 3}, {3, 3}},
        {"a member", "{\n  \"a\": 1,\n  \"b\":   true\n}", root.Key("b"), {3, 10}, {3, 3}},
        {"an element", "[1, [2,\n 3]]", root.Index(1).Index(1), {2, 2}, {2, 2}},
        {"a missing member is the object that lacks it",
         "{\"a\": {\n  \"x\": 1}}",
         root.Key("a").Key("y"),
         {1, 7},
         {1, 7}},
        {"columns count characters",
         "{\"\xc3\xa9t\xc3\xa9\": \"\xe2\x86\x92\", \"b\": 2}",
         root.Key("b"),
         {1, 19},
         {1, 14}},
        {"a member named twice is its later one", "{\"a\": 1,\n \"a\": 2}", root.Key("a"), {2, 7}, {2, 2}},
        {"escapes in names", R"({"a\"b": 1, "\u0041": 2})", root.Key("A"), {1, 23}, {1, 13}},
        {"after empty containers",
         "{\"a\": {}, \"b\": [], \"c\": [[]]}",
         root.Key("c").Index(0),
         {1, 26},
         {1, 26}},
        {"a string holding brackets", "[\"]}\\\\\", {\"k\": 0}]", root.Index(1).Key("k"), {1, 16}, {1, 11}},
    };
    for (const LocationCase& row : rows) {
        SCOPED_TRACE(row.name);
        const JsonLocations locations(row.text);
        // In the row with accented names, "b" is expected at column 14 and its 2 at column 19;
        // counting bytes would give 18 and 23.
        EXPECT_EQ(locations.ValueAt(row.path).line, row.value.line);
        EXPECT_EQ(locations.ValueAt(row.path).column, row.value.column);
        EXPECT_EQ(locations.NameAt(row.path).line, row.memberName.line);
        EXPECT_EQ(locations.NameAt(row.path).column, row.memberName.column);
    }
}

TEST(JsonLocationsTest, NestingPastTheDepthIsLocatedButNotEntered) {
    // A million levels would make a path per level; past the depth only the container is kept.
    const std::string text = "{\"x\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}";
    const JsonLocations locations(text, 3);
    const JsonPath third = JsonPath().Key("x").Index(0);
    // The object opens at column 1 and "x" holds the bracket at column 7, so x[0] is at 8 and
    // x[0][0] at 9.
    EXPECT_EQ(locations.ValueAt(third).column, 8u);
    EXPECT_EQ(locations.ValueAt(third.Index(0)).column, 9u);           // located
    EXPECT_EQ(locations.ValueAt(third.Index(0).Index(0)).column, 9u);  // not entered: its container
}

}  // namespace
}  // namespace expsim
