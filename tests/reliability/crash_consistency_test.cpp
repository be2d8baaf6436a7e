// Crash consistency: a host session runs in a child process on one database file and is killed
// with SIGKILL, after each of its public calls, before each write, sync, truncation and deletion
// it makes, and at random moments. After every kill the parent opens the file, has SQLite check
// it, and checks that every call the child completed left its effect: a stored counter never goes
// back, a completion reported is counted, an invalidation for good stays, a replaced definition
// is the newest one handed in. The next child goes on from whatever the last one left.
#include <gtest/gtest.h>

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <boost/make_shared.hpp>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "fault_vfs.h"
#include "store_checks.h"
#include "support/sdk_fixture.h"
#endif

namespace experimentation {
namespace testing {
namespace {

#if !defined(_WIN32) && !defined(__EMSCRIPTEN__)

std::string Definition(const std::string& smid, int revision) {
    return Response(smid, "\"SM_Type\":0,\"AGE\":[\"" + smid + "-ctx\"],\"AG\":{\"hello\":{\"say\":\"hi\"}," +
                              "\"bye\":{\"say\":\"bye\"}},\"EventActionMap\":{\"sm_init\":[\"hello\"]," +
                              "\"sm_end\":[\"bye\"],\"go\":[\"hello\"]},\"rev\":" + std::to_string(revision));
}

// The revision a stored definition carries; -1 when there is none.
int RevisionOf(const std::optional<std::string>& content) {
    if (!content) return -1;
    const auto at = content->find("\"rev\":");
    return at == std::string::npos ? -1 : std::atoi(content->c_str() + at + 6);
}

// From this session on, the child invalidates D for good.
constexpr int kInvalidationSession = 3;

enum class Effect { kNone, kDefinition, kCompletion, kInvalidationForGood };

struct ScriptCall {
    Effect effect;
    std::string smid;
    std::function<void(std::unique_ptr<ExperimentationSDK>&, boost::shared_ptr<RecordingHost>&, int session)>
        run;
};

ScriptCall Sdk(Effect effect, const std::string& smid, std::function<void(ExperimentationSDK&, int)> call) {
    return {effect, smid,
            [call](std::unique_ptr<ExperimentationSDK>& sdk, boost::shared_ptr<RecordingHost>&, int session) {
                call(*sdk, session);
            }};
}

// One session of the host, the same in every child but for the revisions it hands in and the
// invalidation of D from kInvalidationSession on.
const std::vector<ScriptCall>& Script() {
    static const std::vector<ScriptCall> calls = [] {
        std::vector<ScriptCall> script;
        script.push_back({Effect::kNone, "",
                          [](std::unique_ptr<ExperimentationSDK>& sdk, boost::shared_ptr<RecordingHost>& host,
                             int) { sdk = std::make_unique<ExperimentationSDK>(host); }});
        for (const char* smid : {"A", "B", "C", "D"}) {
            script.push_back(Sdk(Effect::kDefinition, smid, [smid](ExperimentationSDK& sdk, int session) {
                sdk.HandleExpResponse(Definition(smid, session).c_str(), false);
            }));
        }
        script.push_back(
            Sdk(Effect::kCompletion, "A", [](ExperimentationSDK& sdk, int) { sdk.SetContext("A-ctx"); }));
        script.push_back(Sdk(Effect::kNone, "",
                             [](ExperimentationSDK& sdk, int) { sdk.ReportInternalEvent("B", "go", "t"); }));
        script.push_back(
            Sdk(Effect::kCompletion, "B", [](ExperimentationSDK& sdk, int) { sdk.SetContext("B-ctx"); }));
        script.push_back(Sdk(Effect::kNone, "", [](ExperimentationSDK& sdk, int) {
            sdk.FileDownloadCompleteNotification(R"({"href":"h","localPath":"p"})");
        }));
        script.push_back(
            Sdk(Effect::kCompletion, "C", [](ExperimentationSDK& sdk, int) { sdk.SetContext("C-ctx"); }));
        script.push_back(Sdk(Effect::kInvalidationForGood, "D", [](ExperimentationSDK& sdk, int session) {
            if (session >= kInvalidationSession) {
                sdk.ExpInvalidate("D");
            } else {
                sdk.IsExpValidInSession("D");
            }
        }));
        script.push_back(
            Sdk(Effect::kCompletion, "D", [](ExperimentationSDK& sdk, int) { sdk.SetContext("D-ctx"); }));
        script.push_back(Sdk(Effect::kNone, "", [](ExperimentationSDK& sdk, int) {
            sdk.SMIDListResponse(R"({"A":1,"B":1,"C":1,"D":1})");
        }));
        script.push_back(Sdk(Effect::kNone, "", [](ExperimentationSDK& sdk, int) { sdk.SaveUserData(); }));
        return script;
    }();
    return calls;
}

// Where the child dies: never, right after one of its calls, or right before one of its disk
// changes (a write, sync, truncation or deletion), counted from 0; or when the parent kills it.
struct KillPlan {
    enum Kind { kNever, kAfterCall, kBeforeDiskChange, kByParent } kind;
    int index = 0;
    std::chrono::microseconds delay{0};
};

struct ChildResult {
    int lastCompleted = -1;  // the last call the child reported done
    bool killed = false;     // ended by SIGKILL
    int diskChanges = 0;     // the disk changes of a child that ran to its end
    std::chrono::microseconds duration{0};
};

[[noreturn]] void RunChild(const std::string& directory, int session, const KillPlan& plan, int progress) {
    FaultVfs vfs;  // only counts, and kills: it injects no fault
    int changes = 0;
    vfs.beforeCall = [&](VfsCall call) {
        if (!ChangesTheDisk(call)) return;
        if (plan.kind == KillPlan::kBeforeDiskChange && changes == plan.index) raise(SIGKILL);
        ++changes;
    };
    auto host = boost::make_shared<RecordingHost>();
    host->databaseDirectory = directory;
    host->flags = kFeaturePersistence;
    std::unique_ptr<ExperimentationSDK> sdk;
    for (int i = 0; i < static_cast<int>(Script().size()); ++i) {
        Script()[static_cast<std::size_t>(i)].run(sdk, host, session);
        host->Take();
        if (write(progress, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(3);
        if (plan.kind == KillPlan::kAfterCall && i == plan.index) raise(SIGKILL);
    }
    sdk.reset();
    const int summary = -1 - changes;  // negative: the disk changes of a whole session
    if (write(progress, &summary, sizeof summary) != static_cast<ssize_t>(sizeof summary)) _exit(3);
    _exit(0);
}

// What the parent last saw of one experience's row.
struct Seen {
    bool stored = false;
    long long count = 0;
    bool invalidated = false;
    int revision = -1;
};

class CrashConsistencyTest : public ::testing::Test {
protected:
    ChildResult RunSession(const KillPlan& plan) {
        int pipeEnds[2];
        EXPECT_EQ(pipe(pipeEnds), 0);
        std::cout.flush();
        const auto started = std::chrono::steady_clock::now();
        const pid_t child = fork();
        if (child == 0) {
            close(pipeEnds[0]);
            RunChild(dir_.prefix(), session_, plan, pipeEnds[1]);
        }
        close(pipeEnds[1]);
        if (plan.kind == KillPlan::kByParent) {
            std::this_thread::sleep_for(plan.delay);
            kill(child, SIGKILL);
        }
        int status = 0;
        waitpid(child, &status, 0);
        ChildResult result;
        result.duration =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
        result.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
        if (!result.killed) {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        }
        int record = 0;
        while (read(pipeEnds[0], &record, sizeof record) == static_cast<ssize_t>(sizeof record)) {
            if (record >= 0) result.lastCompleted = record;
            if (record < 0) result.diskChanges = -1 - record;
        }
        close(pipeEnds[0]);
        return result;
    }

    // Checks the file against what the child reported and what the parent saw before, then
    // remembers what it holds now.
    void CheckAfter(const ChildResult& result) {
        const std::string file = FindDatabaseFile(dir_);
        if (file.empty()) {
            EXPECT_LT(result.lastCompleted, 1) << "a definition was reported stored, but there is no file";
            return;
        }
        ASSERT_EQ(IntegrityCheck(file), "ok");
        const auto rows = RowsBySmid(file);
        const int last = result.lastCompleted;
        // The call that was running when the child died, if any.
        const int interrupted = result.killed ? last + 1 : -1;
        for (int i = 0; i < static_cast<int>(Script().size()); ++i) {
            const ScriptCall& call = Script()[static_cast<std::size_t>(i)];
            if (call.effect == Effect::kNone) continue;
            SCOPED_TRACE("session " + std::to_string(session_) + ", call " + std::to_string(i) + " on " +
                         call.smid + ", last completed " + std::to_string(last));
            Seen& seen = seen_[call.smid];
            const auto found = rows.find(call.smid);
            ASSERT_TRUE(found == rows.end() || found->second.size() == 1u) << "a second row";
            if (seen.stored && found == rows.end()) {
                ++rowsLost_;
                ADD_FAILURE() << "the row was lost";
                continue;
            }
            const StoredRow* row = found != rows.end() ? &found->second.front() : nullptr;
            const bool done = i <= last;
            const bool maybe = done || i == interrupted;
            switch (call.effect) {
                case Effect::kDefinition: {
                    const int now = row != nullptr ? RevisionOf(row->content) : -1;
                    if (done) {
                        EXPECT_EQ(now, session_);
                    }
                    if (!maybe) {
                        EXPECT_EQ(now, seen.revision);
                    }
                    EXPECT_TRUE(now == seen.revision || now == session_) << now;
                    break;
                }
                case Effect::kCompletion: {
                    const long long now = row != nullptr ? row->expSessionCount : 0;
                    // D ends unseen once it is invalidated for good.
                    const bool counts =
                        !(call.smid == "D" && (seen.invalidated || session_ >= kInvalidationSession));
                    const long long least = seen.count + (done && counts ? 1 : 0);
                    const long long most = seen.count + (maybe && counts ? 1 : 0);
                    EXPECT_GE(now, least);
                    EXPECT_LE(now, most);
                    break;
                }
                case Effect::kInvalidationForGood: {
                    const bool now = row != nullptr && row->expInvalidated != 0;
                    const bool invalidating = session_ >= kInvalidationSession;
                    if (seen.invalidated || (done && invalidating)) {
                        EXPECT_TRUE(now);
                    }
                    if (!seen.invalidated && !(maybe && invalidating)) {
                        EXPECT_FALSE(now);
                    }
                    break;
                }
                case Effect::kNone:
                    break;
            }
        }
        for (const auto& [smid, stored] : rows) {
            Seen& seen = seen_[smid];
            seen.stored = true;
            seen.count = stored.front().expSessionCount;
            seen.invalidated = stored.front().expInvalidated != 0;
            seen.revision = RevisionOf(stored.front().content);
        }
    }

    // Runs one session to its kill and checks what it left; true when it was killed.
    bool Survive(const KillPlan& plan) {
        const ChildResult result = RunSession(plan);
        CheckAfter(result);
        ++session_;
        if (result.killed) ++kills_;
        return result.killed;
    }

    TempDir dir_;
    int session_ = 0;
    int kills_ = 0;
    int rowsLost_ = 0;
    std::map<std::string, Seen> seen_;
};

TEST_F(CrashConsistencyTest, EveryCompletedCallSurvivesAKillAtAnyPoint) {
    const int calls = static_cast<int>(Script().size());
    for (int i = 0; i < calls; ++i)
        EXPECT_TRUE(Survive({KillPlan::kAfterCall, i}));

    // A whole session, to learn how many disk changes one makes and how long it takes.
    const ChildResult whole = RunSession({KillPlan::kNever});
    CheckAfter(whole);
    ++session_;
    ASSERT_GT(whole.diskChanges, 10);
    for (int n = 0; n < whole.diskChanges; ++n)
        Survive({KillPlan::kBeforeDiskChange, n});

    std::mt19937 random(20240607);
    std::uniform_int_distribution<long> delay(0, whole.duration.count());
    for (int i = 0; i < 25; ++i)
        Survive({KillPlan::kByParent, 0, std::chrono::microseconds(delay(random))});

    EXPECT_GT(kills_, calls + whole.diskChanges / 2);
    EXPECT_EQ(rowsLost_, 0);
    std::cout << "[  figures ] kills survived: " << kills_ << " over " << session_
              << " sessions, rows lost: " << rowsLost_ << "\n";
}

#else

TEST(CrashConsistencyTest, EveryCompletedCallSurvivesAKillAtAnyPoint) {
    GTEST_SKIP() << "needs fork and SIGKILL";
}

#endif

}  // namespace
}  // namespace testing
}  // namespace experimentation
