/*
 * Matches scenario steps with their recorded results to collect the responses the library
 * accepted, and turns lists of action names into strings.
 */
#include "replay/taken_responses.h"

#include "json/json_reader.h"
#include "json/json_text.h"

namespace expsim {

std::map<std::string, nlohmann::json> TakenResponses(const Scenario& scenario,
                                                     const std::vector<RecordedStep>& steps) {
    std::map<std::string, nlohmann::json> taken;
    // Scenario step i is recorded at i + 1, after the construction; the second bound ends the loop
    // early when the recording is shorter than the scenario.
    for (std::size_t i = 0; i < scenario.steps.size() && i + 1 < steps.size(); ++i) {
        const Step& step = scenario.steps[i];
        if (step.kind != StepKind::kResponse || steps[i + 1].result != "Success") continue;
        std::optional<nlohmann::json> response = ReadJson(step.payload);
        if (!response || !response->is_object()) continue;
        const auto smid = response->find("SM_ID");
        if (smid == response->end() || !smid->is_string()) continue;
        // emplace leaves an existing entry alone, so the first accepted response of an SM_ID
        // stays.
        taken.emplace(smid->get<std::string>(), std::move(*response));
    }
    return taken;
}

std::vector<std::string> ActionNames(const nlohmann::json& list) {
    std::vector<std::string> names;
    if (!list.is_array()) return names;
    for (const nlohmann::json& name : list)
        names.push_back(name.is_string() ? name.get<std::string>() : DisplayJson(name));
    return names;
}

}  // namespace expsim
