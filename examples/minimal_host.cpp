// The smallest host: constructs the SDK, hands it one experience, moves through its contexts and
// prints every call the library makes back into the host.
#include <cstdio>
#include <filesystem>
#include <string>

#include <boost/make_shared.hpp>

#include "experimentation/ExperimentationSDK.h"

namespace {

// Prints the commands, actions and log lines it receives; the directory, token and flags are
// handed over silently.
class PrintingHost : public experimentation::AppInterface {
public:
    // The inherited identity fields are filled in here, so they are set before the SDK is given
    // the host.
    explicit PrintingHost(std::string directory) : directory_(std::move(directory)) {
        guid = "3f2a9c1e-example";
        appId = "ExampleApp";
        databaseNameSuffix = "experiences.db";
    }
    // The command is only printed, not carried out, and main() never reports a finished download
    // back.
    int SendExtensionCommand(const char*, const char* command, const char* payload) override {
        std::printf("command  %s %s\n", command, payload);
        return 0;
    }
    std::string GetDatabaseDirectory() override { return directory_; }
    void PerformAction(const std::string& action, const std::string& text) override {
        std::printf("action   %s%s%s\n", action.c_str(), text.empty() ? "" : " with ", text.c_str());
    }
    void Log(const std::string& line) override { std::printf("log      %s\n", line.c_str()); }
    std::string GetAccessToken() override { return "example-token"; }
    std::int32_t GetFeatureFlags() override {
        return experimentation::kFeaturePersistence | experimentation::kFeatureContentCaching |
               experimentation::kFeatureEnforceCountLimits;
    }

private:
    std::string directory_;
};

// EventActionMap names entries of AG by key, so the two must agree: sm_init lists greet, sm_end
// lists finish. The AGE names are the contexts main() sets, in the same order.
constexpr const char* kWelcomeTour = R"({
  "SM_ID": "welcome-tour", "SM_Version": 1, "SM_Type": 0,
  "AGE": ["home", "settings"],
  "AG": {
    "greet": {"type": "toast", "text": "Welcome!"},
    "finish": {"type": "toast", "text": "You found the settings.",
               "content": {"file": "https://cdn.example.com/tour/finish.png"}}
  },
  "EventActionMap": {"sm_init": ["greet"], "sm_end": ["finish"]},
  "PerSessionCount": 1, "TotalSessionsCount": 3
})";

}  // namespace

int main() {
    auto directory = std::filesystem::temp_directory_path() / "experimentation-minimal-host";
    std::filesystem::create_directories(directory);
    // Appending an empty component leaves a trailing separator, so the string works as a prefix
    // for a file name.
    auto host = boost::make_shared<PrintingHost>((directory / "").u8string());

    std::printf("-- construct\n");
    experimentation::ExperimentationSDK sdk(host);
    // The call runs before printf writes, so lines the host prints during it appear above this
    // result, whereas those from the constructor follow their heading. false marks the text as not
    // coming from the store.
    std::printf("-- HandleExpResponse -> %d\n", sdk.HandleExpResponse(kWelcomeTour, false));
    std::printf("-- SetContext home -> %d\n", sdk.SetContext("home"));
    std::printf("-- SetContext settings -> %d\n", sdk.SetContext("settings"));
    std::printf("-- SaveUserData -> %d\n", sdk.SaveUserData());
    std::filesystem::remove_all(directory);
    return 0;
}
