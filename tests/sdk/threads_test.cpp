// One SDK object is used by one thread at a time. A host that breaks that rule gets refusals, not a
// crash: a call made while another thread's call on the same object is in progress returns Failure
// (false, no description) before it reads or changes anything, and logs one line from its own
// thread. Separate objects are independent. Also built alone under ThreadSanitizer
// (tests/sdk/run_thread_sanitizer.cmake).
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "support/sdk_fixture.h"

#if defined(EXPERIMENTATION_TEST_PORTABLE_FRONT)
#include "experimentation/experimentation.h"
#endif

namespace experimentation {
namespace testing {
namespace {

#if !defined(__EMSCRIPTEN__)

constexpr char kRefusedPrefix[] = "Call refused, made while another thread's call is in progress: ";

// "tour": its event "go" delivers one action, which carries the event's text; unlimited.
std::string Tour() {
    return Response("tour", R"("SM_Type":0,"AGE":["ctx"],"PerSessionCount":-1,"TotalSessionsCount":-1,)"
                            R"("AG":{"a":{"n":1},"b":{"n":2}},"EventActionMap":{"go":["a"],"sm_end":["b"]})");
}

// A host that may be called on several threads at once: every call is recorded with the thread
// that made it, under a lock.
class ThreadedHost : public AppInterface {
public:
    struct Line {
        std::thread::id thread;
        std::string text;
    };

    int SendExtensionCommand(const char*, const char* command, const char*) override {
        Record(std::string("Command: ") + command);
        return 0;
    }
    std::string GetDatabaseDirectory() override { return databaseDirectory; }
    void PerformAction(const std::string& action, const std::string& text) override {
        Record("Action: " + action + " | " + text);
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            ++actionsWithText_[text];
        }
        if (onAction) onAction(text);
    }
    void Log(const std::string& line) override { Record("Log: " + line); }
    std::string GetAccessToken() override { return "token"; }
    std::int32_t GetFeatureFlags() override { return kFeaturePersistence | kFeatureEnforceCountLimits; }

    std::vector<Line> Lines() {
        const std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // The texts of the lines that thread made.
    std::vector<std::string> LinesOf(std::thread::id thread) {
        std::vector<std::string> texts;
        for (const Line& line : Lines()) {
            if (line.thread == thread) texts.push_back(line.text);
        }
        return texts;
    }
    int ActionsWithText(const std::string& text) {
        const std::lock_guard<std::mutex> lock(mutex_);
        return actionsWithText_[text];
    }

    std::string databaseDirectory;
    // Called on the thread of each delivery, outside the lock; set before any thread starts.
    std::function<void(const std::string& text)> onAction;

private:
    void Record(std::string text) {
        const std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(Line{std::this_thread::get_id(), std::move(text)});
    }

    std::mutex mutex_;
    std::vector<Line> lines_;
    std::map<std::string, int> actionsWithText_;
};

// Once set, stays set; waiters wake.
class Signal {
public:
    void Set() {
        const std::lock_guard<std::mutex> lock(mutex_);
        set_ = true;
        changed_.notify_all();
    }
    void Wait() {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return set_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool set_ = false;
};

class ThreadsTest : public ::testing::Test {
protected:
    ThreadsTest() : host(boost::make_shared<ThreadedHost>()) {
        host->databaseDirectory = dir.prefix();
        sdk = std::make_unique<ExperimentationSDK>(host);
        EXPECT_EQ(sdk->HandleExpResponse(Tour().c_str(), false), Success);
    }

