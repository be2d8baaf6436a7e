// A fixture for tests that drive the whole SDK: a recording host, a real database file in a fresh
// temporary folder, and helpers to restart the SDK and read the stored rows.
#ifndef EXPERIMENTATION_TESTS_SDK_FIXTURE_H
#define EXPERIMENTATION_TESTS_SDK_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "experimentation/ExperimentationSDK.h"
#include "support/database_rows.h"
#include "support/recording_host.h"
#include "support/temp_dir.h"

#if defined(EXPERIMENTATION_TEST_PORTABLE_FRONT)
#include "support/portable_front.h"
#endif

namespace experimentation {
namespace testing {

#if defined(EXPERIMENTATION_TEST_PORTABLE_FRONT)
// The build of the SDK-level suites that drives the portable layer: in the suites, the SDK is the
// front of portable_front.h.
using ExperimentationSDK = PortableFront;
#endif

// {"SM_ID": smid, "SM_Version": 1, <members>}; members is the rest of the object's text.
inline std::string Response(const std::string& smid, const std::string& members) {
    return "{\"SM_ID\":\"" + smid + "\",\"SM_Version\":1," + members + "}";
}

// An experience whose one-context machine ends on context, with one action for "sm_init" and one
// for "sm_end".
inline std::string SimpleResponse(const std::string& smid, const std::string& context = "ctx",
                                  const std::string& limits = "") {
    return Response(smid, "\"SM_Type\":0,\"AGE\":[\"" + context + "\"],\"AG\":{\"hello\":{\"say\":\"hi " +
                              smid + "\"},\"bye\":{\"say\":\"bye " + smid +
                              "\"}},\"EventActionMap\":{\"sm_init\":[\"hello\"],\"sm_end\":[\"bye\"]}" +
                              limits);
}

class SdkFixture : public ::testing::Test {
protected:
    SdkFixture() : host(boost::make_shared<RecordingHost>()) { host->databaseDirectory = dir.prefix(); }

    // Points the host at a new, empty folder, for tables whose rows each need a database of their own.
    void UseFreshDirectory() {
        caseDirs_.push_back(std::make_unique<TempDir>());
        active_ = caseDirs_.back().get();
        host->databaseDirectory = active_->prefix();
    }

    // Builds the SDK with the flags and forgets what the construction recorded.
    void Start(std::int32_t flags) {
        host->flags = flags;
        sdk.reset();
        sdk = std::make_unique<ExperimentationSDK>(host);
    }
    // Destroys and re-creates the SDK on the same database; returns what the construction recorded
    // after the "InitExp" command.
    std::vector<std::string> Restart() {
        sdk.reset();
        host->Take();
        sdk = std::make_unique<ExperimentationSDK>(host);
        std::vector<std::string> lines = host->Take();
        if (!lines.empty() && lines.front().rfind("Command: InitExp ", 0) == 0) lines.erase(lines.begin());
        return lines;
    }
    std::string DatabaseFile() const { return FindDatabaseFile(*active_); }
    std::vector<StoredRow> Rows() const { return ReadRows(DatabaseFile()); }

    TempDir dir;
    boost::shared_ptr<RecordingHost> host;
    std::unique_ptr<ExperimentationSDK> sdk;

private:
    std::vector<std::unique_ptr<TempDir>> caseDirs_;
    const TempDir* active_ = &dir;
};

}  // namespace testing
}  // namespace experimentation

#endif  // EXPERIMENTATION_TESTS_SDK_FIXTURE_H
