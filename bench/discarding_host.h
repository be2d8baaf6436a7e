// The host of the end-to-end benchmarks: answers the library's queries and discards everything the
// library hands it, so that what is measured is the library's own work.
#ifndef EXPERIMENTATION_BENCH_DISCARDING_HOST_H
#define EXPERIMENTATION_BENCH_DISCARDING_HOST_H

#include <cstdint>
#include <string>
#include <utility>

#include "experimentation/ExperimentationSDK.h"

namespace experimentation {
namespace bench {

// The identity every benchmark host gives the library, which names its database file.
constexpr const char* kBenchGuid = "bench-guid";
constexpr const char* kBenchAppId = "Bench";
constexpr const char* kBenchDatabaseSuffix = "experiences.db";

class DiscardingHost : public AppInterface {
public:
    // flags: the kFeature* bits; directory: the database-directory prefix (with its separator).
    DiscardingHost(std::int32_t flags, std::string directory)
        : flags_(flags), directory_(std::move(directory)) {
        guid = kBenchGuid;
        appId = kBenchAppId;
        databaseNameSuffix = kBenchDatabaseSuffix;
    }

    int SendExtensionCommand(const char*, const char*, const char*) override { return 0; }
    std::string GetDatabaseDirectory() override { return directory_; }
    void PerformAction(const std::string&, const std::string&) override {}
    void Log(const std::string&) override {}
    std::string GetAccessToken() override { return "token"; }
    std::int32_t GetFeatureFlags() override { return flags_; }

private:
    std::int32_t flags_;
    std::string directory_;
};

}  // namespace bench
}  // namespace experimentation

#endif  // EXPERIMENTATION_BENCH_DISCARDING_HOST_H
