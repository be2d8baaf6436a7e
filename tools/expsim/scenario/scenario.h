// A scenario as expsim replays it: the simulated host's settings and the steps, every input
// already read, so that a scenario that loads runs to its end.
#ifndef EXPSIM_SCENARIO_SCENARIO_H
#define EXPSIM_SCENARIO_SCENARIO_H

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <experimentation/ExperimentationSDK.h>
#include <nlohmann/json.hpp>

namespace expsim {

// What the simulated host answers and does. Defaults give a host with persistence, content
// caching and enforced limits that completes every download by itself.
struct HostSettings {
    std::string guid = "expsim";
    std::string appId = "ExpSim";
    std::string databaseNameSuffix = "experiences.db";
    std::string accessToken = "expsim-token";
    std::string clientDomain, korvelUrl, proxyUrl, userName, passWord, productLanguage, productVersion;
    std::int32_t featureFlags = experimentation::kFeaturePersistence |
                                experimentation::kFeatureContentCaching |
                                experimentation::kFeatureEnforceCountLimits;
    // Each "DownloadFile" command is answered, once the library call that sent it has returned,
    // with a completion notification naming <database folder>/cache/<last segment of the url>.
    bool completeDownloads = true;
};

enum class StepKind {
    kResponse,                 // HandleExpResponse(payload, false)
    kContext,                  // SetContext(context)
    kEvent,                    // ReportInternalEvent(smid, event, text)
    kDownloadComplete,         // FileDownloadCompleteNotification(payload)
    kList,                     // SMIDListResponse(payload)
    kInvalidate,               // ExpInvalidate(smid)
    kInvalidateInSession,      // ExpInvalidateInSession(smid)
    kIsValid,                  // IsExpValidInSession(smid), printed
    kSetInvalidateExperience,  // SetInvalidateExperience(value): the user logged in or out
    kSave,                     // SaveUserData()
    kRestart,                  // destroy the SDK and construct a new one on the same database
    kDescribe,                 // DescribeExperience(smid), printed
};

// What a step must do for expsim test; each part is checked only when given. The database folder
// is written <db> in what is compared.
struct Expectations {
    // Exactly the actions the step delivered, in order, compared as JSON.
    std::optional<std::vector<nlohmann::json>> actions;
    // The step's result: "Success" or "Failure", or a boolean for is-valid.
    std::optional<nlohmann::json> result;
    // Whole log lines of the step, in this order; other lines may come between.
    std::optional<std::vector<std::string>> logs;
    // Exactly the names of the commands the step sent, in order.
    std::optional<std::vector<std::string>> commands;
};

struct Step {
    StepKind kind = StepKind::kSave;
    // The step's name in the scenario ("context").
    std::string name;
    // How the transcript names the step: its kind and arguments, e.g. context "home".
    std::string summary;
    // The scenario author's remark, printed with the step; may be empty.
    std::string note;
    std::string smid;
    std::string context;
    std::string event;
    // The accompanying text of an event.
    std::string text;
    // The JSON text handed to the library by response, list and download-complete steps.
    std::string payload;
    bool value = false;
    std::optional<Expectations> expect;
};

struct Scenario {
    std::filesystem::path file;
    std::string description;
    HostSettings host;
    std::vector<Step> steps;
};

// Whether the step can change what the library knows (every step but the two queries).
bool ChangesExperiences(StepKind kind);

}  // namespace expsim

#endif  // EXPSIM_SCENARIO_SCENARIO_H
