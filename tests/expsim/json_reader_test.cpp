/*
 * Tests ReadJson along three lines: the places it records, the tree it builds and the faults it
 * reports. Places come back through options.locations, while a refusal fills a JsonFault with a
 * reason, a position and the tooDeep flag that tells excess nesting from bad syntax. Several cases
 * also ask LibraryVerdict, so that the reader accepts and refuses what the library does.
 */
#include "json/json_reader.h"

#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "json/json_text.h"
#include "library_verdict.h"

namespace expsim {
namespace {

struct LocationCase {
    const char* name;
    std::string text;
    JsonPath path;
    TextPosition value;
    // The same as value when the path ends in no name that was found, as for an array element.
    TextPosition memberName;
};

TEST(JsonReaderTest, ValuesAndNamesAreFoundWhereTheyBegin) {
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
        {"what a member named again held is gone",
         "{\"a\": {\"x\": 1},\n \"a\": {}}",
         root.Key("a").Key("x"),
         {2, 7},
         {2, 7}},
        {"escapes in names", R"({"a\"b": 1, "\u0041": 2})", root.Key("A"), {1, 23}, {1, 13}},
        {"after empty containers",
         "{\"a\": {}, \"b\": [], \"c\": [[]]}",
         root.Key("c").Index(0),
         {1, 26},
         {1, 26}},
        {"a string holding brackets", "[\"]}\\\\\", {\"k\": 0}]", root.Index(1).Key("k"), {1, 16}, {1, 11}},
        {"a number ends where the next token begins", "[12,-3.5e2 ,\"x\"]", root.Index(2), {1, 13}, {1, 13}},
    };
    for (const LocationCase& row : rows) {
        SCOPED_TRACE(row.name);
        JsonLocations locations;
        JsonFault fault;
        JsonReadOptions options;
        options.locations = &locations;
        // Reading fills locations, so it has to succeed before the lookups below mean anything; a
        // failure ends the test here with the reader's reason.
        ASSERT_TRUE(ReadJson(row.text, fault, options)) << fault.reason;
        EXPECT_EQ(locations.ValueAt(row.path).line, row.value.line);
        EXPECT_EQ(locations.ValueAt(row.path).column, row.value.column);
        EXPECT_EQ(locations.NameAt(row.path).line, row.memberName.line);
        EXPECT_EQ(locations.NameAt(row.path).column, row.memberName.column);
    }
}

TEST(JsonReaderTest, TheTreeIsWhatTheLibraryReads) {
    // Integers stay integers, a member named twice keeps its later value, and bytes that are no
    // UTF-8 are taken as they are.
    const std::string text = "{\"b\": 1, \"a\": [2.5, true, null], \"b\": \"x\xff\xc3\"}";
    const std::optional<nlohmann::json> value = ReadJson(text);
    ASSERT_TRUE(value);
    EXPECT_EQ((*value)["a"], nlohmann::json::parse("[2.5, true, null]"));
    EXPECT_EQ((*value)["b"].get<std::string>(), "x\xff\xc3");
    // "a" is printed before "b" although the text has them the other way round, because
    // nlohmann::json keeps object members sorted by name. The two odd bytes must come out
    // unescaped.
    EXPECT_EQ(CompactJson(*value), "{\"a\":[2.5,true,null],\"b\":\"x\xff\xc3\"}");
    EXPECT_EQ(testing::LibraryVerdict("{\"SM_ID\": \"x\xff\", \"SM_Version\": 1, \"SM_Type\": 0, \"AG\": {}, "
                                      "\"EventActionMap\": {}}"),
              experimentation::Success);
}

TEST(JsonReaderTest, SyntaxErrorsAreAtTheEndOfTheTokenWhereTheReaderStopped) {
    const struct {
        const char* name;
        std::string text;
        TextPosition position;
    } rows[] = {
        {"a missing colon, at the token that came instead", "[\n  {\"do\" \"save\"}]", {2, 14}},
        {"a missing comma", "{\n  \"a\": 1\n  \"b\": 2}", {3, 5}},
        {"a second comma", "{\"a\": 1,,}", {1, 9}},
        {"a literal that is none", "[tru]", {1, 5}},
        {"an empty text", "", {1, 1}},
        {"trailing text", "{} {}", {1, 4}},
        {"cut short inside a string", "[\"abc", {1, 6}},
        {"a NUL ends the text inside a string", std::string("[\"a\0b\"]", 7), {1, 4}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        JsonFault fault;
        EXPECT_FALSE(ReadJson(row.text, fault));
        // Syntax faults must leave tooDeep unset, as callers tell the two kinds of refusal apart
        // by it.
        EXPECT_FALSE(fault.tooDeep);
        EXPECT_FALSE(fault.reason.empty());
        EXPECT_EQ(fault.position.line, row.position.line);
        EXPECT_EQ(fault.position.column, row.position.column);
        EXPECT_EQ(testing::LibraryVerdict(row.text), experimentation::Failure);
    }
}

TEST(JsonReaderTest, NestingIsLimitedAsTheLibraryLimitsItWithoutRecursingFurther) {
    // 501 nested arrays are the most that the default options take.
    const std::string deepest = std::string(501, '[') + std::string(501, ']');
    JsonFault fault;
    EXPECT_TRUE(ReadJson(deepest, fault));

    // A million levels, well-formed: refused at the first container too deep, never recursing
    // further than the limit.
    const std::string text = "{\"x\": " + std::string(1000000, '[') + std::string(1000000, ']') + "}";
    JsonReadOptions options;
    options.maxNesting = 3;
    // The outer object is container one and the bracket at column 7 is container two, so with a
    // limit of 3 the fourth, at column 9, is refused.
    EXPECT_FALSE(ReadJson(text, fault, options));
    EXPECT_TRUE(fault.tooDeep);
    EXPECT_EQ(fault.path, "$.x[0][0]");
    EXPECT_EQ(fault.position.line, 1u);
    EXPECT_EQ(fault.position.column, 9u);
    EXPECT_FALSE(ReadJson(text, fault));
    EXPECT_TRUE(fault.tooDeep);
    // With the default limit the 502nd container is refused: column 7 is the second, so column 507
    // is the 502nd. The fault is reused, so this also shows that the second call replaced the
    // earlier position.
    EXPECT_EQ(fault.position.column, 7u + 500u);
}

}  // namespace
}  // namespace expsim
