// FSMStateMachine: a fixed sequence of expected host contexts; StateMachineRegistry: the machines
// of all experiences, offered each context in byte order of their SMID.
#ifndef EXPERIMENTATION_ENGINE_STATE_MACHINE_H
#define EXPERIMENTATION_ENGINE_STATE_MACHINE_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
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
    // Replaces the states with contexts, in order, and the final state; no states when contexts
    // is empty.
    void Build(std::int32_t smType, std::vector<std::string> contexts);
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
    StateMachineRegistry();
    ~StateMachineRegistry();
    StateMachineRegistry(const StateMachineRegistry&) = delete;
    StateMachineRegistry& operator=(const StateMachineRegistry&) = delete;

    // Builds a machine from the definition and stores it under smid when it has states, replacing
    // any earlier one; a definition without states leaves an earlier machine in place. When Build
    // throws, or memory runs out, the exception passes through and the registry is unchanged.
    // O(log n) comparisons of SMIDs and a shift within one chunk of the walk, whatever the number
    // of machines or of their contexts: the walk takes the machine in at its place at once.
    bool Register(const std::string& smid, const JsonValue& definition);
    // The same for a machine of smType awaiting contexts, in order.
    bool Register(const std::string& smid, std::int32_t smType, std::vector<std::string> contexts);
    // Offers the context to the machines in ascending SMID order and stops at the first that ends:
    // that machine is reset and a copy of its SMID returned. Empty when none ended. The walk
    // allocates nothing; only the copy of an SMID too long for the string's own buffer does.
    std::string ApplyContext(const std::string& context);

    // Read-only views, for diagnostics. Find: nullptr when smid has no machine. ForEach: visit(smid,
    // machine) for every machine, in SMID order. Both first copy the walk's progress into the
    // machines, so the machines they show are current (one operation at a time, as everywhere).
    const FSMStateMachine* Find(const std::string& smid) const;
    template <typename Visit>
    void ForEach(Visit&& visit) const {
        CopyProgressToMachines();
        for (const auto& entry : machines_)
            visit(entry.first, *entry.second.machine);
    }

private:
    // What one expected context looks like to the walk. A context of up to eight bytes is its
    // bytes, so that equal words settle it; a longer one is a hash of all its bytes, which settles
    // a mismatch whatever the contexts' names share, and a match is then confirmed on the text.
    struct ContextKey {
        std::uint64_t word;     // the bytes, zero-padded, or the hash of a longer context
        std::uint32_t size;     // the length, saturated
        std::uint32_t isFinal;  // the final state, after the last expected context
    };
    // A machine as the walk sees it, side by side with the others in SMID order: every context
    // change reads each machine's cursor, 24 bytes, front to back; an advancing machine also reads
    // its key after the one it stood on. The machine itself, wherever its experience was
    // allocated, is not visited; its Current is brought up to date only when someone looks at it.
    struct Cursor {
        std::uint64_t awaitedWord;  // the key of the state it stands on, copied
        std::uint32_t awaitedSize;
        std::uint32_t stepAndReset;  // the index of that state, and kResetsOnMismatch
        const ContextKey* keys;      // the machine's keys, one per state
    };
    // Set in stepAndReset for SmType 0, whose machine any other context sends back to its first
    // state: a cursor that stands past its first state and resets is then one above this bit.
    static constexpr std::uint32_t kResetsOnMismatch = 0x80000000u;
    // Each cursor's SMID and machine, at the same index of its chunk.
    struct Home {
        const std::string* smid;  // the key of its entry in machines_, which never moves
        FSMStateMachine* machine;
    };
    // The walk is cut into chunks of up to kChunkSize machines, in SMID order within and across
    // them, so that a new machine shifts at most one chunk, and a full chunk is split in two.
    // Beside the cursors lie the keys of their machines' first kNearSteps states, step by step
    // (near[step][index]), which an advancing or resetting machine reads from the chunk it is
    // walked in, front to back with the cursors, rather than from wherever its own keys were
    // allocated.
    static constexpr std::uint32_t kChunkSize = 256;
    static constexpr std::uint32_t kNearSteps = 4;
    struct Chunk {
        std::uint32_t count = 0;
        Cursor cursors[kChunkSize];
        Home homes[kChunkSize];
        ContextKey near[kNearSteps][kChunkSize];
    };
    struct Entry {
        boost::shared_ptr<FSMStateMachine> machine;
        std::vector<ContextKey> keys;  // the walk's view of the machine's states
    };
    using Machines = std::map<std::string, Entry>;
    // Where smid stands in the walk, or would go: a chunk and an index in it.
    struct Place {
        std::size_t chunk;
        std::uint32_t index;
    };

    static std::vector<ContextKey> KeysOf(const FSMStateMachine& machine);
    // Stores the machine under smid, replacing any earlier one. REQUIRES: it has states.
    void Store(const std::string& smid, boost::shared_ptr<FSMStateMachine> machine);
    Place Locate(const std::string& smid) const;
    // Makes room at place for one more machine, splitting a full chunk; place follows the split.
    void MakeRoom(Place& place);
    // The key of the state step of the machine at index of chunk.
    static const ContextKey& KeyAt(const Chunk& chunk, std::uint32_t index, std::uint32_t step) noexcept {
        return step < kNearSteps ? chunk.near[step][index] : chunk.cursors[index].keys[step];
    }
    static void PointAt(Cursor& cursor, const ContextKey& key, std::uint32_t step) noexcept;
    // Moves the machines of chunk from index on by one place, or from another chunk's places.
    static void MoveMachines(const Chunk& from, std::uint32_t first, std::uint32_t last, Chunk& to,
                             std::uint32_t at) noexcept;
    void CopyProgressToMachines() const noexcept;

    Machines machines_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    // The cursors have moved on since the machines' Current was last brought up to date.
    mutable bool machinesBehind_ = false;
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_ENGINE_STATE_MACHINE_H
