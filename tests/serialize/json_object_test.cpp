/*
 * Checks JsonObject as a map from string keys to JsonValue whose members iterate in byte order of
 * their keys, however the object was filled. MembersOf reads an object back as key and number
 * pairs, so that a test can compare order, keys and values with one expected vector. Unordered
 * makes the input for AssignUnordered, the bulk builder, which sorts a list and settles its
 * repeated keys. The later tests cover single operations: lookups that leave the object unchanged,
 * indexing, insertion against assignment, and erasing.
 */
#include "serialize/json_object.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "serialize/json_value.h"

namespace experimentation {
namespace ordwin {
namespace serialize {
namespace {

using Member = std::pair<std::string, double>;

// The object's members as key and number, in iteration order.
std::vector<Member> MembersOf(const JsonObject& object) {
    // Reads a number from every member, so it suits only objects whose values are all numbers.
    std::vector<Member> members;
    for (const auto& member : object)
        members.emplace_back(member.first, member.second.GetNumber());
    return members;
}

// Keeps the given order and any repeated keys, since sorting and dropping repeats is the builder's
// work. Callers hold the result in a named vector because AssignUnordered changes the list it is
// given.
JsonObject::Members Unordered(const std::vector<Member>& members) {
    JsonObject::Members built;
    for (const Member& member : members)
        built.emplace_back(member.first, JsonValue(member.second));
    return built;
}

TEST(JsonObjectTest, KeysIterateInByteOrderWhateverTheInsertion) {
    // Bytes compare as unsigned values: "B" (0x42) comes before "a" (0x61), a prefix before its
    // extension, and "\xC3" (195) after "b" (98). A signed comparison would put "\xC3" ahead of
    // "B".
    const std::vector<Member> expected = {{"", 6}, {"B", 5}, {"a", 2}, {"ab", 4}, {"b", 1}, {"\xC3", 3}};
    // Each number is the key's place in this list, counted from 1, so a value that ends up under
    // the wrong key shows as well as a wrong order.
    const std::vector<Member> documentOrder = {{"b", 1}, {"a", 2}, {"\xC3", 3}, {"ab", 4}, {"B", 5}, {"", 6}};
    struct Case {
        const char* name;
        std::function<JsonObject()> build;
    };
    const Case cases[] = {
        {"operator[]",
         [&] {
             JsonObject object;
             for (const Member& member : documentOrder)
                 object[member.first] = JsonValue(member.second);
             return object;
         }},
        {"insert",
         [&] {
             JsonObject object;
             for (const Member& member : documentOrder)
                 EXPECT_TRUE(object.insert({member.first, JsonValue(member.second)}).second);
             return object;
         }},
        {"emplace and try_emplace",
         [&] {
             JsonObject object;
             for (std::size_t i = 0; i < documentOrder.size(); ++i) {
                 const Member& member = documentOrder[i];
                 // Even places go through emplace with a finished JsonValue, odd ones through
                 // try_emplace, which is given the bare number. Both fill the same object, so each
                 // must find the right place among members the other added.
                 const bool inserted = i % 2 == 0
                                           ? object.emplace(member.first, JsonValue(member.second)).second
                                           : object.try_emplace(member.first, member.second).second;
                 EXPECT_TRUE(inserted);
             }
             return object;
         }},
        {"insert_or_assign",
         [&] {
             JsonObject object;
             for (const Member& member : documentOrder)
                 EXPECT_TRUE(object.insert_or_assign(member.first, JsonValue(member.second)).second);
             return object;
         }},
        {"initializer list",
         [] {
             return JsonObject{{"b", JsonValue(1.0)},  {"a", JsonValue(2.0)}, {"\xC3", JsonValue(3.0)},
                               {"ab", JsonValue(4.0)}, {"B", JsonValue(5.0)}, {"", JsonValue(6.0)}};
         }},
        {"builder",
         [&] {
             JsonObject object;
             JsonObject::Members members = Unordered(documentOrder);
             object.AssignUnordered(members);
             return object;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const JsonObject object = c.build();
        EXPECT_EQ(MembersOf(object), expected);
        // Iteration shows the order; looking up each key also shows that the search agrees with
        // that order, the empty key and the non-ASCII one included.
        for (const Member& member : expected)
            EXPECT_EQ(object.at(member.first).GetNumber(), member.second) << member.first;
    }
}

// Long keys that share their first bytes, with bytes of 0 and of 0x80 and more, in any order: the
// builder orders them as std::string's operator< does, by either of its sorts, and finds each.
TEST(JsonObjectTest, LongKeysSharingTheirBeginningsOrderAsStringsDo) {
    // An array of single characters has no terminator, so sizeof gives 6 choices. The zero byte is
    // one of them: a comparison that stopped at it, as C strings do, would confuse different keys.
    const char alphabet[] = {'a', 'b', '\0', '\x7f', '\x80', '\xff'};
    // A fixed seed gives the same keys on every run, so a failure can be repeated.
    std::uint32_t seed = 11;
    auto next = [&seed](std::uint32_t bound) {
        // Unsigned arithmetic wraps at 32 bits. The low 8 bits are dropped because they repeat
        // with short periods in such a generator. From seed 11 the first step gives 1032213998,
        // shifted 4032085, and modulo 12 that is 1: the first key gets one extra byte.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % bound;
    };
    for (std::size_t count : {50, 600}) {
        SCOPED_TRACE(count);
        std::vector<Member> documentOrder;
        for (std::size_t i = 0; i < count; ++i) {
            // Zero to 11 bytes follow the shared beginning, so keys can repeat or be prefixes of
            // one another. The value is the index, which tells which occurrence was kept.
            std::string key = "settings/privacy/";
            for (std::uint32_t length = next(12); length > 0; --length)
                key += alphabet[next(sizeof alphabet)];
            documentOrder.emplace_back(key, static_cast<double>(i));
        }
        // The expected result is worked out without JsonObject: a plain search keeps one entry per
        // key and overwrites its number, so the last value wins.
        std::vector<Member> expected;
        for (const Member& member : documentOrder) {
            auto place = std::find_if(expected.begin(), expected.end(),
                                      [&member](const Member& kept) { return kept.first == member.first; });
            if (place != expected.end())
                place->second = member.second;
            else
                expected.push_back(member);
        }
        // Pairs compare by key first, and the keys are unique by now, so the numbers never decide
        // the order.
        std::sort(expected.begin(), expected.end());
        JsonObject object;
        JsonObject::Members members = Unordered(documentOrder);
        object.AssignUnordered(members);
        EXPECT_EQ(MembersOf(object), expected);
        for (const Member& member : expected)
            EXPECT_EQ(object.at(member.first).GetNumber(), member.second);
        // Without its final slash this is a proper prefix of every key, and must not count as a
        // match.
        EXPECT_EQ(object.count("settings/privacy"), 0u);
    }
}

TEST(JsonObjectTest, BuilderKeepsTheLastValueOfARepeatedKeyAtItsPlace) {
    struct Case {
        const char* name;
        std::vector<Member> documentOrder;
        std::vector<Member> expected;
    };
    std::vector<Case> cases = {
        {"empty", {}, {}},
        {"in order", {{"a", 1}, {"b", 2}}, {{"a", 1}, {"b", 2}}},
        {"repeated after others", {{"b", 1}, {"a", 2}, {"b", 3}}, {{"a", 2}, {"b", 3}}},
        {"three times", {{"x", 1}, {"x", 2}, {"a", 0}, {"x", 3}}, {{"a", 0}, {"x", 3}}},
        {"empty key twice", {{"", 1}, {"x", 2}, {"", 3}}, {{"", 3}, {"x", 2}}},
        {"a prefix and its extension", {{"ab", 1}, {"a", 2}, {"ab", 3}, {"a", 4}}, {{"a", 4}, {"ab", 3}}},
    };
    // Descending keys, each twice: at the longest sorted by pointer, past it, and past the longest
    // that is copied.
    for (const std::size_t count : {16, 40, 5000}) {
        Case large{"large", {}, {}};
        // Testing before decrementing lets the unsigned index run from count - 1 down to 0 and
        // stop without wrapping. Adding 100000 keeps six digits in every key, so byte order equals
        // number order; bare numbers would put "k10" before "k9".
        for (std::size_t i = count; i-- > 0;)
            large.documentOrder.emplace_back("k" + std::to_string(100000 + i), static_cast<double>(i));
        // The second pass repeats every key in ascending order with the number negated, so
        // "k100003" must end with -3, not 3. The lists reach 32, 80 and 10000 members.
        for (std::size_t i = 0; i < count; ++i) {
            const std::string key = "k" + std::to_string(100000 + i);
            large.documentOrder.emplace_back(key, -static_cast<double>(i));
            large.expected.emplace_back(key, -static_cast<double>(i));
        }
        cases.push_back(large);
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + std::to_string(c.documentOrder.size()));
        // The builder replaces what the object held: "old" must be gone afterwards, even when the
        // new list is empty.
        JsonObject object{{"old", JsonValue(9.0)}};
        JsonObject::Members members = Unordered(c.documentOrder);
        object.AssignUnordered(members);
        EXPECT_EQ(MembersOf(object), c.expected);
        EXPECT_TRUE(members.empty());
        for (const Member& member : c.expected)
            EXPECT_EQ(object.at(member.first).GetNumber(), member.second) << member.first;
    }
}

TEST(JsonObjectTest, LookupsNeverInsert) {
    JsonObject object{{"a", JsonValue(1.0)}, {"c", JsonValue(3.0)}};
    const JsonObject& constant = object;
    // The absent keys fall before the first member, between the two, and after the last ("cc"), so
    // a search that stops at the nearest member must still compare the key.
    for (const char* absent : {"", "b", "A", "cc", "ab"}) {
        SCOPED_TRACE(absent);
        EXPECT_EQ(object.find(absent), object.end());
        EXPECT_EQ(constant.find(absent), constant.end());
        EXPECT_EQ(constant.count(absent), 0u);
        EXPECT_THROW(object.at(absent), std::out_of_range);
        EXPECT_THROW(constant.at(absent), std::out_of_range);
        EXPECT_EQ(FindMember(constant, absent), nullptr);
        EXPECT_THROW(RequireMember(constant, absent), std::out_of_range);
    }
    EXPECT_EQ(MembersOf(object), (std::vector<Member>{{"a", 1}, {"c", 3}}));
    EXPECT_EQ(constant.count("c"), 1u);
    EXPECT_EQ(constant.find("c")->second.GetNumber(), 3);
    // Equal addresses show that RequireMember returns the stored value itself, not a copy.
    EXPECT_EQ(&RequireMember(constant, "a"), &constant.at("a"));
}

TEST(JsonObjectTest, IndexingInsertsNullOnlyForAnAbsentKey) {
    JsonObject object{{"a", JsonValue(1.0)}, {"c", JsonValue(3.0)}};
    EXPECT_EQ(object["b"].GetType(), Null);
    EXPECT_EQ(object["a"].GetNumber(), 1);
    std::string key = "d";
    // Passes the key as an rvalue, and the insertion must still land in order; key is not read
    // again.
    object[std::move(key)] = JsonValue(4.0);
    ASSERT_EQ(object.size(), 4u);
    // Collects the keys alone, because MembersOf would ask the null under "b" for a number.
    std::vector<std::string> keys;
    for (const auto& member : object)
        keys.push_back(member.first);
    EXPECT_EQ(keys, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(object.at("d").GetNumber(), 4);
}

TEST(JsonObjectTest, InsertionLeavesAPresentMemberAndAssignmentReplacesIt) {
    JsonObject object{{"a", JsonValue(1.0)}, {"a", JsonValue(2.0)}};  // the first is kept, as in std::map
    EXPECT_EQ(object.at("a").GetNumber(), 1);

    // A refused insertion returns false with an iterator to the member already there, which still
    // holds 1.
    const auto inserted = object.insert({"a", JsonValue(5.0)});
    EXPECT_FALSE(inserted.second);
    EXPECT_EQ(inserted.first->second.GetNumber(), 1);
    EXPECT_FALSE(object.emplace("a", JsonValue(5.0)).second);
    EXPECT_FALSE(object.try_emplace("a", 5.0).second);
    EXPECT_EQ(object.at("a").GetNumber(), 1);

    // Here false means that an existing member was assigned, not that nothing changed.
    const auto assigned = object.insert_or_assign("a", JsonValue(6.0));
    EXPECT_FALSE(assigned.second);
    EXPECT_EQ(assigned.first->second.GetNumber(), 6);
    EXPECT_EQ(object.size(), 1u);
}

TEST(JsonObjectTest, EraseRemovesOnlyTheNamedMember) {
    JsonObject object{{"a", JsonValue(1.0)}, {"b", JsonValue(2.0)}, {"c", JsonValue(3.0)}};
    EXPECT_EQ(object.erase("x"), 0u);
    EXPECT_EQ(object.erase("b"), 1u);
    // Erasing through an iterator returns the one after it; "b" is already gone, so that is "c".
    const auto after = object.erase(object.find("a"));
    EXPECT_EQ(after->first, "c");
    EXPECT_EQ(MembersOf(object), (std::vector<Member>{{"c", 3}}));
    object.clear();
    EXPECT_TRUE(object.empty());
}

}  // namespace
}  // namespace serialize
}  // namespace ordwin
}  // namespace experimentation
