/*
 * Pins the exact bytes the JSON writer produces, in compact and in indented form. MakeObject and
 * MakeArray build trees in place and Compact prints them. One test takes that output as the
 * reference for WriteStringMembers and StringPairWriter, which need no tree, and for
 * WriteJsonReplacing, which prints a tree with one element exchanged. Another switches the process
 * to a locale with a decimal comma while it writes.
 */
#include "serialize/json_writer.h"

#include <clocale>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include "serialize/json_value.h"
#include "support/decimal_comma_locale.h"

namespace experimentation {
namespace ordwin {
namespace serialize {
namespace {

// Members may be listed in any order, since the object sorts them: b before a still prints a
// first.
JsonValue MakeObject(std::initializer_list<JsonObject::value_type> members) {
    return JsonValue(JsonObject(members));
}

JsonValue MakeArray(std::initializer_list<JsonValue> elements) {
    // GetArray throws on another kind, so the value has to start as an array.
    JsonValue array(Array);
    array.GetArray() = elements;
    return array;
}

std::string Compact(const JsonValue& value) {
    // Old content that the writer must replace rather than append to.
    std::string text = "previous content";
    WriteJson(value, text, false);
    return text;
}

TEST(JsonWriterTest, CompactFormIsExact) {
    const double kInfinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        JsonValue value;
        std::string expected;
    };
    // Numbers get six significant digits in the style of printf's %g: 1234567 prints as
    // 1.23457e+06, which reads back as 1234570, and the exponent form starts at 1000000 and below
    // 0.0001. Infinities and NaN become null because JSON has no form for them. In strings the
    // quote, the backslash and bytes below 0x20 are escaped; the solidus, 0x7F and high bytes stay
    // as they are.
    const Case cases[] = {
        {"null root", JsonValue(), "null"},
        {"string root", JsonValue("x"), "\"x\""},
        {"number root", JsonValue(3.0), "3"},
        {"booleans", MakeArray({JsonValue(true), JsonValue(false)}), "[true,false]"},
        {"empty containers", MakeArray({JsonValue(Object), JsonValue(Array)}), "[{},[]]"},
        {"empty object root", JsonValue(Object), "{}"},
        {"empty array root", JsonValue(Array), "[]"},
        {"the example", MakeObject({{"b", MakeArray({JsonValue(true), JsonValue()})}, {"a", JsonValue(1.0)}}),
         "{\"a\":1,\"b\":[true,null]}"},
        {"keys in byte order",
         MakeObject({{"a", JsonValue(1.0)}, {"B", JsonValue(2.0)}, {"", JsonValue(3.0)}}),
         "{\"\":3,\"B\":2,\"a\":1}"},
        {"nested", MakeObject({{"o", MakeObject({{"k", MakeArray({JsonValue("v")})}})}}),
         "{\"o\":{\"k\":[\"v\"]}}"},
        {"quote backslash solidus tab 0x01", JsonValue("\"\\/\t\x01"), "\"\\\"\\\\/\\t\\u0001\""},
        {"short escapes", JsonValue("\b\f\n\r"), "\"\\b\\f\\n\\r\""},
        {"other control bytes in upper-case hex", JsonValue("\x0B\x1F"), "\"\\u000B\\u001F\""},
        {"NUL byte", JsonValue(std::string("a\0b", 3)), "\"a\\u0000b\""},
        {"0x7F and high bytes unchanged", JsonValue("\x7F\xC3\xA9\xC3\xFF"), "\"\x7F\xC3\xA9\xC3\xFF\""},
        {"escaped key", MakeObject({{"k\"\n", JsonValue()}}), "{\"k\\\"\\n\":null}"},
        {"100000", JsonValue(100000.0), "100000"},
        {"1000000", JsonValue(1000000.0), "1e+06"},
        {"1234567", JsonValue(1234567.0), "1.23457e+06"},
        {"0.0001", JsonValue(0.0001), "0.0001"},
        {"0.00001", JsonValue(0.00001), "1e-05"},
        {"1.5", JsonValue(1.5), "1.5"},
        {"2", JsonValue(2.0), "2"},
        {"0.5", JsonValue(0.5), "0.5"},
        {"-0", JsonValue(-0.0), "-0"},
        {"1e20", JsonValue(1e20), "1e+20"},
        {"-2.5e-300", JsonValue(-2.5e-300), "-2.5e-300"},
        {"largest double", JsonValue(std::numeric_limits<double>::max()), "1.79769e+308"},
        {"non-finite numbers as null",
         MakeArray({JsonValue(std::numeric_limits<double>::quiet_NaN()), JsonValue(kInfinity),
                    JsonValue(-kInfinity)}),
         "[null,null,null]"},
        {"non-finite root", JsonValue(kInfinity), "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Compact(c.value), c.expected);
    }
}

// A host may set a C locale whose decimal point is a comma; the numbers must stay JSON.
// The two ways of writing without a tree, or without changing it, give the tree writer's bytes.
TEST(JsonWriterTest, StringMembersAndReplacementsWriteWhatTheTreeWouldGive) {
    const std::string texts[] = {"",
                                 "plain",
                                 "quote \" and backslash \\",
                                 std::string("nul\0in", 6),
                                 "\x01\x1f control",
                                 "\xc3\xa9 and \xff not UTF-8",
                                 "</script>"};
    // Tries all 49 pairs of the seven texts, including each text paired with itself.
    for (const std::string& first : texts) {
        for (const std::string& second : texts) {
            SCOPED_TRACE(first + "|" + second);
            std::string direct = "previous content";
            WriteStringMembers({{"href", first}, {"refKey", second}}, direct);
            // The members are listed in reverse here, yet the tree prints href first, the order in
            // which the direct writer was given them.
            EXPECT_EQ(direct,
                      Compact(MakeObject({{"refKey", JsonValue(second)}, {"href", JsonValue(first)}})));
            std::string paired = "previous content, longer than any payload of these texts";
            // The second text is fixed when the writer is built; only the first is handed to
            // Write.
            StringPairWriter("href", "refKey", second).Write(first, paired);
            EXPECT_EQ(paired, direct) << "the pair writer gives the same bytes";

            JsonValue tree =
                MakeObject({{"a", MakeArray({JsonValue(1.0), JsonValue(first)})}, {"b", JsonValue(true)}});
            const std::string before = Compact(tree);
            // The element to exchange is named by its address, so this has to refer into tree
            // itself, not to a copy.
            const JsonValue& replaced = tree.GetObject().at("a").GetArray()[1];
            std::string written = "previous content";
            WriteJsonReplacing(tree, &replaced, second, written);
            EXPECT_EQ(Compact(tree), before) << "the tree is left as it was";
            JsonValue changed = tree;
            changed.GetObject().at("a").GetArray()[1].SetString(second);
            EXPECT_EQ(written, Compact(changed));
            // With nullptr nothing is exchanged, and the result of the previous call must be
            // overwritten.
            WriteJsonReplacing(tree, nullptr, second, written);
            EXPECT_EQ(written, before);
        }
    }
}

TEST(JsonWriterTest, NumbersIgnoreTheHostsDecimalComma) {
    experimentation::testing::DecimalCommaLocale locale;
    ASSERT_TRUE(locale.Available()) << locale.WhyNot();
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, locale.Name().c_str()), nullptr);
    std::string text;
    JsonObject object;
    object["n"] = JsonValue(1.5);
    object["e"] = JsonValue(2.5e-7);
    WriteJson(JsonValue(object), text, false);
    // The locale belongs to the whole process, so it is put back before the check and before other
    // tests run.
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_EQ(text, "{\"e\":2.5e-07,\"n\":1.5}");
}

TEST(JsonWriterTest, IndentedFormUsesFourSpaces) {
    const JsonValue value = MakeObject(
        {{"a", JsonValue(1.5)}, {"b", MakeArray({JsonValue(true), JsonValue(), JsonValue(Object)})}});
    std::string text = "previous content";
    WriteJson(value, text, true);
    // Each level adds four spaces, so the elements of b stand at eight. The empty object stays on
    // one line, and no line break ends the text.
    EXPECT_EQ(text,
              "{\n"
              "    \"a\": 1.5,\n"
              "    \"b\": [\n"
              "        true,\n"
              "        null,\n"
              "        {}\n"
              "    ]\n"
              "}");
}

}  // namespace
}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
