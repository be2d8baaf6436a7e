/*
 * Checks that a JsonValue holds one kind at a time, refuses typed access to a different kind by
 * throwing MismatchedType, and copies its subtree in full. ExpectMismatch checks one refused
 * access, and ExpectOnlyOwnAccessorWorks applies it across the accessors of a value. Further tests
 * cover the byte order of object keys, NUL bytes in strings and member lookup, and the last one
 * checks how SaturatingInt32 turns a double into a 32-bit integer.
 */
#include "serialize/json_value.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "serialize/number_conversion.h"

namespace experimentation {
namespace ordwin {
namespace serialize {
namespace {

// The two literals join into one line, so the space that ends the first is part of the message.
const char kMismatchMessage[] =
    "Require failure: The invoked JsonValue method assumes a value type does not match the object's "
    "actual type";

// Runs access, which must throw MismatchedType with the library's message.
void ExpectMismatch(const std::function<void()>& access) {
    // ADD_FAILURE records a failure without throwing, for an access that returned normally; an
    // exception of another type passes through this handler to the caller.
    try {
        access();
        ADD_FAILURE() << "no MismatchedType";
    } catch (const MismatchedType& mismatch) {
        EXPECT_STREQ(mismatch.what(), kMismatchMessage);
    }
}

// Every typed accessor except the one for value's own kind throws, and leaves value as it was.
void ExpectOnlyOwnAccessorWorks(JsonValue& value) {
    const ValueType kind = value.GetType();
    // Through this reference the calls pick the const overloads, which must refuse in the same
    // way. A null value matches none of the kinds tested below, so all eight accesses must throw
    // for it.
    const JsonValue& constant = value;
    if (kind != Object) ExpectMismatch([&] { value.GetObject(); });
    if (kind != Object) ExpectMismatch([&] { constant.GetObject(); });
    if (kind != Array) ExpectMismatch([&] { value.GetArray(); });
    if (kind != Array) ExpectMismatch([&] { constant.GetArray(); });
    if (kind != String) ExpectMismatch([&] { value.GetString(); });
    if (kind != String) ExpectMismatch([&] { constant.GetString(); });
    if (kind != Number) ExpectMismatch([&] { value.GetNumber(); });
    if (kind != Boolean) ExpectMismatch([&] { value.GetBool(); });
    EXPECT_EQ(value.GetType(), kind);
}

TEST(JsonValueTest, DefaultValueIsNullAndRefusesEveryTypedAccess) {
    JsonValue value;
    EXPECT_EQ(value.GetType(), Null);
    ExpectOnlyOwnAccessorWorks(value);
}

TEST(JsonValueTest, AccessorsNeverConvertBetweenKinds) {
    JsonValue digits("12");
    JsonValue number(12.0);
    JsonValue flag(true);
    JsonValue object(Object);
    JsonValue array(Array);
    // Pointers make the checks run on the values themselves, so the reads after the loop show that
    // refused accesses left the content alone.
    for (JsonValue* value : {&digits, &number, &flag, &object, &array}) {
        SCOPED_TRACE(value->GetType());
        ExpectOnlyOwnAccessorWorks(*value);
    }
    EXPECT_EQ(digits.GetString(), "12");
    EXPECT_EQ(number.GetNumber(), 12.0);
}

TEST(JsonValueTest, ConstructorFromAKindGivesItsEmptyContent) {
    EXPECT_TRUE(JsonValue(Object).GetObject().empty());
    EXPECT_TRUE(JsonValue(Array).GetArray().empty());
    EXPECT_EQ(JsonValue(String).GetString(), "");
    const double zero = JsonValue(Number).GetNumber();
    EXPECT_EQ(zero, 0.0);
    // 0.0 and -0.0 compare equal, so the sign needs its own check.
    EXPECT_FALSE(std::signbit(zero));
    EXPECT_FALSE(JsonValue(Boolean).GetBool());
    EXPECT_EQ(JsonValue(Null).GetType(), Null);
    EXPECT_EQ(JsonValue(static_cast<ValueType>(9)).GetType(), Null);
}

TEST(JsonValueTest, CopiesAreDeep) {
    JsonObject members;
    members["list"] = JsonValue(Array);
    members["list"].GetArray().push_back(JsonValue("kept"));
    const JsonValue source(members);

    JsonValue constructed(source);
    JsonValue assigned;
    assigned = source;
    for (JsonValue* copy : {&constructed, &assigned}) {
        // Changes the copy deep down, where a string becomes a number, and then at the top; with a
        // shared subtree the changes would show in source.
        copy->GetObject()["list"].GetArray()[0].SetNumber(1);
        copy->GetObject()["added"] = JsonValue(true);
    }
    ASSERT_EQ(source.GetObject().size(), 1u);
    EXPECT_EQ(RequireMember(source.GetObject(), "list").GetArray()[0].GetString(), "kept");
}

TEST(JsonValueTest, AssignmentFromItselfOrItsOwnSubtreeKeepsTheSource) {
    JsonValue value(Array);
    value.GetArray().push_back(JsonValue("first"));
    JsonValue& same = value;
    value = same;
    ASSERT_EQ(value.GetArray().size(), 1u);
    EXPECT_EQ(value.GetArray()[0].GetString(), "first");

    // The source lies inside the array that this assignment replaces, so it has to be taken over
    // before the old content is destroyed.
    value = value.GetArray()[0];
    EXPECT_EQ(value.GetString(), "first");
    value.SetString(value.GetString());
    EXPECT_EQ(value.GetString(), "first");
}

TEST(JsonValueTest, SettersReplaceKindAndContent) {
    JsonValue value(Object);
    value.GetObject()["a"] = JsonValue(1.0);
    value.SetNumber(2);
    EXPECT_EQ(value.GetNumber(), 2);
    value.SetBool(true);
    EXPECT_TRUE(value.GetBool());
    value.SetString("text");
    EXPECT_EQ(value.GetString(), "text");
    value.SetArray(JsonArray(2));
    EXPECT_EQ(value.GetArray().size(), 2u);
    value.SetObject(JsonObject{{"b", JsonValue(false)}});
    EXPECT_EQ(value.GetObject().count("b"), 1u);
    value.SetNull();
    EXPECT_EQ(value.GetType(), Null);
}

TEST(JsonValueTest, ObjectKeysIterateInUnsignedByteOrder) {
    JsonObject object;
    for (const char* key : {"b", "a", "\xC3", "ab", "B", ""})
        object[key] = JsonValue();
    std::vector<std::string> keys;
    for (const auto& member : object)
        keys.push_back(member.first);
    // As unsigned bytes, B is 0x42, a is 0x61 and C3 is the highest, so it comes last; as a signed
    // char it would be negative and come before B.
    EXPECT_EQ(keys, (std::vector<std::string>{"", "B", "a", "ab", "b", "\xC3"}));
}

TEST(JsonValueTest, StringsKeepNulBytesThroughCopyAndAssignment) {
    const std::string bytes("a\0b", 3);
    const JsonValue source(bytes);
    JsonValue copy(source);
    JsonValue assigned;
    assigned = source;
    JsonValue set;
    set.SetString(bytes);
    // The list type is spelled out because the addresses have two types, const JsonValue* for
    // source and JsonValue* for the others, so none could be deduced.
    for (const JsonValue* value : std::initializer_list<const JsonValue*>{&source, &copy, &assigned, &set})
        EXPECT_EQ(value->GetString(), bytes);
}

TEST(JsonValueTest, SwapExchangesKindAndContent) {
    JsonValue object(JsonObject{{"a", JsonValue("x")}});
    JsonValue number(7.5);
    object.Swap(number);
    EXPECT_EQ(object.GetNumber(), 7.5);
    EXPECT_EQ(RequireMember(number.GetObject(), "a").GetString(), "x");
}

TEST(JsonValueTest, MemberLookup) {
    const JsonObject object{{"a", JsonValue(1.0)}};
    // Comparing addresses shows that the lookup returns the member inside the object, not a copy.
    EXPECT_EQ(FindMember(object, "a"), &object.at("a"));
    EXPECT_EQ(FindMember(object, "b"), nullptr);
    EXPECT_EQ(&RequireMember(object, "a"), &object.at("a"));
    try {
        RequireMember(object, "b");
        ADD_FAILURE() << "no std::out_of_range";
    } catch (const std::out_of_range& missing) {
        EXPECT_STREQ(missing.what(), "invalid map<K, T> key");
    }
}

TEST(SaturatingInt32Test, TruncatesTowardZeroAndSaturates) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    struct Case {
        double number;
        std::int32_t expected;
    };
    // The fraction is dropped, so -2147483647.9 becomes -2147483647 and -2147483648.9 becomes the
    // minimum itself. Beyond the range a plain cast would be undefined in C++; here 2147483648.0
    // and infinity must give the maximum, and NaN gives 0.
    const Case cases[] = {
        {0, 0},
        {2.9, 2},
        {-2.9, -2},
        {-0.5, 0},
        {2147483646.5, 2147483646},
        {2147483647.0, kMax},
        {2147483647.9, kMax},
        {2147483648.0, kMax},
        {-2147483647.9, -2147483647},
        {-2147483648.0, kMin},
        {-2147483648.9, kMin},
        {1e20, kMax},
        {-1e20, kMin},
        {std::numeric_limits<double>::infinity(), kMax},
        {-std::numeric_limits<double>::infinity(), kMin},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(SaturatingInt32(c.number), c.expected);
    }
}

}  // namespace
}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