    TempDir dir;
    boost::shared_ptr<ThreadedHost> host;
    std::unique_ptr<ExperimentationSDK> sdk;
};

// While one thread is inside a host call of the object, another thread calls every operation.
TEST_F(ThreadsTest, ACallFromAnotherThreadIsRefusedWithOneLineAndChangesNothing) {
    const std::string before = sdk->DescribeExperience("");
    const std::vector<StoredRow> rowsBefore = ReadRows(FindDatabaseFile(dir));
    Signal inside, release;
    host->onAction = [&](const std::string& text) {
        if (text != "first") return;
        inside.Set();
        release.Wait();
    };
    Error firstResult = Failure;
    std::thread first([&] { firstResult = sdk->ReportInternalEvent("tour", "go", "first"); });
    inside.Wait();

    const std::string other = SimpleResponse("other");
    const struct {
        const char* operation;
        std::function<bool()> refused;
    } kCalls[] = {
        {"SetContext", [&] { return sdk->SetContext("ctx") == Failure; }},
        {"HandleExpResponse", [&] { return sdk->HandleExpResponse(other.c_str(), false) == Failure; }},
        {"ReportInternalEvent", [&] { return sdk->ReportInternalEvent("tour", "go", "second") == Failure; }},
        {"ExpInvalidate", [&] { return sdk->ExpInvalidate("tour") == Failure; }},
        {"ExpInvalidateInSession", [&] { return sdk->ExpInvalidateInSession("tour") == Failure; }},
        {"IsExpValidInSession", [&] { return !sdk->IsExpValidInSession("tour"); }},
        {"SMIDListResponse", [&] { return sdk->SMIDListResponse("{}") == Failure; }},
        {"FileDownloadCompleteNotification",
         [&] { return sdk->FileDownloadCompleteNotification(R"({"href":"u","localPath":"p"})") == Failure; }},
        {"SetInvalidateExperience", [&] { return sdk->SetInvalidateExperience(true) == Failure; }},
        {"SaveUserData", [&] { return sdk->SaveUserData() == Failure; }},
    };
    std::vector<std::string> expected;
    for (const auto& call : kCalls) {
        SCOPED_TRACE(call.operation);
        EXPECT_TRUE(call.refused());
        expected.push_back(std::string("Log: ") + kRefusedPrefix + call.operation);
    }
    // Read-only and without host calls: no description, and no line.
    EXPECT_EQ(sdk->DescribeExperience(""), "");
    release.Set();
    first.join();

    EXPECT_EQ(firstResult, Success);
    std::vector<std::string> refusals;
    for (const std::string& line : host->LinesOf(std::this_thread::get_id())) {
        if (line.rfind("Log: Call refused", 0) == 0) refusals.push_back(line);
    }
    EXPECT_EQ(refusals, expected);
    EXPECT_EQ(host->ActionsWithText("second"), 0);
    EXPECT_EQ(sdk->DescribeExperience(""), before);
    EXPECT_EQ(ReadRows(FindDatabaseFile(dir)), rowsBefore);
    // Nothing was switched off or closed: the next call from either thread runs as usual.
    EXPECT_TRUE(sdk->IsExpValidInSession("tour"));
    EXPECT_EQ(sdk->SetContext("ctx"), Success);
    EXPECT_EQ(ReadRows(FindDatabaseFile(dir)).at(0).expSessionCount, 1);
}

// Two threads call the same object as fast as they can: every call either runs whole or is
// refused whole. An event reported with Success delivered its action; a refused one delivered
// nothing and logged one line.
TEST_F(ThreadsTest, TwoThreadsAtOnceNeverRunTwoCallsTogether) {
    constexpr int kCallsPerThread = 300;
    struct Tally {
        int ran = 0;
        int refused = 0;
    };
    auto hammer = [&](const std::string& name, Tally& tally) {
        const std::string known =
            Response("tour", R"("SM_Type":0,"AGE":["ctx"],"AG":{},"EventActionMap":{})");
        for (int i = 0; i < kCallsPerThread; ++i) {
            if (sdk->ReportInternalEvent("tour", "go", name) == Success) {
                ++tally.ran;
            } else {
                ++tally.refused;
            }
            // Calls that read and write the rest of the state in between.
            sdk->IsExpValidInSession("tour");
            sdk->HandleExpResponse(known.c_str(), false);
            sdk->DescribeExperience("tour");
            std::this_thread::yield();
        }
    };
    Tally left, right;
    std::thread leftThread([&] { hammer("left", left); });
    std::thread rightThread([&] { hammer("right", right); });
    leftThread.join();
    rightThread.join();
    EXPECT_EQ(host->ActionsWithText("left"), left.ran);
    EXPECT_EQ(host->ActionsWithText("right"), right.ran);
    int refusedEvents = 0;
    for (const ThreadedHost::Line& line : host->Lines()) {
        if (line.text == std::string("Log: ") + kRefusedPrefix + "ReportInternalEvent") ++refusedEvents;
    }
    EXPECT_EQ(refusedEvents, left.refused + right.refused);
    std::cout << "[  figures ] " << left.ran + right.ran << " events ran, " << refusedEvents << " refused\n";
}

// Separate objects are independent: each thread with an object of its own is never refused.
TEST_F(ThreadsTest, ObjectsOfTheirOwnOnTwoThreadsAreNeverRefused) {
    auto run = [](const std::string& folder, int& ran) {
        auto ownHost = boost::make_shared<ThreadedHost>();
        ownHost->databaseDirectory = folder;
        ExperimentationSDK own(ownHost);
        own.HandleExpResponse(Tour().c_str(), false);
        for (int i = 0; i < 200; ++i)
            ran += own.ReportInternalEvent("tour", "go", "own") == Success ? 1 : 0;
    };
    TempDir otherDir;
    int first = 0, second = 0;
    std::thread a([&] { run(dir.prefix(), first); });
    std::thread b([&] { run(otherDir.prefix(), second); });
    a.join();
    b.join();
    EXPECT_EQ(first, 200);
    EXPECT_EQ(second, 200);
}

#if defined(EXPERIMENTATION_TEST_PORTABLE_FRONT)

// The C interface itself: E_BUSY, the last error left to the call in progress, and a destroy from
// the other thread carried out when that call returns.
struct CHostState {
    Signal inside, release;
    int releases = 0;
};

experimentation_host BlockingHost(CHostState& state) {
    experimentation_host callbacks{};
    callbacks.struct_size = sizeof callbacks;
    callbacks.user_data = &state;
    callbacks.send_extension_command = [](void*, const char*, const char*, const char*) -> std::int32_t {
        return 0;
    };
    callbacks.get_database_directory = [](void*, experimentation_text*) -> std::int32_t { return 0; };
    callbacks.perform_action = [](void* data, const char*, std::size_t, const char*,
                                  std::size_t) -> std::int32_t {
        auto& state = *static_cast<CHostState*>(data);
        state.inside.Set();
        state.release.Wait();
        return 0;
    };
    callbacks.log = [](void*, const char*, std::size_t) -> std::int32_t { return 0; };
    callbacks.get_access_token = [](void*, experimentation_text*) -> std::int32_t { return 0; };
    callbacks.get_feature_flags = [](void*, std::int32_t* flags) -> std::int32_t {
        *flags = 0;
        return 0;
    };
    callbacks.release = [](void* data) { ++static_cast<CHostState*>(data)->releases; };
    return callbacks;
}

TEST(CInterfaceThreadsTest, AFunctionCalledFromAnotherThreadIsBusyAndADestroyWaitsForTheCall) {
    CHostState state;
    const experimentation_host callbacks = BlockingHost(state);
    experimentation_host_config config{};
    config.struct_size = sizeof config;
    experimentation_sdk* handle = nullptr;
    ASSERT_EQ(experimentation_sdk_create(&callbacks, &config, &handle), EXPERIMENTATION_OK);
    const std::string tour = Tour();
    ASSERT_EQ(experimentation_sdk_handle_response(handle, tour.c_str(), 0), EXPERIMENTATION_OK);

    experimentation_status firstStatus = EXPERIMENTATION_E_INTERNAL;
    std::thread first(
        [&] { firstStatus = experimentation_sdk_report_event(handle, "tour", 4, "go", 2, "", 0); });
    state.inside.Wait();
    std::int32_t valid = 7;
    char* json = nullptr;
    EXPECT_EQ(experimentation_sdk_set_context(handle, "ctx", 3), EXPERIMENTATION_E_BUSY);
    EXPECT_EQ(experimentation_sdk_handle_response(handle, "{}", 0), EXPERIMENTATION_E_BUSY);
    EXPECT_EQ(experimentation_sdk_is_valid_in_session(handle, "tour", 4, &valid), EXPERIMENTATION_E_BUSY);
    EXPECT_EQ(valid, 0);
    EXPECT_EQ(experimentation_sdk_invalidate(handle, "tour", 4), EXPERIMENTATION_E_BUSY);
    EXPECT_EQ(experimentation_sdk_save_user_data(handle), EXPERIMENTATION_E_BUSY);
    EXPECT_EQ(experimentation_sdk_describe(handle, "", 0, &json, nullptr), EXPERIMENTATION_E_BUSY);
    EXPECT_EQ(json, nullptr);
    experimentation_sdk_destroy(handle);
    EXPECT_EQ(state.releases, 0);
    state.release.Set();
    first.join();
    EXPECT_EQ(firstStatus, EXPERIMENTATION_OK);
    // Gone with the call that was in progress.
    EXPECT_EQ(state.releases, 1);
}

#endif

#else

TEST(ThreadsTest, AreRefusedWhenTheyOverlap) {
    GTEST_SKIP() << "needs threads; the WebAssembly build has one";
}

#endif

}  // namespace
}  // namespace testing
}  // namespace experimentation
