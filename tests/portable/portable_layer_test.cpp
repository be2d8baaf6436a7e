// What the portable layer adds over the C interface: the host's own exceptions come out of the
// library operation unchanged, a re-entrant call is Failure, the host is kept alive until the
// library releases it, and an empty host pointer gives the inert object. The whole transcripts of
// both fronts are compared by the SDK-level suites, which run for each.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include "experimentation/experimentation.hpp"
#include "support/temp_dir.h"

namespace experimentation {
namespace portable {
namespace {

using Lines = std::vector<std::string>;

// The host's own exception type, of which the library knows nothing.
struct HostFailure {
    std::string where;
};

class Host : public AppInterface {
public:
    int SendExtensionCommand(const char*, const char* command, const char* payload) override {
        return Record(std::string("Command: ") + command + " " + payload), 0;
    }
    std::string GetDatabaseDirectory() override { return Query("GetDatabaseDirectory"), directory; }
    void PerformAction(const std::string& action, const std::string& text) override {
        Record("Action: " + action + " | " + text);
    }
    void Log(const std::string& line) override { Record("Log: " + line); }
    std::string GetAccessToken() override { return Query("GetAccessToken"), "token"; }
    std::int32_t GetFeatureFlags() override { return Query("GetFeatureFlags"), flags; }

