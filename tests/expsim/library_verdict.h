// What the real library answers to one experience response, for tests that hold lint to it.
#ifndef EXPSIM_TESTS_LIBRARY_VERDICT_H
#define EXPSIM_TESTS_LIBRARY_VERDICT_H

#include <cstdint>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <experimentation/ExperimentationSDK.h>

namespace expsim {
namespace testing {

// A host without persistence or content caching that keeps the library's log lines.
class QuietHost : public experimentation::AppInterface {
public:
    int SendExtensionCommand(const char*, const char*, const char*) override { return 0; }
    std::string GetDatabaseDirectory() override { return std::string(); }
    void PerformAction(const std::string&, const std::string&) override {}
    void Log(const std::string& line) override { logs.push_back(line); }
    std::string GetAccessToken() override { return std::string(); }
    std::int32_t GetFeatureFlags() override { return 0; }

    std::vector<std::string> logs;
};

// HandleExpResponse(text, false) of a fresh SDK.
inline experimentation::Error LibraryVerdict(const std::string& text) {
    experimentation::ExperimentationSDK sdk(boost::make_shared<QuietHost>());
    return sdk.HandleExpResponse(text.c_str(), false);
}

}  // namespace testing
}  // namespace expsim

#endif  // EXPSIM_TESTS_LIBRARY_VERDICT_H
