#include "engine/state_machine.h"

#include <algorithm>
#include <cstring>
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
    // Room first, so that nothing can fail once the map has changed.
    ordered_.reserve(ordered_.size() + 1);
    FSMStateMachine* const registered = machine.get();
    const auto [entry, inserted] = machines_.insert_or_assign(smid, std::move(machine));
    const auto position = std::lower_bound(
        ordered_.begin(), ordered_.end(), smid,
        [](const OrderedMachine& ordered, const std::string& key) { return *ordered.smid < key; });
    if (inserted) {
        Refresh(*ordered_.insert(position, OrderedMachine{&entry->first, registered, nullptr, 0, 0, false}));
    } else {
        position->machine = registered;
        Refresh(*position);
    }
    return true;
}

namespace {

std::uint64_t HeadOf(const char* text, std::size_t size) noexcept {
    std::uint64_t head = 0;
    std::memcpy(&head, text, size < sizeof head ? size : sizeof head);
    return head;
}

}  // namespace

void StateMachineRegistry::Refresh(OrderedMachine& ordered) noexcept {
    const FSMStateMachine& machine = *ordered.machine;
    // Between two contexts a registered machine always stands on one of its expected contexts.
    const std::string& awaited = machine.GetStates()[machine.GetCurrent()].Context;
    ordered.awaited = awaited.data();
    ordered.awaitedSize = awaited.size();
    ordered.awaitedHead = HeadOf(awaited.data(), awaited.size());
    ordered.resetsOnMismatch = machine.GetSmType() == 0 && machine.GetCurrent() != 0;
}

std::string StateMachineRegistry::ApplyContext(const std::string& context) {
    const std::uint64_t head = HeadOf(context.data(), context.size());
    for (OrderedMachine& ordered : ordered_) {
        // The head settles it for a context of up to eight bytes; only a longer one that agrees
        // in length and head is compared in the machine.
        const bool awaited = ordered.awaitedSize == context.size() && ordered.awaitedHead == head &&
                             (context.size() <= sizeof head ||
                              std::memcmp(ordered.awaited + sizeof head, context.data() + sizeof head,
                                          context.size() - sizeof head) == 0);
        // Process would change nothing and the machine would not end.
        if (!awaited && !ordered.resetsOnMismatch) continue;
        FSMStateMachine& machine = *ordered.machine;
        machine.Process(context);
        if (machine.IsEnded()) {
            // Reset at once, so that no machine waits on its final state between two contexts;
            // the machines after it never see this context.
            machine.Reset();
            Refresh(ordered);
            return *ordered.smid;
        }
        Refresh(ordered);
    }
    return std::string();
}

const FSMStateMachine* StateMachineRegistry::Find(const std::string& smid) const {
    const auto it = machines_.find(smid);
    return it != machines_.end() ? it->second.get() : nullptr;
}

}  // namespace experimentation
