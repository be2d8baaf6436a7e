/*
 * Turns recorded steps into results per step and per experience. The constructor goes through the
 * steps in order, parses each settled text and compares it with the previous one, because a
 * completion shows only as a rise in a counter. The helpers put descriptions and trace lines into
 * phrases, which are stored and later assembled by Verdict and Summary.
 */
#include "replay/outcome.h"

#include <map>

#include "json/json_reader.h"
#include "json/json_text.h"

namespace expsim {

namespace {

using nlohmann::json;

// A missing limit shows as "?" so that the sentence around it can still be built.
std::string NumberText(const json& number) {
    return number.is_number() ? DisplayJson(number) : std::string("?");
}

// The descriptions of a DescribeExperience("") text by SMID.
std::map<std::string, json> DescriptionsOf(const std::string& settled) {
    // Text that is not a JSON array gives an empty map, and the step then shows no experiences.
    // The map also sorts the entries by SMID, the order that At promises.
    std::map<std::string, json> descriptions;
    const std::optional<json> all = ReadJson(settled);
    if (!all || !all->is_array()) return descriptions;
    for (const json& description : *all) {
        const json& smid = MemberOrNull(description, "smid");
        if (smid.is_string()) descriptions[smid.get<std::string>()] = description;
    }
    return descriptions;
}

// A counter that is absent or not a number is taken as 0, so its first appearance with 1 is a
// rise.
double InSessionCount(const json& description) {
    const json& count = MemberOrNull(MemberOrNull(description, "counters"), "InSessionCount");
    return count.is_number() ? count.get<double>() : 0.0;
}

std::size_t ContextCount(const json& description) {
    const json& contexts = MemberOrNull(MemberOrNull(description, "stateMachine"), "contexts");
    return contexts.is_array() ? contexts.size() : 0;
}

// Why the experience did not complete (or advance) on the step, from how its machine moved.
std::string StopOf(const ExperienceAtStep& experience) {
    for (const TraceLine& line : experience.traces) {
        if (line.change == MachineChange::kTaken) {
            // from counts from zero: of three contexts, the last is at 2, and 2 + 1 equals the
            // count.
            if (line.from + 1 == ContextCount(experience.description)) {
                return "its last context " + Quoted(line.context) + " was taken by " + line.by +
                       ", which ended first";
            }
            return "it did not advance: " + Quoted(line.context) + " was taken by " + line.by +
                   ", which ended first";
        }
        // An end that counted as a completion is no stop. For the others, the validity after the
        // step separates a failed rule from an end that delivered nothing.
        if (line.change == MachineChange::kEnded && !experience.completed) {
            if (!experience.valid) return "it ended, but was not valid: " + experience.failedRule;
            return "it ended, but its \"sm_end\" delivered nothing, so the completion was not counted";
        }
    }
    return "";
}

// The stored position counts from zero and the text from one, so next 2 with three contexts reads
// "context 3 of 3".
std::string Standing(const json& description) {
    const json& machine = MemberOrNull(description, "stateMachine");
    if (!machine.is_object()) return "no state machine: it never completes";
    const json& awaiting = MemberOrNull(machine, "awaiting");
    const json& next = MemberOrNull(machine, "next");
    const std::size_t at = next.is_number() ? next.get<std::size_t>() : 0;
    return "its machine awaits " + (awaiting.is_string() ? Quoted(awaiting.get<std::string>()) : "nothing") +
           " (context " + std::to_string(at + 1) + " of " + std::to_string(ContextCount(description)) + ")";
}

}  // namespace

// Adds the limit or date behind a rule where the description has one. A rule not listed here comes
// back under its bare name, and a verdict without a failedRule string gives an empty text.
std::string FailedRuleText(const json& description) {
    const json& verdict = MemberOrNull(description, "verdict");
    const json& rule = MemberOrNull(verdict, "failedRule");
    if (!rule.is_string()) return "";
    const std::string name = rule.get<std::string>();
    const json& limits = MemberOrNull(description, "limits");
    const json& invalidation = MemberOrNull(description, "invalidation");
    if (name == "invalidated") {
        // The most lasting cause is tested first, so it is the one named when several hold.
        // Comparing with true is false for null, which makes a missing flag count as not set.
        if (MemberOrNull(invalidation, "forGood") == true) return "invalidated for good (ExpInvalidate)";
        if (MemberOrNull(invalidation, "inSession") == true)
            return "invalidated for the session (ExpInvalidateInSession)";
        // The limit is the name of a member of "limits", where its number is then looked up.
        const json& limit = MemberOrNull(invalidation, "limit");
        if (limit.is_string()) {
            return limit.get<std::string>() + " reached (" +
                   NumberText(MemberOrNull(limits, limit.get<std::string>().c_str())) + ")";
        }
        return "invalidated";
    }
    if (name == "expired") {
        const json& expiry = MemberOrNull(MemberOrNull(description, "expiry"), "Expiry");
        return "expired (Expiry " + (expiry.is_string() ? expiry.get<std::string>() : std::string("?")) + ")";
    }
    if (name == "PerSessionCount" || name == "TotalSessionsCount") {
        return name + " reached (" + NumberText(MemberOrNull(limits, name.c_str())) + ")";
    }
    if (name == "lastContextTaken") {
        const json& taker = MemberOrNull(MemberOrNull(description, "stateMachine"), "lastContextTakenBy");
        return "its last context goes to " +
               (taker.is_string() ? taker.get<std::string>() : std::string("another")) + " first";
    }
    return name;
}

// What happened on the step goes before the state after it: an experience that completed and
// thereby used up its limit reads as completed, not as invalid. A valid one can still carry a
// failed rule, shown after "but".
std::string ExperienceAtStep::Verdict() const {
    if (completed) return "\u2713 completed";
    if (!stopped.empty()) return "\u2717 " + stopped;
    if (valid) return failedRule.empty() ? "\u2713 valid" : "\u2713 valid, but " + failedRule;
    return "\u2717 not valid" + (failedRule.empty() ? std::string() : ": " + failedRule);
}

std::string ExperienceOutcome::Summary() const {
    std::string summary;
    if (completions.empty()) {
        summary = "never completed: ";
        summary += stoppedAt ? "at step " + std::to_string(*stoppedAt) + " " + stopped : standing;
        return summary;
    }
    summary = "completed at ";
    for (std::size_t i = 0; i < completions.size(); ++i) {
        // Three completions are joined as "step 2 (session 1), step 4 (session 1) and step 6
        // (session 2)".
        if (i != 0) summary += i + 1 == completions.size() ? " and " : ", ";
        summary += "step " + std::to_string(completions[i].step) + " (session " +
                   std::to_string(completions[i].session) + ")";
    }
    // This is the first stop of the replay, which may lie before the completions listed.
    if (stoppedAt) summary += "; at step " + std::to_string(*stoppedAt) + " " + stopped;
    return summary;
}

ReplayOutcome::ReplayOutcome(const std::vector<RecordedStep>& steps) {
    std::map<std::string, json> before;
    std::map<std::string, ExperienceOutcome> outcomes;
    for (std::size_t index = 0; index < steps.size(); ++index) {
        const RecordedStep& step = steps[index];
        const bool restart = step.name == "restart";
        // A restart step already belongs to the session it begins: start, context, restart,
        // context gives 1, 1, 2, 2.
        sessions_.push_back(index == 0 ? 1 : sessions_.back() + (restart ? 1 : 0));
        const std::map<std::string, json> after = DescriptionsOf(step.settled);
        std::vector<ExperienceAtStep> experiences;
        for (const auto& [smid, description] : after) {
            ExperienceAtStep experience;
            experience.smid = smid;
            experience.description = description;
            const auto earlier = before.find(smid);
            const double counted = earlier == before.end() ? 0.0 : InSessionCount(earlier->second);
            // At step 0 there is no earlier state, so a count already in the database would look
            // like a rise; a restart is left out as well. Elsewhere, 1 before and 2 after is a
            // completion, while a fall to 0 is not.
            experience.completed = index > 0 && !restart && InSessionCount(description) > counted;
            experience.valid = MemberOrNull(MemberOrNull(description, "verdict"), "valid") == true;
            experience.failedRule = FailedRuleText(description);
            for (const TraceLine& line : step.traces) {
                if (line.smid == smid) experience.traces.push_back(line);
            }
            // StopOf reads the traces, completed, valid and failedRule, so it must come after all
            // of them are set.
            experience.stopped = StopOf(experience);

            ExperienceOutcome& outcome = outcomes[smid];
            outcome.smid = smid;
            if (experience.completed) outcome.completions.push_back({index, sessions_.back()});
            // Only the first stop is kept; later ones remain visible in their own steps.
            if (!experience.stopped.empty() && !outcome.stoppedAt) {
                outcome.stoppedAt = index;
                outcome.stopped = experience.stopped;
            }
            // Overwritten at each step, so an experience that disappears keeps the standing from
            // its last appearance.
            outcome.standing = Standing(description);
            experiences.push_back(std::move(experience));
        }
        steps_.push_back(std::move(experiences));
        before = after;
    }
    for (auto& entry : outcomes)
        experiences_.push_back(std::move(entry.second));
}

}  // namespace expsim
