// DescribeExperience: a read-only account of what the library knows about an experience, for the
// people who ask why it did not show.
#include <map>
#include <string>
#include <utility>

#include "engine/experience_registry.h"
#include "engine/expiry.h"
#include "engine/state_machine.h"
#include "experimentation/ExperimentationSDK.h"
#include "protocol/response_keys.h"
#include "sdk/sdk_parts.h"
#include "serialize/json_writer.h"

namespace experimentation {

using ordwin::serialize::JsonArray;
using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using ordwin::serialize::ValueType;

namespace {

// For each context that ends a machine, the first machine, in SMID order, that it ends: the one that
// takes that context whenever it awaits it, since SetContext stops at the first machine that ends.
class LastContextOwners {
public:
    explicit LastContextOwners(const StateMachineRegistry& machines) {
        machines.ForEach([this](const std::string& smid, const FSMStateMachine& machine) {
            if (const std::string* last = machine.LastContext())
                owners_.emplace(*last, Owner{&smid, &machine});
        });
    }
    struct Owner {
        const std::string* smid;
        const FSMStateMachine* machine;
    };
    // The machine that sorts before smid and ends on the same context as machine; nullptr when none.
    const Owner* TakerOf(const std::string& smid, const FSMStateMachine& machine) const {
        const std::string* last = machine.LastContext();
        if (last == nullptr) return nullptr;
        const auto owner = owners_.find(*last);
        return owner != owners_.end() && *owner->second.smid < smid ? &owner->second : nullptr;
    }

private:
    std::map<std::string, Owner> owners_;
};

JsonValue DescribeMachine(const FSMStateMachine* machine, const LastContextOwners::Owner* taker) {
    if (machine == nullptr) return JsonValue();
    JsonArray contexts;
    for (const auto& state : machine->GetStates()) {
        if (state.Kind != FinalState) contexts.emplace_back(state.Context);
    }
    JsonObject description;
    description["contexts"].SetArray(std::move(contexts));
    description["next"] = JsonValue(static_cast<double>(machine->GetCurrent()));
    const auto& states = machine->GetStates();
    description["awaiting"] =
        machine->GetCurrent() < states.size() && states[machine->GetCurrent()].Kind != FinalState
            ? JsonValue(states[machine->GetCurrent()].Context)
            : JsonValue();
    description["SmType"] = JsonValue(static_cast<double>(machine->GetSmType()));
    description["lastContextTakenBy"] = taker != nullptr ? JsonValue(*taker->smid) : JsonValue();
    return JsonValue(std::move(description));
}

JsonValue Describe(const std::string& smid, bool known, const ExperienceRegistry& experiences,
                   const StateMachineRegistry& machines, const LastContextOwners& owners,
                   const DiagnosticsBook& book) {
    static const ExperienceNotes kNoNotes;
    const ExperienceRecord& record = experiences.RecordOrDefault(smid);
    const ExperienceNotes* noted = book.Find(smid);
    const ExperienceNotes& notes = noted != nullptr ? *noted : kNoNotes;

    JsonObject limits;
    for (const CountLimitField& limit : kCountLimitFields)
        limits[limit.key] = JsonValue(static_cast<double>(record.limits.*limit.field));
    limits["enforced"] = JsonValue(experiences.EnforceCountLimits());

    JsonObject counters;
    counters["ExpSessionCount"] = JsonValue(static_cast<double>(record.counters.ExpSessionCount));
    counters["InSessionCount"] = JsonValue(static_cast<double>(record.counters.InSessionCount));

    JsonObject expiry;
    expiry[keys::kExpiry] = JsonValue(record.limits.Expiry);
    expiry["wellFormed"] = JsonValue(IsWellFormedExpiry(record.limits.Expiry));
    expiry["passed"] = JsonValue(experiences.HasExpired(record.limits.Expiry));

    JsonObject invalidation;
    invalidation["active"] = JsonValue(record.counters.Invalidated);
    invalidation["inSession"] = JsonValue(notes.invalidatedInSession);
    invalidation["forGood"] = JsonValue(notes.invalidatedForGood);
    // The limit that holds now: the cause of an invalidation that neither host call made.
    const char* limit = experiences.ReachedCountLimit(smid);
    invalidation["limit"] = limit != nullptr ? JsonValue(limit) : JsonValue();

    const FSMStateMachine* machine = machines.Find(smid);
    const LastContextOwners::Owner* taker = machine != nullptr ? owners.TakerOf(smid, *machine) : nullptr;

    JsonObject verdict;
    const char* failedRule = experiences.FirstFailingRule(smid);
    const bool valid = failedRule == nullptr;
    // Valid, yet the context that would end it goes to the other machine, which awaits it now.
    if (valid && taker != nullptr && taker->machine->AwaitsLastContext()) failedRule = "lastContextTaken";
    verdict["valid"] = JsonValue(valid);
    verdict["failedRule"] = failedRule != nullptr ? JsonValue(failedRule) : JsonValue();

    JsonObject description;
    description["smid"] = JsonValue(smid);
    description["known"] = JsonValue(known);
    description["hasRecord"] = JsonValue(experiences.Find(smid) != nullptr);
    description["fromStore"] = JsonValue(notes.fromStore);
    description["stateMachine"] = DescribeMachine(machine, taker);
    description["limits"] = JsonValue(std::move(limits));
    description["counters"] = JsonValue(std::move(counters));
    description["expiry"] = JsonValue(std::move(expiry));
    description["invalidation"] = JsonValue(std::move(invalidation));
    description["withdrawn"] = JsonValue(book.IsWithdrawn(notes));
    description["lastRefusal"] = notes.lastRefusal.empty() ? JsonValue() : JsonValue(notes.lastRefusal);
    description["verdict"] = JsonValue(std::move(verdict));
    return JsonValue(std::move(description));
}

}  // namespace

std::string ExperimentationSDK::DescribeExperience(const std::string& smid) {
    if (!host) return smid.empty() ? "[]" : "{}";
    // Answered from inside a host call, where the state is whole; never beside another thread's
    // call, which may be changing it. Such a call gets no description and, as it never calls the
    // host, no line.
    CallGate& gate = SessionOf(host).Gate();
    const CallGate::Holder holder = gate.Enter();
    if (holder == CallGate::Holder::AnotherThread) return std::string();
    const GatePass pass(gate, holder);
    // Nothing here calls the host, so no exception of the host's can be swallowed.
    try {
        JsonValue description;
        const LastContextOwners owners(*stateMachines);
        if (smid.empty()) {
            JsonArray all;
            for (const auto& known : KnownExperiences) {
                all.push_back(
                    Describe(known, true, *experiences, *stateMachines, owners, SessionOf(host).Notes()));
            }
            description.SetArray(std::move(all));
        } else {
            description = Describe(smid, KnownExperiences.count(smid) != 0, *experiences, *stateMachines,
                                   owners, SessionOf(host).Notes());
        }
        std::string text;
        ordwin::serialize::WriteJson(description, text, false);
        return text;
    } catch (...) {
        // Out of memory: no description rather than a wrong one.
        return std::string();
    }
}

}  // namespace experimentation
