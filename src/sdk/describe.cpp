// DescribeExperience: a read-only account of what the library knows about an experience, for the
// people who ask why it did not show.
#include "engine/experience_registry.h"
#include "engine/expiry.h"
#include "engine/state_machine.h"
#include "experimentation/ExperimentationSDK.h"
#include "sdk/sdk_parts.h"
#include "serialize/json_writer.h"

namespace experimentation {

using ordwin::serialize::JsonArray;
using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;
using ordwin::serialize::ValueType;

namespace {

JsonValue DescribeMachine(const FSMStateMachine* machine) {
    if (machine == nullptr) return JsonValue();
    JsonArray contexts;
    for (const auto& state : machine->GetStates()) {
        if (state.Kind != FinalState) contexts.emplace_back(state.Context);
    }
    JsonObject description;
    description["contexts"].SetArray(contexts);
    description["next"] = JsonValue(static_cast<double>(machine->GetCurrent()));
    const auto& states = machine->GetStates();
    description["awaiting"] =
        machine->GetCurrent() < states.size() && states[machine->GetCurrent()].Kind != FinalState
            ? JsonValue(states[machine->GetCurrent()].Context)
            : JsonValue();
    description["SmType"] = JsonValue(static_cast<double>(machine->GetSmType()));
    return JsonValue(description);
}

JsonValue Describe(const std::string& smid, bool known, const ExperienceRegistry& experiences,
                   const StateMachineRegistry& machines, const DiagnosticsBook& book) {
    static const ExperienceRecord kDefaultRecord;
    static const ExperienceNotes kNoNotes;
    const ExperienceRecord* found = experiences.Find(smid);
    const ExperienceRecord& record = found != nullptr ? *found : kDefaultRecord;
    const ExperienceNotes* noted = book.Find(smid);
    const ExperienceNotes& notes = noted != nullptr ? *noted : kNoNotes;

    JsonObject limits;
    limits["PerSessionCount"] = JsonValue(static_cast<double>(record.limits.PerSessionCount));
    limits["TotalSessionsCount"] = JsonValue(static_cast<double>(record.limits.TotalSessionsCount));
    limits["enforced"] = JsonValue(experiences.EnforceCountLimits());

    JsonObject counters;
    counters["ExpSessionCount"] = JsonValue(static_cast<double>(record.counters.ExpSessionCount));
    counters["InSessionCount"] = JsonValue(static_cast<double>(record.counters.InSessionCount));

    JsonObject expiry;
    expiry["Expiry"] = JsonValue(record.limits.Expiry);
    expiry["wellFormed"] = JsonValue(IsWellFormedExpiry(record.limits.Expiry));
    expiry["passed"] = JsonValue(experiences.HasExpired(record.limits.Expiry));

    JsonObject invalidation;
    invalidation["active"] = JsonValue(record.counters.Invalidated);
    invalidation["inSession"] = JsonValue(notes.invalidatedInSession);
    invalidation["forGood"] = JsonValue(notes.invalidatedForGood);
    // The limit that holds now: the cause of an invalidation that neither host call made.
    const char* limit = experiences.ReachedCountLimit(smid);
    invalidation["limit"] = limit != nullptr ? JsonValue(limit) : JsonValue();

    JsonObject verdict;
    const char* failedRule = experiences.FirstFailingRule(smid);
    verdict["valid"] = JsonValue(failedRule == nullptr);
    verdict["failedRule"] = failedRule != nullptr ? JsonValue(failedRule) : JsonValue();

    JsonObject description;
    description["smid"] = JsonValue(smid);
    description["known"] = JsonValue(known);
    description["hasRecord"] = JsonValue(found != nullptr);
    description["fromStore"] = JsonValue(notes.fromStore);
    description["stateMachine"] = DescribeMachine(machines.Find(smid));
    description["limits"] = JsonValue(limits);
    description["counters"] = JsonValue(counters);
    description["expiry"] = JsonValue(expiry);
    description["invalidation"] = JsonValue(invalidation);
    description["withdrawn"] = JsonValue(notes.withdrawn);
    description["lastRefusal"] = notes.lastRefusal.empty() ? JsonValue() : JsonValue(notes.lastRefusal);
    description["verdict"] = JsonValue(verdict);
    return JsonValue(description);
}

}  // namespace

std::string ExperimentationSDK::DescribeExperience(const std::string& smid) {
    if (!host) return smid.empty() ? "[]" : "{}";
    // Nothing here calls the host, so no exception of the host's can be swallowed.
    try {
        JsonValue description;
        if (smid.empty()) {
            JsonArray all;
            for (const auto& known : KnownExperiences) {
                all.push_back(Describe(known, true, *experiences, *stateMachines, SessionOf(host).Notes()));
            }
            description.SetArray(all);
        } else {
            description = Describe(smid, KnownExperiences.count(smid) != 0, *experiences, *stateMachines,
                                   SessionOf(host).Notes());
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
