/*
 * Checks machines built from the "AGE" list of a definition and the registry that offers them
 * contexts. Build turns the strings of the list into states and adds a final one; ApplyContext
 * walks the machines in SMID order, moves each on, back or not at all, and stops at the first to
 * reach its final state, returning that SMID or an empty string. The ended machine is back on its
 * first state at once. Short sequences with written-out results cover single rules, and
 * ModelMachine restates the rules for comparison over thousands of generated steps.
 */
#include "engine/state_machine.h"

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace experimentation {
namespace {

using ordwin::serialize::JsonArray;
using ordwin::serialize::JsonObject;
using ordwin::serialize::MismatchedType;

JsonValue ArrayOf(const JsonArray& elements) {
    JsonValue array(ordwin::serialize::Array);
    array.SetArray(elements);
    return array;
}

// {"SM_Type": smType, "AGE": age}, leaving out a member given as nullopt.
JsonValue Definition(std::optional<JsonValue> smType, std::optional<JsonValue> age) {
    JsonObject members;
    if (smType) members["SM_Type"] = *smType;
    if (age) members["AGE"] = *age;
    return JsonValue(members);
}

// For a numeric type and a proper list; tests that need a member absent or of a wrong type use the
// overload above.
JsonValue Definition(double smType, const JsonArray& age) {
    return Definition(JsonValue(smType), ArrayOf(age));
}

// The rule of one machine, stated as plainly as it can be: the oracle that the registry's walk is
// held against. Offered a context, the machine advances when it is the awaited one; otherwise an
// SmType 0 machine goes back to its first state and any other stays.
class ModelMachine {
public:
    // The states come from the same Build that the registry's machines use, so the model checks
    // the walk and not the building. The definition must hold at least one context, because Ends
    // reads the current state without looking at the size.
    explicit ModelMachine(const JsonValue& definition) { built_.Build(definition); }
    // Offers one context; true when the machine reached its final state, where it is put back on
    // its first one.
    bool Ends(const std::string& context) {
        // Between calls current_ never rests on the final state, since reaching it sets 0 below.
        // So there is always a next state to step to, and the final state's empty Context is never
        // compared with an empty context.
        const std::vector<FsmState>& states = built_.GetStates();
        if (context == states[current_].Context) {
            ++current_;
        } else if (built_.GetSmType() == 0) {
            // The interrupting context is not offered again after the reset: with "AGE" = [a, b],
            // a second a leaves the machine on state 0, although it would match there.
            current_ = 0;
        }
        if (states[current_].Kind != FinalState) return false;
        current_ = 0;
        return true;
    }
    std::size_t Current() const { return current_; }

private:
    FSMStateMachine built_;
    std::size_t current_ = 0;
};

TEST(FSMStateMachine, SequencesUnderEachSmType) {
    struct Case {
        const char* name;
        double smType;
        std::vector<std::string> contexts;
        std::vector<std::string> endedAtEach;  // what ApplyContext returns for each context
        // An ended machine shows 0 just as a reset one does; the SMID in endedAtEach tells the two
        // apart.
        std::vector<std::size_t> currentAfterEach;
    };
    const Case cases[] = {
        {"type 0: an interruption resets", 0, {"a", "x", "b"}, {"", "", ""}, {1, 0, 0}},
        {"type 0: the whole sequence ends it", 0, {"a", "b"}, {"", "m"}, {1, 0}},
        {"type 0: a repeated first context resets without advancing",
         0,
         {"a", "a", "b"},
         {"", "", ""},
         {1, 0, 0}},
        {"type 1: an interruption is ignored", 1, {"a", "x", "b"}, {"", "", "m"}, {1, 1, 0}},
        {"type 1: the whole sequence ends it", 1, {"a", "b"}, {"", "m"}, {1, 0}},
        {"type 1: a repeated first context is ignored", 1, {"a", "a", "b"}, {"", "", "m"}, {1, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StateMachineRegistry registry;
        ASSERT_TRUE(registry.Register("m", Definition(c.smType, {"a", "b"})));
        for (std::size_t i = 0; i < c.contexts.size(); ++i) {
            EXPECT_EQ(registry.ApplyContext(c.contexts[i]), c.endedAtEach[i]) << "context " << i;
            EXPECT_EQ(registry.Find("m")->GetCurrent(), c.currentAfterEach[i]) << "context " << i;
        }
    }
}

TEST(FSMStateMachine, BuildNumbersTheStates) {
    FSMStateMachine machine;
    // The number and the null are skipped and take no index: a, b and c become states 0 to 2, and
    // the added final state makes four.
    machine.Build(Definition(0, {1.0, "a", JsonValue(), "b", "c"}));
    const std::vector<FsmState>& states = machine.GetStates();
    ASSERT_EQ(states.size(), 4u);
    EXPECT_EQ(states[0].Context, "a");
    EXPECT_EQ(states[0].Kind, FirstState);
    EXPECT_EQ(states[1].Context, "b");
    EXPECT_EQ(states[1].Kind, MiddleState);
    EXPECT_EQ(states[2].Kind, MiddleState);
    EXPECT_EQ(states[3].Context, "");
    EXPECT_EQ(states[3].Kind, FinalState);
    EXPECT_EQ(machine.GetCurrent(), 0u);

    machine.Build(JsonValue("not an object"));
    EXPECT_TRUE(machine.IsEmpty()) << "a new Build replaces the states";
}

TEST(FSMStateMachine, SmTypeIsTruncatedTowardZeroAndSaturated) {
    struct Case {
        const char* name;
        std::optional<JsonValue> smType;
        std::int32_t expected;
    };
    // Dropping the fraction turns -0.5 into 0, the type that resets, and -2.9 into -2. Converting
    // 1e20 directly to a 32-bit integer would be undefined behaviour, so the nearest end of the
    // range is expected.
    const Case cases[] = {
        {"2.9", JsonValue(2.9), 2},
        {"-0.5", JsonValue(-0.5), 0},
        {"-2.9", JsonValue(-2.9), -2},
        {"1e20", JsonValue(1e20), std::numeric_limits<std::int32_t>::max()},
        {"-1e20", JsonValue(-1e20), std::numeric_limits<std::int32_t>::min()},
        {"absent", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FSMStateMachine machine;
        machine.Build(Definition(c.smType, ArrayOf({"a"})));
        EXPECT_EQ(machine.GetSmType(), c.expected);
    }
}

TEST(FSMStateMachine, ContextsAreComparedByBytesIncludingTheEmptyOne) {
    StateMachineRegistry registry;
    // The empty string is an ordinary context, but also what ApplyContext returns when nothing
    // ends, so progress has to be read from GetCurrent.
    ASSERT_TRUE(registry.Register("m", Definition(0, {"", "b"})));
    EXPECT_EQ(registry.ApplyContext("b"), "");
    EXPECT_EQ(registry.Find("m")->GetCurrent(), 0u);
    EXPECT_EQ(registry.ApplyContext(""), "");
    EXPECT_EQ(registry.Find("m")->GetCurrent(), 1u);
    // The mismatch sends this SmType 0 machine back to its first state, which is why the empty
    // context must be offered once more before b can end it.
    EXPECT_EQ(registry.ApplyContext("B"), "") << "comparison is case-sensitive";
    EXPECT_EQ(registry.ApplyContext(""), "");
    EXPECT_EQ(registry.ApplyContext("b"), "m");
}

// A fixture whose registry already runs one machine, one step into "AGE" = [a, b].
class StateMachineRegistryWithMachine : public ::testing::Test {
protected:
    StateMachineRegistryWithMachine() {
        registry_.Register("m", Definition(0, {"a", "b"}));
        registry_.ApplyContext("a");
    }

    // The earlier machine is still stored and still one step in: it ends on b.
    void ExpectEarlierMachineKeepsRunning() {
        const FSMStateMachine* machine = registry_.Find("m");
        ASSERT_NE(machine, nullptr);
        EXPECT_EQ(machine->GetStates().size(), 3u);
        // Ending on b proves the progress as well: a machine back on its first state awaits a and
        // would answer with an empty string. The call uses that progress up, so it belongs at the
        // end of a test.
        EXPECT_EQ(registry_.ApplyContext("b"), "m");
    }

    StateMachineRegistry registry_;
};

TEST_F(StateMachineRegistryWithMachine, DefinitionWithoutStatesIsNotRegistered) {
    struct Case {
        const char* name;
        JsonValue definition;
    };
    // Only a string directly inside an "AGE" array makes a state: a nested array is not searched,
    // and a bare string is not taken for a list of one.
    const Case cases[] = {
        {"AGE absent", Definition(JsonValue(0.0), std::nullopt)},
        {"AGE empty", Definition(0, {})},
        {"AGE without a string", Definition(0, {1.0, JsonValue(), ArrayOf({"a"})})},
        {"AGE a string", Definition(JsonValue(0.0), JsonValue("a"))},
        {"not an object", JsonValue("a")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A known SMID and a new one are refused alike; the known one must also keep its earlier
        // machine, which the end of the test checks.
        EXPECT_FALSE(registry_.Register("m", c.definition));
        EXPECT_FALSE(registry_.Register("other", c.definition));
        EXPECT_EQ(registry_.Find("other"), nullptr);
    }
    ExpectEarlierMachineKeepsRunning();
}

TEST_F(StateMachineRegistryWithMachine, SmTypeThatIsNoNumberThrowsAndChangesNothing) {
    // A null "SM_Type" is present and therefore refused, while a missing one counts as 0.
    for (const JsonValue& smType : {JsonValue("1"), JsonValue()}) {
        SCOPED_TRACE(smType.GetType());
        // The exception has to leave Register before the stored machine is touched; clearing first
        // would lose the progress checked at the end.
        EXPECT_THROW(registry_.Register("m", Definition(smType, ArrayOf({"x"}))), MismatchedType);
        EXPECT_THROW(registry_.Register("other", Definition(smType, ArrayOf({"x"}))), MismatchedType);
        EXPECT_EQ(registry_.Find("other"), nullptr);
    }
    ExpectEarlierMachineKeepsRunning();
}

TEST_F(StateMachineRegistryWithMachine, NewDefinitionReplacesTheMachineAndItsProgress) {
    // The new list begins with b, the context the old machine awaits. Had that machine survived, b
    // would end it; had only its position survived, the new list would await c and b would send it
    // back to the start.
    EXPECT_TRUE(registry_.Register("m", Definition(0, {"b", "c"})));
    EXPECT_EQ(registry_.Find("m")->GetCurrent(), 0u);
    EXPECT_EQ(registry_.ApplyContext("b"), "");
    EXPECT_EQ(registry_.ApplyContext("c"), "m");
}

TEST(StateMachineRegistry, OneContextMachineEndsEveryTime) {
    StateMachineRegistry registry;
    ASSERT_TRUE(registry.Register("m", Definition(0, {"a"})));
    EXPECT_EQ(registry.ApplyContext("a"), "m");
    EXPECT_EQ(registry.ApplyContext("a"), "m");
    EXPECT_EQ(registry.Find("m")->GetCurrent(), 0u) << "the ended machine is reset at once";
}

TEST(StateMachineRegistry, OnlyTheSmallestSmidEndsOnASharedContext) {
    StateMachineRegistry registry;
    // "B" orders before "a" byte by byte.
    ASSERT_TRUE(registry.Register("a", Definition(0, {"w", "x"})));
    ASSERT_TRUE(registry.Register("B", Definition(0, {"x"})));
    // B awaits x and stays on its first state, while a moves on; from here both would end on x.
    EXPECT_EQ(registry.ApplyContext("w"), "");
    ASSERT_EQ(registry.Find("a")->GetCurrent(), 1u);

    // Ending puts B back on its first state, so the second round finds the same situation: B takes
    // x again and the walk stops before it reaches a.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(registry.ApplyContext("x"), "B");
        EXPECT_EQ(registry.Find("a")->GetCurrent(), 1u) << "the later machine did not see x";
    }
}

// Long contexts that agree in length and in their first bytes differ only further on; machines
// registered out of order are still offered each context in SMID order, and a replaced machine
// is offered what its new definition awaits.
TEST(StateMachineRegistry, LongContextsAreComparedWholeInSmidOrder) {
    StateMachineRegistry registry;
    // Both have 18 characters and differ only in the last, so a comparison by length or by prefix
    // would take one for the other.
    const std::string first = "settings/privacy/1";
    const std::string second = "settings/privacy/2";
    ASSERT_TRUE(registry.Register("c", Definition(1, {first, second})));
    ASSERT_TRUE(registry.Register("a", Definition(0, {second})));
    ASSERT_TRUE(registry.Register("b", Definition(0, {first, "x"})));
    // All three machines see this context: a awaits the other one and stays, b and c step to state
    // 1, and none ends.
    EXPECT_EQ(registry.ApplyContext(first), "");
    EXPECT_EQ(registry.Find("b")->GetCurrent(), 1u);
    EXPECT_EQ(registry.Find("c")->GetCurrent(), 1u);
    EXPECT_EQ(registry.ApplyContext(second), "a") << "a comes first and ends; b and c never see it";
    EXPECT_EQ(registry.Find("b")->GetCurrent(), 1u);
    EXPECT_EQ(registry.ApplyContext("settings/privacy/3"), "");
    EXPECT_EQ(registry.Find("b")->GetCurrent(), 0u) << "SmType 0 goes back to its first state";
    EXPECT_EQ(registry.Find("c")->GetCurrent(), 1u) << "any other SmType stays";
    ASSERT_TRUE(registry.Register("a", Definition(0, {"y"})));
    // The new a awaits y and b is back on its first state, so neither ends and the walk reaches c,
    // which was waiting for its second context.
    EXPECT_EQ(registry.ApplyContext(second), "c");
    EXPECT_EQ(registry.ApplyContext("y"), "a");
}

// The registry's walk against the rule itself: every context offered to model machines in SMID
// order, up to the first that ends. Machines come and are replaced in any order, between contexts
// or in runs, with short and long contexts that share their first bytes, their first sixteen and
// their length; machines of up to six contexts; with enough SMIDs that the walk's chunks fill and
// split.
TEST(StateMachineRegistry, TheWalkAgreesWithTheModelInSmidOrderAsMachinesComeAndGo) {
    const std::vector<std::string> contexts = {"a",
                                               "b",
                                               "",
                                               "12345678",
                                               "12345679",
                                               "longer-context-1",
                                               "longer-context-2",
                                               "feature-tour/step-0001",
                                               "feature-tour/step-0002",
                                               "feature-tour/step-0001/"};
    // With 40 SMIDs at most 40 registrations can be new and the rest replace a machine; with 3000
    // there is room for the registry to grow large. About a third of the 6000 steps register one.
    for (const std::uint32_t smids : {40u, 3000u}) {
        SCOPED_TRACE(smids);
        // The fixed seed repeats the same steps on each run, so a failing step can be found again
        // by its number.
        std::uint32_t seed = 7;
        // A linear congruential generator. Unsigned arithmetic wraps by definition, and the shift
        // drops the low bits, whose pattern repeats soonest. Results run from 0 to bound - 1, so
        // bound must not be 0.
        auto next = [&seed](std::uint32_t bound) {
            seed = seed * 1664525u + 1013904223u;
            return (seed >> 8) % bound;
        };
        StateMachineRegistry registry;
        std::map<std::string, ModelMachine> expected;
        for (int step = 0; step < 6000; ++step) {
            SCOPED_TRACE(step);
            if (next(3) == 0) {
                const std::string smid = "m" + std::to_string(next(smids));
                JsonArray age;
                for (std::uint32_t i = 0, n = 1 + next(6); i < n; ++i)
                    age.emplace_back(contexts[next(static_cast<std::uint32_t>(contexts.size()))]);
                const JsonValue definition = Definition(static_cast<double>(next(2)), age);
                ASSERT_TRUE(registry.Register(smid, definition));
                // A new model starts at state 0, as the replaced machine in the registry must.
                expected.insert_or_assign(smid, ModelMachine(definition));
                continue;
            }
            const std::string& context = contexts[next(static_cast<std::uint32_t>(contexts.size()))];
            std::string ended;
            // The map orders its keys by bytes, so m10 comes before m2, the order the registry has
            // to follow. Stopping at the first machine to end keeps the context from the later
            // models, just as the walk keeps it from later machines.
            for (auto& [smid, machine] : expected) {
                if (machine.Ends(context)) {
                    ended = smid;
                    break;
                }
            }
            // Fatal on purpose of the comparison: after one difference the two sides hold
            // different positions, and later steps would say nothing new.
            ASSERT_EQ(registry.ApplyContext(context), ended);
            // The returned SMID shows only machines that end, so positions are compared from time
            // to time to catch a machine that has drifted without ending.
            if (step % 97 == 0) {
                for (const auto& [smid, machine] : expected)
                    ASSERT_EQ(registry.Find(smid)->GetCurrent(), machine.Current()) << smid;
            }
        }
        std::vector<std::string> visited;
        // Each SMID must be visited once and in order, however often its machine was replaced.
        registry.ForEach([&](const std::string& smid, const FSMStateMachine&) { visited.push_back(smid); });
        std::vector<std::string> keys;
        for (const auto& entry : expected)
            keys.push_back(entry.first);
        EXPECT_EQ(visited, keys);
    }
}

TEST(StateMachineRegistry, FindCreatesNothing) {
    StateMachineRegistry registry;
    EXPECT_EQ(registry.Find("m"), nullptr);
    // With no machine to offer it to, a context ends nothing, and the walk must not add a record
    // either.
    EXPECT_EQ(registry.ApplyContext("a"), "");
    EXPECT_EQ(registry.Find("m"), nullptr);
}

}  // namespace
}  // namespace experimentation
