/*
 * Checks the JSON reader by parsing short texts and comparing the outcome with the compact text
 * that WriteJson prints from the tree, so many expectations depend on the writer too. Read gathers
 * the verdict, the tree and the error of one ReadJson call, and Written prints the tree. The cases
 * cover accepted and refused texts, what a refusal leaves in the tree, the two limits and where
 * the stream stands afterwards. The last test covers ReadJsonObject, which takes a C string and
 * wants an object at the root.
 */
#include "serialize/json_reader.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "serialize/json_value.h"
#include "serialize/json_writer.h"

namespace experimentation {
namespace ordwin {
namespace serialize {
namespace {

// The limit tests compare these messages letter by letter, so they must change together with the
// reader's wording.
const char kDepthMessage[] = "The number of nested objects has exceeded the limit.";
const char kListMessage[] = "The number of objects in the array has exceeded the limit.";

struct Outcome {
    bool accepted = false;
    JsonValue value;
    ReadError error;
};

Outcome Read(const std::string& text, std::uint32_t depthLimit = kDepthLimit,
             std::uint32_t listLimit = kNoListLimit) {
    std::istringstream stream(text);
    Outcome outcome;
    // A marker that shows whether the reader wrote a message: accepted texts must leave it,
    // refused ones must replace it.
    outcome.error.message = "untouched";
    EXPECT_NO_THROW(outcome.accepted = ReadJson(outcome.value, stream, outcome.error, depthLimit, listLimit));
    return outcome;
}

// Numbers print with six significant digits, so 123456789012 comes back as 1.23457e+11; tests that
// need the exact value call GetNumber instead.
std::string Written(const JsonValue& value) {
    std::string text;
    WriteJson(value, text, false);
    return text;
}

std::string Nested(char open, char close, int depth) {
    return std::string(depth, open) + std::string(depth, close);
}

TEST(JsonReaderTest, AcceptsAndBuildsTheTree) {
    struct Case {
        const char* text;
        const char* written;
    };
    // The two texts differ where reading or printing changes something. Members come out in key
    // order, and a repeated name keeps its last value, even one of another kind: [1,2] followed by
    // {} leaves {}. An escaped solidus loses its backslash. D834 and DD1E form a surrogate pair
    // and give one four-byte UTF-8 character, while the bytes FF and C3 pass through although they
    // are not valid UTF-8.
    const Case cases[] = {
        {"{}", "{}"},
        {"[]", "[]"},
        {" \t\r\n{ \"a\" : [ 1 , true , false , null , \"s\" , { } , [ ] ] } \n",
         "{\"a\":[1,true,false,null,\"s\",{},[]]}"},
        {"{\"b\":1,\"a\":2}", "{\"a\":2,\"b\":1}"},
        {"{\"b\":1,\"a\":2,\"b\":3}", "{\"a\":2,\"b\":3}"},
        {"{\"b\":[1,2],\"b\":{}}", "{\"b\":{}}"},
        {"{\"\":1,\"x\":2,\"\":3,\"y\":\"\"}", "{\"\":3,\"x\":2,\"y\":\"\"}"},
        {"{\"a\":{\"b\":[1,{\"c\":null}]},\"d\":[[[]]]}", "{\"a\":{\"b\":[1,{\"c\":null}]},\"d\":[[[]]]}"},
        {"[\"\\\"\\\\\\/\\b\\f\\n\\r\\t\"]", "[\"\\\"\\\\/\\b\\f\\n\\r\\t\"]"},
        {"[\"\\u00e9\\u20AC\\uD834\\uDD1E\"]", "[\"\xC3\xA9\xE2\x82\xAC\xF0\x9D\x84\x9E\"]"},
        {"[\"\xFF\xC3\"]", "[\"\xFF\xC3\"]"},
        // -0 is reported as the integer 0, -0.0 as a double.
        {"[-0,-0.0,0.5,1E+2,1e-2,-12.5e1,123456789012]", "[0,-0,0.5,100,0.01,-125,1.23457e+11]"},
        // Scalar roots become the root value itself.
        {"1", "1"},
        {" null ", "null"},
        {"\"x\"", "\"x\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome outcome = Read(c.text);
        ASSERT_TRUE(outcome.accepted) << outcome.error.message;
        EXPECT_EQ(Written(outcome.value), c.written);
        EXPECT_EQ(outcome.error.message, "untouched");
    }
}

TEST(JsonReaderTest, EscapedNulKeepsTheFullString) {
    const Outcome outcome = Read("{\"a\\u0000b\":\"c\\u0000d\"}");
    ASSERT_TRUE(outcome.accepted);
    const JsonObject& object = outcome.value.GetObject();
    ASSERT_EQ(object.size(), 1u);
    // The length is given because a string built from the bare literal would end at the NUL and
    // hold just a.
    EXPECT_EQ(object.begin()->first, std::string("a\0b", 3));
    EXPECT_EQ(object.begin()->second.GetString(), std::string("c\0d", 3));
}

TEST(JsonReaderTest, AMillionMembersInReverseOrderWithARepeatedName) {
    constexpr int kMembers = 1000000;
    std::string text = "{";
    // Names run from 1999999 down to 1000000, the reverse of key order. Each has seven digits, so
    // byte order equals numeric order.
    for (int member = kMembers; member-- > 0;)
        text += "\"" + std::to_string(kMembers + member) + "\":" + std::to_string(member) + ",";
    // Repeats the name written just before it, whose value was 0. The object must keep a million
    // members, not one more, and this one must hold -1.
    text += "\"" + std::to_string(kMembers) + "\":-1}";
    const Outcome outcome = Read(text);
    ASSERT_TRUE(outcome.accepted) << outcome.error.message;
    const JsonObject& object = outcome.value.GetObject();
    ASSERT_EQ(object.size(), static_cast<std::size_t>(kMembers));
    EXPECT_EQ(object.begin()->first, std::to_string(kMembers));
    EXPECT_EQ(object.begin()->second.GetNumber(), -1);
    EXPECT_EQ(RequireMember(object, std::to_string(2 * kMembers - 1)).GetNumber(), kMembers - 1);
    EXPECT_EQ(RequireMember(object, std::to_string(kMembers + 12345)).GetNumber(), 12345);
}

// Each level holds its nested object first and then enough members for its own to move in memory
// more than once while the tree is built, so a dangling reference into it would show.
TEST(JsonReaderTest, NestedObjectsWithMembersAfterTheirChild) {
    constexpr int kDepth = 300;
    constexpr int kMembersAfter = 40;
    // Names descend from m49 to m10, while the lambda below lists them ascending, as the tree
    // prints them. Starting at 10 gives each name two digits, so byte order follows the numbers,
    // and child sorts before them.
    const auto after = [](int level) {
        std::string members;
        for (int member = kMembersAfter; member-- > 0;)
            members += ",\"m" + std::to_string(10 + member) + "\":" + std::to_string(level);
        return members;
    };
    const auto written = [](int level) {
        std::string members;
        for (int member = 0; member < kMembersAfter; ++member)
            members += ",\"m" + std::to_string(10 + member) + "\":" + std::to_string(level);
        return members;
    };
    std::string text;
    std::string expected;
    for (int level = 0; level < kDepth; ++level) {
        text += "{\"child\":";
        expected += "{\"child\":";
    }
    text += "{}";
    expected += "{}";
    for (int level = kDepth; level-- > 0;) {
        text += after(level) + "}";
        expected += written(level) + "}";
    }
    const Outcome outcome = Read(text);
    ASSERT_TRUE(outcome.accepted) << outcome.error.message;
    EXPECT_EQ(Written(outcome.value), expected);
}

// A refused text leaves what was built as a tree whose objects are in key order, so that lookups
// in it still work.
TEST(JsonReaderTest, ARefusedTextLeavesItsObjectsInKeyOrder) {
    struct Case {
        const char* text;
        std::uint32_t depthLimit;
        const char* written;
    };
    // The first text simply ends after a comma. In the second, a limit of 2 allows three levels:
    // the two objects and the outer array of e. The next bracket opens a fourth level and is
    // refused, yet its empty array is already in the tree, so e prints as [[]].
    const Case cases[] = {
        {"{\"b\":1,\"a\":{\"d\":1,\"c\":2,\"d\":3,", kDepthLimit, "{\"a\":{\"c\":2,\"d\":3},\"b\":1}"},
        {"{\"b\":1,\"a\":{\"d\":1,\"c\":2,\"d\":3,\"e\":[[", 2,
         "{\"a\":{\"c\":2,\"d\":3,\"e\":[[]]},\"b\":1}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome outcome = Read(c.text, c.depthLimit);
        EXPECT_FALSE(outcome.accepted);
        EXPECT_EQ(Written(outcome.value), c.written);
        const JsonValue* inner = FindMember(outcome.value.GetObject(), "a");
        ASSERT_NE(inner, nullptr);
        EXPECT_EQ(RequireMember(inner->GetObject(), "c").GetNumber(), 2);
    }
}

// The reader names a member before its value comes: a text that stops in between leaves no member
// of that name, however the name was read (straight from the text, or with an escape).
TEST(JsonReaderTest, ANameWhoseValueNeverCameNamesNoMember) {
    struct Case {
        const char* text;
        const char* written;
    };
    // The first three texts stop after the colon, before it, and after a name spelled with an
    // escape for the letter a. In the fourth, b stays as an empty object because its own value had
    // begun. The last is malformed rather than cut short: d is dropped and c is kept.
    const Case cases[] = {
        {"{\"b\":1,\"a\":", "{\"b\":1}"},
        {"{\"b\":1,\"a\"", "{\"b\":1}"},
        {"{\"b\":1,\"\\u0061\":", "{\"b\":1}"},
        {"{\"b\":{\"c\":", "{\"b\":{}}"},
        {"{\"b\":[{\"c\":2,\"d\":}]}", "{\"b\":[{\"c\":2}]}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome outcome = Read(c.text);
        EXPECT_FALSE(outcome.accepted);
        EXPECT_EQ(Written(outcome.value), c.written);
    }
}

TEST(JsonReaderTest, EveryNumberFormIsADouble) {
    struct Case {
        const char* text;
        double expected;
    };
    // The comparison below is exact, so each text must give the same double as its literal.
    // 18446744073709551615 has no exact double; text and literal both round to 2^64.
    const Case cases[] = {
        {"5", 5},
        {"5.0", 5},
        {"-5", -5},
        {"4294967295", 4294967295.0},
        {"-9223372036854775808", -9223372036854775808.0},
        {"18446744073709551615", 18446744073709551615.0},
        {"9007199254740993", 9007199254740992.0},  // 2^53 + 1, rounded to nearest
        {"2.5e-3", 0.0025},
        {"1e-400", 0},  // underflow is accepted as 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Outcome outcome = Read(c.text);
        ASSERT_TRUE(outcome.accepted) << outcome.error.message;
        EXPECT_EQ(outcome.value.GetNumber(), c.expected);
    }
}

TEST(JsonReaderTest, RefusesMalformedTextWithoutThrowing) {
    // Among these are a raw tab inside a string, half of a surrogate pair and a leading byte order
    // mark. A number too large for a double is refused, so 1e400 fails although 1e-400 is accepted
    // as 0.
    const char* const cases[] = {
        "",
        "   \n\t",
        "{",
        "[1,]",
        "[1 2]",
        "[1]]",
        "{\"a\"}",
        "{\"a\":1,}",
        "{a:1}",
        "{'a':1}",
        "{} x",
        "\"abc",
        "{\"a\":\"abc",
        "[\"\\",
        "[\"\t\"]",
        "[\"\\x\"]",
        "[\"\\u12\"]",
        "[\"\\uD834\"]",
        "nul",
        "True",
        "01",
        "1.",
        ".5",
        "+1",
        "[NaN]",
        "[Infinity]",
        "1e400",
        "[-1e400]",
        "\xEF\xBB\xBF{}",
    };
    for (const char* text : cases) {
        SCOPED_TRACE(text);
        const Outcome outcome = Read(text);
        EXPECT_FALSE(outcome.accepted);
        EXPECT_NE(outcome.error.message, "untouched");
        EXPECT_FALSE(outcome.error.message.empty());
    }
}

TEST(JsonReaderTest, DepthLimitAllowsOneLevelMoreThanItsValue) {
    for (const char* brackets : {"[]", "{}"}) {
        SCOPED_TRACE(brackets);
        // Builds depth levels, the innermost being the empty pair: for objects, nest(3) gives
        // {"a":{"a":{}}}, two members around the last {}.
        const auto nest = [&](int depth) {
            if (brackets[0] == '[') return Nested('[', ']', depth);
            std::string text;
            for (int level = 1; level < depth; ++level)
                text += "{\"a\":";
            return text + "{}" + std::string(depth - 1, '}');
        };
        // Under a limit of 500, 501 levels pass and the 502nd is refused.
        EXPECT_TRUE(Read(nest(501), 500).accepted);
        const Outcome refused = Read(nest(502), 500);
        EXPECT_FALSE(refused.accepted);
        EXPECT_EQ(refused.error.message, kDepthMessage);
    }
    EXPECT_TRUE(Read("[[1]]", 1).accepted);
    EXPECT_EQ(Read("[[[1]]]", 1).error.message, kDepthMessage);
    // Objects and arrays share one count: array, object and inner array make three levels, one
    // more than a limit of 1 allows.
    EXPECT_EQ(Read("[{\"a\":[1]}]", 1).error.message, kDepthMessage);
#if !defined(__EMSCRIPTEN__)
    // No limit recurses as deep as the text goes, past the stack a WebAssembly engine gives.
    EXPECT_TRUE(Read(Nested('[', ']', 5000), 0).accepted);
#endif
}

TEST(JsonReaderTest, ListLimitAllowsOneElementMoreThanItsValue) {
    EXPECT_TRUE(Read("[1,2,3]", kDepthLimit, 2).accepted);
    const Outcome refused = Read("[1,2,3,4]", kDepthLimit, 2);
    EXPECT_FALSE(refused.accepted);
    EXPECT_EQ(refused.error.message, kListMessage);
    // Each array is counted on its own, and objects are not lists.
    EXPECT_TRUE(Read("[[1,2,3],[4,5,6],{\"a\":1,\"b\":2,\"c\":3,\"d\":4}]", kDepthLimit, 2).accepted);
    // Empty arrays count as elements too, so the outer array has four and is refused inside its
    // object.
    EXPECT_EQ(Read("{\"a\":[[],[],[],[]]}", kDepthLimit, 2).error.message, kListMessage);
    std::string longList = "[0";
    for (int element = 1; element < 10000; ++element)
        longList += ",0";
    EXPECT_TRUE(Read(longList + "]").accepted);
}

TEST(JsonReaderTest, ValueIsResetBeforeReading) {
    for (const char* text : {"", "[1", "7"}) {
        SCOPED_TRACE(text);
        std::istringstream stream(text);
        JsonValue value(JsonObject{{"old", JsonValue(true)}});
        ReadError error;
        const bool accepted = ReadJson(value, stream, error, kDepthLimit, kNoListLimit);
        EXPECT_NE(value.GetType(), Object);
        // Only the last text is complete. For the empty one, text[0] is the terminating NUL, so
        // the index stays valid.
        EXPECT_EQ(accepted, text[0] == '7');
    }
}

TEST(JsonReaderTest, ReadsFromTheStreamsCurrentPosition) {
    std::istringstream stream("skipped{\"a\":1}");
    stream.seekg(7);
    JsonValue value;
    ReadError error;
    ASSERT_TRUE(ReadJson(value, stream, error, kDepthLimit, kNoListLimit)) << error.message;
    EXPECT_EQ(Written(value), "{\"a\":1}");
    // The reader has to look past the closing brace to see that nothing follows, which takes the
    // stream to its end.
    EXPECT_TRUE(stream.eof());
}

TEST(JsonReaderTest, FailurePositionIsWhereTheStreamStopped) {
    std::istringstream stream("skipped[1,x]");
    stream.seekg(7);
    JsonValue value;
    ReadError error;
    ASSERT_FALSE(ReadJson(value, stream, error, kDepthLimit, kNoListLimit));
    // Positions count from the start of the stream, not from where reading began: x has offset 10,
    // after seven skipped characters and the three before it.
    EXPECT_EQ(error.position, std::streampos(10));
    // A limit is raised just after the bracket that exceeded it was taken.
    EXPECT_EQ(Read("[[[1]]]", 1).error.position, std::streampos(3));
    // The 4 has offset 7, so the reader had already taken it when it refused the list.
    EXPECT_EQ(Read("[1,2,3,4]", kDepthLimit, 2).error.position, std::streampos(8));
}

TEST(JsonReaderTest, AStreamAtItsEndOrFailedReadsAsEmpty) {
    std::istringstream exhausted("{}");
    exhausted.ignore(2);
    // Ignoring exactly two characters does not set eofbit yet; peek finds nothing left and sets
    // it.
    exhausted.peek();
    ASSERT_TRUE(exhausted.eof());
    std::istringstream failed("{}");
    failed.setstate(std::ios_base::failbit);
    for (std::istringstream* stream : {&exhausted, &failed}) {
        JsonValue value;
        ReadError error;
        EXPECT_FALSE(ReadJson(value, *stream, error, kDepthLimit, kNoListLimit));
        EXPECT_FALSE(error.message.empty());
    }
    failed.clear();
    EXPECT_EQ(failed.get(), '{');  // nothing was consumed from the failed stream
}

TEST(ReadJsonObjectTest, AcceptsOnlyAnObject) {
    struct Case {
        const char* text;
        bool accepted;
    };
    const Case cases[] = {
        {"{\"a\":[1]}", true}, {" {} ", true}, {"[]", false}, {"1", false},    {"\"x\"", false},
        {"null", false},       {"", false},    {"{", false},  {"{}{}", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        JsonValue value;
        EXPECT_EQ(ReadJsonObject(c.text, value), c.accepted);
    }
    JsonValue value;
    EXPECT_FALSE(ReadJsonObject(nullptr, value));
    // The object itself is one level, so 500 arrays inside it make 501 and pass, while 501 make
    // 502 and fail.
    EXPECT_TRUE(ReadJsonObject(("{\"a\":" + Nested('[', ']', 500) + "}").c_str(), value));
    EXPECT_FALSE(ReadJsonObject(("{\"a\":" + Nested('[', ']', 501) + "}").c_str(), value));
}

}  // namespace
}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
