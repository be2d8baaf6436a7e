// A host whose own operations throw. A scripted session is run again and again, each time with
// one call of the host's Log, PerformAction or SendExtensionCommand throwing, at every position
// in turn. The exception must reach the caller unchanged; the host then retries the call that
// threw, and from there on the session must behave, and leave the database, exactly as the one
// in which nothing threw.
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "store_checks.h"
#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;

// What the host throws: its own type, which the library knows nothing of.
struct HostFailure {
    int id;
};

constexpr std::int32_t kFlags = kFeaturePersistence | kFeatureContentCaching | kFeatureEnforceCountLimits;

std::string Definition(const std::string& smid, const std::string& extra = "") {
    return Response(
        smid, "\"SM_Type\":0,\"AGE\":[\"" + smid +
                  "-ctx\"],\"AG\":{\"hello\":{\"content\":{\"url\":\"u\",\"manifest\":\"https://cdn/" + smid +
                  ".json\",\"file\":\"https://cdn/" + smid +
                  ".png\"}},\"bye\":{\"say\":\"bye\"}},\"EventActionMap\":{\"sm_init\":[\"hello\",\"bye\"]," +
                  "\"sm_end\":[\"bye\",\"hello\"],\"go\":[\"hello\",\"bye\"]}" + extra);
}

// A step either calls the SDK or (re)creates it.
struct Step {
    const char* name;
    std::function<void(std::unique_ptr<ExperimentationSDK>& sdk, boost::shared_ptr<RecordingHost>& host)> run;
};

Step Call(const char* name, std::function<Error(ExperimentationSDK&)> call) {
    return {name, [call](std::unique_ptr<ExperimentationSDK>& sdk, boost::shared_ptr<RecordingHost>& host) {
                host->transcript.push_back("Result: " + std::to_string(call(*sdk)));
            }};
}

Step Construct(const char* name) {
    return {name, [](std::unique_ptr<ExperimentationSDK>& sdk, boost::shared_ptr<RecordingHost>& host) {
                sdk.reset();
                sdk = std::make_unique<ExperimentationSDK>(host);
            }};
}

const std::vector<Step>& Script() {
    static const std::vector<Step> steps = {
        Construct("construct on a fresh database"),
        Call("take in A",
             [](ExperimentationSDK& sdk) { return sdk.HandleExpResponse(Definition("A").c_str(), false); }),
        Call("take in B",
             [](ExperimentationSDK& sdk) { return sdk.HandleExpResponse(Definition("B").c_str(), false); }),
        Call("a download completes",
             [](ExperimentationSDK& sdk) {
                 return sdk.FileDownloadCompleteNotification(
                     R"({"href":"https://cdn/A.png","localPath":"/a.png"})");
             }),
        Call("an event of A",
             [](ExperimentationSDK& sdk) { return sdk.ReportInternalEvent("A", "go", "text"); }),
        Call("A completes", [](ExperimentationSDK& sdk) { return sdk.SetContext("A-ctx"); }),
        Call("B completes", [](ExperimentationSDK& sdk) { return sdk.SetContext("B-ctx"); }),
        Call("B is invalidated in session",
             [](ExperimentationSDK& sdk) { return sdk.ExpInvalidateInSession("B"); }),
        Call("A is invalidated for good", [](ExperimentationSDK& sdk) { return sdk.ExpInvalidate("A"); }),
        Call("A's definition is replaced",
             [](ExperimentationSDK& sdk) {
                 return sdk.HandleExpResponse(Definition("A", ",\"rev\":2").c_str(), false);
             }),
        Call("B is withdrawn",
             [](ExperimentationSDK& sdk) { return sdk.SMIDListResponse(R"({"A":1,"C":1})"); }),
        Call("take in C",
             [](ExperimentationSDK& sdk) { return sdk.HandleExpResponse(Definition("C").c_str(), false); }),
        Construct("restart, loading A and C"),
        Call("C completes again", [](ExperimentationSDK& sdk) { return sdk.SetContext("C-ctx"); }),
        Call("A's event after the restart",
             [](ExperimentationSDK& sdk) { return sdk.ReportInternalEvent("A", "go", ""); }),
        Call("save", [](ExperimentationSDK& sdk) { return sdk.SaveUserData(); }),
    };
    return steps;
}

struct ScriptRun {
    std::vector<Lines> transcripts;  // per step; a step that threw holds its retry's transcript
    std::vector<StoredRow> rows;
    std::string description;
    int thrownAtStep = -1;
};

// Runs the script; the call of the host whose line starts with prefix and comes `throwAt` such
// calls in (counted from 0) throws HostFailure{throwAt}; -1 throws nothing.
ScriptRun RunScript(const std::string& prefix, int throwAt) {
    TempDir dir;
    auto host = boost::make_shared<RecordingHost>();
    host->databaseDirectory = dir.prefix();
    host->flags = kFlags;
    int seen = 0;
    host->onCall = [&](const std::string& line) {
        if (throwAt >= 0 && line.rfind(prefix, 0) == 0 && seen++ == throwAt) throw HostFailure{throwAt};
    };
    std::unique_ptr<ExperimentationSDK> sdk;
    ScriptRun run;
    for (std::size_t i = 0; i < Script().size(); ++i) {
        const Step& step = Script()[i];
        try {
            step.run(sdk, host);
        } catch (const HostFailure& failure) {
            EXPECT_EQ(failure.id, throwAt) << step.name;
            EXPECT_EQ(run.thrownAtStep, -1) << "a second throw, in " << step.name;
            run.thrownAtStep = static_cast<int>(i);
            host->Take();
            step.run(sdk, host);  // the host tries again
        } catch (...) {
            ADD_FAILURE() << "something else than the host's exception left " << step.name;
        }
        run.transcripts.push_back(host->Take());
    }
    run.description = sdk->DescribeExperience("");
    sdk.reset();
    EXPECT_EQ(IntegrityCheck(FindDatabaseFile(dir)), "ok");
    run.rows = ReadRows(FindDatabaseFile(dir));
    return run;
}

TEST(HostFaultTest, AThrowingHostCallReachesTheCallerAndTheRetriedSessionEndsAsAnUndisturbedOne) {
    const ScriptRun reference = RunScript("", -1);
    ASSERT_EQ(reference.rows.size(), 2u);  // A and C

    int throws = 0;
    for (const char* prefix : {"Log: ", "Action: ", "Command: "}) {
        int calls = 0;
        for (const Lines& transcript : reference.transcripts) {
            for (const std::string& line : transcript)
                calls += line.rfind(prefix, 0) == 0 ? 1 : 0;
        }
        ASSERT_GT(calls, 5) << prefix;
        for (int k = 0; k < calls; ++k) {
            SCOPED_TRACE(std::string(prefix) + "call " + std::to_string(k) + " throws");
            const ScriptRun run = RunScript(prefix, k);
            ASSERT_GE(run.thrownAtStep, 0) << "the host never threw";
            SCOPED_TRACE(std::string("in step: ") +
                         Script()[static_cast<std::size_t>(run.thrownAtStep)].name);
            for (std::size_t i = static_cast<std::size_t>(run.thrownAtStep) + 1; i < Script().size(); ++i) {
                EXPECT_EQ(run.transcripts[i], reference.transcripts[i]) << Script()[i].name;
            }
            EXPECT_EQ(run.description, reference.description);
            EXPECT_EQ(run.rows, reference.rows);
            ++throws;
        }
    }
    std::cout << "[  figures ] host calls made to throw: " << throws << "\n";
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
