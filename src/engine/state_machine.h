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
    // Offers one context; true when the machine advanced.
    bool Process(const std::string& context);
    bool IsEnded() const;
    bool IsEmpty() const { return States.empty(); }
    void Reset() { Current = 0; }

    const std::vector<FsmState>& GetStates() const { return States; }
    // The index in GetStates() of the state awaited next; GetStates().size() when there is none.
    std::size_t GetCurrent() const { return Current; }
    std::int32_t GetSmType() const { return SmType; }

private:
    std::vector<FsmState> States;
    std::size_t Current = 0;
    std::int32_t SmType = 0;
};

class StateMachineRegistry {
public:
    // Builds a machine from the definition and stores it under smid when it has states, replacing
    // any earlier one; a definition without states leaves an earlier machine in place.
    bool Register(const std::string& smid, const JsonValue& definition);
    // Offers the context to the machines in ascending SMID order and stops at the first that ends:
    // that machine is reset and its SMID returned. Empty when none ended.
    std::string ApplyContext(const std::string& context);

    // Read-only view, for diagnostics; nullptr when smid has no machine.
    const FSMStateMachine* Find(const std::string& smid) const;

private:
    std::map<std::string, boost::shared_ptr<FSMStateMachine>> machines_;
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_ENGINE_STATE_MACHINE_H
