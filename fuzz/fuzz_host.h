// The host the fuzz targets drive the SDK with. It checks, on every call it receives, what the
// library promises every host whatever the input: actions and command payloads are JSON text
// that reads back, commands carry the library's extension identifier, and nothing is called
// while the SDK object is being destroyed. A broken promise ends the process as a crash, so that
// the fuzzer keeps the input.
#ifndef EXPERIMENTATION_FUZZ_FUZZ_HOST_H
#define EXPERIMENTATION_FUZZ_FUZZ_HOST_H

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

#include "experimentation/ExperimentationSDK.h"
#include "serialize/json_reader.h"

namespace experimentation {
namespace fuzz {

using ordwin::serialize::JsonValue;

// Reports a broken promise and crashes, which is how libFuzzer learns of it.
[[noreturn]] inline void Broken(const std::string& what) {
    std::fprintf(stderr, "broken promise: %s\n", what.c_str());
    std::abort();
}

inline void Require(bool holds, const std::string& what) {
    if (!holds) Broken(what);
}

// Whether text is JSON the library itself can read back, with its own limits.
inline bool ReadsBack(const std::string& text, JsonValue& value) {
    std::istringstream stream(text);
    ordwin::serialize::ReadError error;
    return ordwin::serialize::ReadJson(value, stream, error, ordwin::serialize::kDepthLimit,
                                       ordwin::serialize::kNoListLimit);
}

class FuzzHost : public AppInterface {
public:
    explicit FuzzHost(std::string directory) : directory_(std::move(directory)) {
        guid = "fuzz";
        appId = "app";
        databaseNameSuffix = "fuzz.db";
    }

    int SendExtensionCommand(const char* extensionId, const char* command, const char* payload) override {
        Require(!destroying, "a command during destruction");
        Require(std::string(extensionId) == "com.zentu.experimentation.extension", "a foreign extension id");
        JsonValue value;
        Require(ReadsBack(payload, value) && value.GetType() == ordwin::serialize::Object,
                std::string("the payload of ") + command + " is not a JSON object");
        const std::string name = command;
        if (name != "InitExp") {
            const JsonValue* refKey = ordwin::serialize::FindMember(value.GetObject(), "refKey");
            const JsonValue* href = ordwin::serialize::FindMember(value.GetObject(), "href");
            Require(refKey != nullptr && refKey->GetType() == ordwin::serialize::String && href != nullptr &&
                        href->GetType() == ordwin::serialize::String,
                    name + " without a string href and refKey");
            commands.push_back(name + " " + refKey->GetString());
        }
        return 0;
    }
    std::string GetDatabaseDirectory() override { return directory_; }
    void PerformAction(const std::string& action, const std::string&) override {
        Require(!destroying, "an action during destruction");
        JsonValue value;
        Require(ReadsBack(action, value), "an action that is not JSON: " + action.substr(0, 200));
        actions.push_back(action);
    }
    void Log(const std::string&) override { Require(!destroying, "a log line during destruction"); }
    std::string GetAccessToken() override { return "token"; }
    std::int32_t GetFeatureFlags() override { return flags; }

    std::int32_t flags = kFeaturePersistence;
    bool destroying = false;
    std::vector<std::string> actions;   // every action text, in order
    std::vector<std::string> commands;  // "<command> <refKey>" for every content command

private:
    std::string directory_;
};

// A folder of the process's own for database files, removed when the process ends normally. It
// lies in EXPERIMENTATION_FUZZ_DIR when that is set (fuzz/run_fuzzers.sh sets it to a folder it
// removes afterwards, since libFuzzer may end the process without running destructors), else on a
// memory file system where there is one.
class FuzzFolder {
public:
    FuzzFolder() {
        std::error_code error;
        std::filesystem::path base = "/dev/shm";
        if (const char* chosen = std::getenv("EXPERIMENTATION_FUZZ_DIR")) {
            base = chosen;
        } else if (!std::filesystem::is_directory(base, error)) {
            base = std::filesystem::temp_directory_path();
        }
        std::random_device seed;
        path_ = base / ("experimentation-fuzz-" + std::to_string(seed()) + "-" + std::to_string(seed()));
        std::filesystem::create_directories(path_, error);
    }
    ~FuzzFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // The folder as a database-directory prefix, with its trailing separator.
    std::string Prefix() const { return (path_ / "").string(); }
    // Removes every file in it, for a run that must start from no database.
    void Clear() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored))
            std::filesystem::remove(entry.path(), ignored);
    }
    // The one database file in it, or an empty path.
    std::filesystem::path Database() const {
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(path_, ignored)) {
            const std::string name = entry.path().filename().string();
            if (name.find("-journal") == std::string::npos) return entry.path();
        }
        return {};
    }

private:
    std::filesystem::path path_;
};

}  // namespace fuzz
}  // namespace experimentation

#endif  // EXPERIMENTATION_FUZZ_FUZZ_HOST_H
