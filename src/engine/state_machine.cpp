#include "engine/state_machine.h"

#include <utility>

#include <boost/make_shared.hpp>

#include "serialize/number_conversion.h"

namespace experimentation {

using ordwin::serialize::FindMember;
using ordwin::serialize::JsonArray;

void FSMStateMachine::Build(const JsonValue& definition) {
    States.clear();
    Current = States.size();
    SmType = 0;
    if (definition.GetType() != ordwin::serialize::Object) return;
    const ordwin::serialize::JsonObject& members = definition.GetObject();

    if (const JsonValue* smType = FindMember(members, "SM_Type")) {
        // Any kind but a number, Null included, throws here and leaves the machine without states.
        SmType = ordwin::serialize::SaturatingInt32(smType->GetNumber());
    }

    const JsonValue* age = FindMember(members, "AGE");
    if (age == nullptr || age->GetType() != ordwin::serialize::Array) return;
    const JsonArray& contexts = age->GetArray();
    // Built aside: a failing allocation must not leave a sequence without its final state.
    std::vector<FsmState> states;
    states.reserve(contexts.size() + 1);
    for (const JsonValue& context : contexts) {
        if (context.GetType() != ordwin::serialize::String) continue;
        states.push_back(FsmState{context.GetString(), states.empty() ? FirstState : MiddleState});
    }
    if (states.empty()) return;
    states.push_back(FsmState{std::string(), FinalState});
    States.swap(states);
    Current = 0;
}

bool FSMStateMachine::Process(const std::string& context) {
    // Called for every machine on every context change: compares in place and never allocates.
    if (Current >= States.size()) return false;
    if (context == States[Current].Context) {
        ++Current;
        return true;
    }
    // The context that broke the sequence is not tried against the first state again.
    if (SmType == 0) Current = 0;
    return false;
}

bool FSMStateMachine::IsEnded() const {
    return Current < States.size() && States[Current].Kind == FinalState;
}

bool StateMachineRegistry::Register(const std::string& smid, const JsonValue& definition) {
    // One allocation for the machine and its count. A Build that throws drops the new machine
    // before the registry has been touched.
    boost::shared_ptr<FSMStateMachine> machine = boost::make_shared<FSMStateMachine>();
    machine->Build(definition);
    if (machine->IsEmpty()) return false;
    machines_.insert_or_assign(smid, std::move(machine));
    return true;
}

std::string StateMachineRegistry::ApplyContext(const std::string& context) {
    for (const auto& [smid, machine] : machines_) {
        machine->Process(context);
        if (machine->IsEnded()) {
            // Reset at once, so that no machine waits on its final state between two contexts;
            // the machines after it never see this context.
            machine->Reset();
            return smid;
        }
    }
    return std::string();
}

const FSMStateMachine* StateMachineRegistry::Find(const std::string& smid) const {
    const auto it = machines_.find(smid);
    return it != machines_.end() ? it->second.get() : nullptr;
}

}  // namespace experimentation