    Lines transcript;
    std::int32_t flags = kFeaturePersistence;
    std::string directory;
    std::string throwAt;                // the call whose line starts so throws HostFailure, once
    std::function<void()> onAction;     // runs inside each PerformAction
    ExperimentationSDK* sdk = nullptr;  // for calls back into the SDK

private:
    void Query(const std::string& name) { Check(name); }
    void Record(const std::string& line) {
        transcript.push_back(line);
        Check(line);
        if (line.rfind("Action: ", 0) == 0 && onAction) onAction();
    }
    void Check(const std::string& line) {
        if (!throwAt.empty() && line.rfind(throwAt, 0) == 0) {
            throwAt.clear();
            throw HostFailure{line};
        }
    }
};

const char kResponse[] = R"({"SM_ID":"e","SM_Version":1,"SM_Type":0,"AGE":["ctx"],"AG":{"hi":{"say":"hi"}},)"
                         R"("EventActionMap":{"sm_init":["hi"],"sm_end":["hi"]}})";

class PortableLayerTest : public ::testing::Test {
protected:
    PortableLayerTest() : host(boost::make_shared<Host>()) {
        host->directory = dir.prefix();
        host->guid = "guid";
        host->appId = "app";
        host->databaseNameSuffix = "suffix";
    }
    testing::TempDir dir;
    boost::shared_ptr<Host> host;
};

TEST_F(PortableLayerTest, TheHostsExceptionLeavesTheOperationUnchangedAndTheObjectStaysUsable) {
    struct Case {
        const char* throwAt;
        std::function<Error(ExperimentationSDK&)> call;
    } cases[] = {
        {"Log: Data read for SMID",
         [](ExperimentationSDK& sdk) { return sdk.HandleExpResponse(kResponse, false); }},
        {"Action: ", [](ExperimentationSDK& sdk) { return sdk.SetContext("ctx"); }},
        {"Log: Internal Event",
         [](ExperimentationSDK& sdk) { return sdk.ReportInternalEvent("e", "x", ""); }},
        {"Log: Invalidating", [](ExperimentationSDK& sdk) { return sdk.ExpInvalidate("e"); }},
    };
    ExperimentationSDK sdk(host);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.throwAt);
        host->throwAt = c.throwAt;
        try {
            c.call(sdk);
            ADD_FAILURE() << "nothing was thrown";
        } catch (const HostFailure& failure) {
            EXPECT_EQ(failure.where.rfind(c.throwAt, 0), 0u);
        }
        host->transcript.clear();
        EXPECT_EQ(c.call(sdk), Success);  // the host tries again
        EXPECT_FALSE(host->transcript.empty());
    }
}

TEST_F(PortableLayerTest, AnExceptionDuringConstructionLeavesTheConstructorAndReleasesTheHost) {
    for (const char* throwAt :
         {"GetFeatureFlags", "GetAccessToken", "Command: InitExp", "GetDatabaseDirectory"}) {
        SCOPED_TRACE(throwAt);
        host->throwAt = throwAt;
        EXPECT_THROW(ExperimentationSDK sdk(host), HostFailure);
        EXPECT_EQ(host.use_count(), 1);
    }
}

TEST_F(PortableLayerTest, TheHostLivesUntilTheLibraryReleasesIt) {
    boost::weak_ptr<Host> watch = host;
    {
        ExperimentationSDK sdk(host);
        host.reset();
        ASSERT_FALSE(watch.expired());
        EXPECT_EQ(sdk.HandleExpResponse(kResponse, false), Success);
        EXPECT_EQ(watch.lock()->transcript.back(), "Action: {\"say\":\"hi\"} | ");
    }
    EXPECT_TRUE(watch.expired());
}

TEST_F(PortableLayerTest, AnEmptyHostPointerGivesTheInertObject) {
    ExperimentationSDK sdk((boost::shared_ptr<AppInterface>()));
    EXPECT_EQ(sdk.HandleExpResponse(kResponse, false), Failure);
    EXPECT_EQ(sdk.SetContext("ctx"), Failure);
    EXPECT_EQ(sdk.ReportInternalEvent("e", "x", ""), Failure);
    EXPECT_EQ(sdk.ExpInvalidate("e"), Failure);
    EXPECT_EQ(sdk.ExpInvalidateInSession("e"), Failure);
    EXPECT_EQ(sdk.FileDownloadCompleteNotification("{}"), Failure);
    EXPECT_EQ(sdk.SMIDListResponse("{}"), Failure);
    EXPECT_EQ(sdk.SaveUserData(), Failure);
    EXPECT_EQ(sdk.SetInvalidateExperience(true), Failure);
    EXPECT_FALSE(sdk.IsExpValidInSession("e"));
    EXPECT_EQ(sdk.DescribeExperience(""), "[]");
    EXPECT_EQ(sdk.DescribeExperience("e"), "{}");
}

TEST_F(PortableLayerTest, ACallFromInsideAHostCallIsFailureButDescribeIsAllowed) {
    ExperimentationSDK sdk(host);
    std::vector<Error> results;
    std::vector<bool> validity;
    std::string description;
    host->onAction = [&] {
        results.push_back(sdk.SetContext("ctx"));
        results.push_back(sdk.HandleExpResponse(kResponse, false));
        results.push_back(sdk.ExpInvalidate("e"));
        validity.push_back(sdk.IsExpValidInSession("e"));
        description = sdk.DescribeExperience("e");
    };
    EXPECT_EQ(sdk.HandleExpResponse(kResponse, false), Success);
    EXPECT_EQ(results, (std::vector<Error>{Failure, Failure, Failure}));
    EXPECT_EQ(validity, std::vector<bool>{false});
    EXPECT_NE(description.find("\"known\":true"), std::string::npos);
    host->onAction = nullptr;
    EXPECT_TRUE(sdk.IsExpValidInSession("e"));  // the refused invalidation changed nothing
}

// A host exception belongs to the one call during which it was thrown: one thrown by the log line of
// a refused call comes out of that call, and nothing of it is left for a later call to throw in place
// of its own.
TEST_F(PortableLayerTest, AHostExceptionComesOutOfItsOwnCallAndNoOther) {
    ExperimentationSDK sdk(host);
    std::vector<std::string> caughtInside;
    bool reentered = false;
    host->onAction = [&] {
        if (reentered) return;
        reentered = true;
        host->throwAt = "Log: Call refused";
        try {
            sdk.SetContext("ctx");
            caughtInside.push_back("nothing");
        } catch (const HostFailure& failure) {
            caughtInside.push_back(failure.where);
        }
    };
    EXPECT_EQ(sdk.HandleExpResponse(kResponse, false), Success);
    EXPECT_EQ(caughtInside,
              std::vector<std::string>{"Log: Call refused, made from inside a host call: SetContext"});

    EXPECT_TRUE(host->throwAt.empty());
    EXPECT_EQ(sdk.ExpInvalidateInSession("other"), Success);  // no exception is pending
    host->throwAt = "Action: ";
    try {
        sdk.SetContext("ctx");
        ADD_FAILURE() << "nothing was thrown";
    } catch (const HostFailure& failure) {
        EXPECT_EQ(failure.where, "Action: {\"say\":\"hi\"} | ");
    }
}

}  // namespace
}  // namespace portable
}  // namespace experimentation
