// FSMStateMachine: a fixed sequence of expected host contexts; StateMachineRegistry: the machines
// of all experiences, offered each context in byte order of their SMID.
#ifndef EXPERIMENTATION_ENGINE_STATE_MACHINE_H
#define EXPERIMENTATION_ENGINE_STATE_MACHINE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "serialize/json_value.h"

namespace experimentation {

using ordwin::serialize::JsonValue;

// The life of an experience
// -------------------------
// A machine built from "AGE" = [c1, c2, ..., cn] (its string elements, n >= 1) has one state per
// expected context, S1 .. Sn, and the final state F. Build puts it on S1; a definition without a
// string in "AGE" gives a machine without states, which Register never stores.
//
//              c1             c2                          cn
//   Build --> [S1] -------> [S2] -------> ... -------> [Sn] -------> (F)
//              ^  |           |                          |             |
//              |  | other     | other                    | other       |
//              +--+-----------+--------------------------+             |
//              |     SmType 0 only; with any other SmType,             |
//              |     another context leaves the machine where it is    |
//              |                                                       |
//              +------------ back at once, by ApplyContext ------------+
//
//   from        offered context   SmType   to
//   Si (i < n)  ci                any      Si+1
//   Sn          cn                any      F, and at once S1: ApplyContext returns the SMID
//   Si          anything else     0        S1 (the context is not tried against c1 again)
//   Si          anything else     not 0    Si
//
// ApplyContext offers each context to the machines in byte order of their SMID and stops at the
// first that reaches F, so at most one experience ends per context, and no machine waits on F
// between two calls. The machines after it do not see that context at all.
//
// Whether an ended experience may complete is its record's validity (ExperienceRegistry::IsValid),
// tested in this order:
//   1. Invalidated (InvalidateInSession, a stored invalidation, an earlier limit)   -> not valid
//   2. IsExpired: Expiry well formed and the UTC clock in or past the ten-second
//      interval that holds it (the first 18 characters compared)                    -> not valid
//   3. IsCountLimitReached, only while count limits are enforced:
//        PerSessionCount != -1 and PerSessionCount <= InSessionCount       -> Invalidated, not valid
//        TotalLimitChecked already set this session                        -> valid
//        TotalSessionsCount != -1 and TotalSessionsCount <= ExpSessionCount -> Invalidated, not valid
//        otherwise                                                         -> TotalLimitChecked, valid
//   4. otherwise                                                                    -> valid
// A limit below -1 always holds, so it never lets the experience complete. A record created by
// its first use has both limits 0, so with limits enforced it is exhausted at its first check.
// A completion (IncrementCounts) counts a session when it is the first of the session; only
// SetCounters clears Invalidated and TotalLimitChecked again.

enum FsmStateKind : std::int32_t { FirstState = 1, MiddleState = 2, FinalState = 128 };

struct FsmState {
    std::string Context;  // empty for the final state
    std::int32_t Kind = FirstState;
};

class FSMStateMachine {
public:
    // Replaces the states from {"SM_Type": number, "AGE": [strings]}. Throws MismatchedType when
    // "SM_Type" is present but not a number; the machine then has no states.
    void Build(const JsonValue& definition);
    // Whether Build found no expected context; such a machine never advances.
    bool IsEmpty() const { return States.empty(); }
    // The context that ends the machine (its last expected one); nullptr for a machine without
    // states.
    const std::string* LastContext() const {
        return States.size() >= 2 ? &States[States.size() - 2].Context : nullptr;
    }
    // Whether the machine awaits its last context now: offered it, it ends.
    bool AwaitsLastContext() const { return !States.empty() && Current + 2 == States.size(); }
    const std::vector<FsmState>& GetStates() const { return States; }
    // The index in GetStates() of the state awaited next; GetStates().size() when there is none.
    std::size_t GetCurrent() const { return Current; }
    std::int32_t GetSmType() const { return SmType; }

private:
    // The registry's walk keeps a registered machine's progress and writes it back into Current.
    friend class StateMachineRegistry;

    std::vector<FsmState> States;
    std::size_t Current = 0;
    std::int32_t SmType = 0;
};

class StateMachineRegistry {
public:
    // Builds a machine from the definition and stores it under smid when it has states, replacing
    // any earlier one; a definition without states leaves an earlier machine in place. When Build
    // throws, the exception passes through and the registry is unchanged. O(log n): the walk that
    // ApplyContext makes is brought up to date by its next call.
    bool Register(const std::string& smid, const JsonValue& definition);
    // Offers the context to the machines in ascending SMID order and stops at the first that ends:
    // that machine is reset and its SMID returned. Empty when none ended. After registrations it
    // first merges the new machines into its walk; std::bad_alloc then leaves every machine as it
    // was.
    std::string ApplyContext(const std::string& context);

    // Read-only views, for diagnostics. Find: nullptr when smid has no machine. ForEach: visit(smid,
    // machine) for every machine, in SMID order. Both first copy the walk's progress into the
    // machines, so the machines they show are current (one operation at a time, as everywhere).
    const FSMStateMachine* Find(const std::string& smid) const;
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        CopyProgressToMachines();
        for (const auto& entry : machines_)
            visit(entry.first, *entry.second);
    }

private:
    using Machines = std::map<std::string, boost::shared_ptr<FSMStateMachine>>;

    // What one expected context looks like to the walk: its length and first eight bytes, which
    // settle a comparison without a visit to the text for every context of up to eight bytes.
    struct ContextKey {
        std::uint64_t head;     // the first eight bytes, zero-padded
        std::uint32_t size;     // the length, saturated: a longer text is compared whole
        std::uint32_t isFinal;  // the final state, after the last expected context
    };
    // A machine as the walk sees it, side by side with the others in SMID order: every context
    // change reads each machine's cursor, and an advancing machine the key after it, from two
    // arrays read front to back. The machine itself, wherever its experience was allocated, is
    // not visited; its Current is brought up to date only when someone looks at it.
    struct Cursor {
        std::uint64_t awaitedHead;  // the key of the state it stands on, copied
        std::uint32_t awaitedSize;
        std::uint32_t step;     // the index of that state among the machine's own
        std::uint32_t first;    // the index of the machine's first key in keys_
        bool resetsOnMismatch;  // SmType 0: any other context sends it back to its first state
    };
    // Each cursor's machine and SMID, at the same index.
    struct Home {
        const std::string* smid;  // the key of its entry in machines_, which never moves
        FSMStateMachine* machine;
    };

    // Rebuilds the walk: the machines registered since the last one merged, in SMID order, into
    // what the walk already holds. Builds aside and swaps in.
    void MergeRegistered();
    // Appends machine's keys and cursor to the arrays, standing on step.
    static void AppendMachine(const std::string& smid, FSMStateMachine& machine, std::size_t step,
                              std::vector<Cursor>& cursors, std::vector<Home>& homes,
                              std::vector<ContextKey>& keys, std::vector<const std::string*>& texts);
    void PointAt(Cursor& cursor, std::uint32_t step) const noexcept;
    void CopyProgressToMachines() const noexcept;

    Machines machines_;
    // The walk: valid for the machines registered before the last merge. Registrations since then
    // wait in registered_, and a machine that one of them replaced is left out of the merge.
    std::vector<Cursor> cursors_;
    std::vector<Home> homes_;
    std::vector<ContextKey> keys_;
    std::vector<const std::string*> keyTexts_;  // each key's context, for the longer comparisons
    std::vector<Machines::iterator> registered_;
    // The cursors have moved on since the machines' Current was last brought up to date.
    mutable bool machinesBehind_ = false;
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_ENGINE_STATE_MACHINE_H
