// The store under a misbehaving disk. Every call of every kind that an operation makes to the
// file system is failed in turn, once or for good, and power is cut at every write and sync of a
// session. Each time the operation must return and deliver exactly what it does on a sound disk
// (but for the lines that report a failed write), and once the faults stop a re-created SDK must
// load a sound file whose table is the one from before or after each operation, never a mix, and
// never without a write that had completed.
#include <filesystem>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include "fault_vfs.h"
#include "store_checks.h"
#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;
using Table = std::vector<StoredRow>;

constexpr std::int32_t kFlags = kFeaturePersistence | kFeatureContentCaching | kFeatureEnforceCountLimits;

// Experiences with one context each, so that a context completes them, and one content file.
std::string Definition(const std::string& smid, const std::string& extra = "") {
    return Response(smid,
                    "\"SM_Type\":0,\"AGE\":[\"" + smid +
                        "-ctx\"],\"AG\":{\"hello\":{\"content\":{\"file\":\"https://cdn/" + smid +
                        ".png\"}},\"bye\":{\"say\":\"bye\"}},\"EventActionMap\":{\"sm_init\":[\"hello\"]," +
                        "\"sm_end\":[\"bye\"],\"go\":[\"bye\"]}" + extra);
}

// One host session on its own copy of a database file.
class Session {
public:
    explicit Session(const std::filesystem::path& database) : host(boost::make_shared<RecordingHost>()) {
        host->databaseDirectory = dir.prefix();
        host->flags = kFlags;
        file = dir.file(database.filename().u8string());
        std::filesystem::copy_file(database, std::filesystem::u8path(file));
    }
    // (Re)creates the SDK; returns what the construction sent the host.
    Lines Start() {
        sdk.reset();
        host->Take();
        sdk = std::make_unique<ExperimentationSDK>(host);
        return host->Take();
    }

    TempDir dir;
    boost::shared_ptr<RecordingHost> host;
    std::unique_ptr<ExperimentationSDK> sdk;
    std::string file;
};

// One public call of a session; its result joins the transcript.
using Step = std::function<Error(ExperimentationSDK&)>;

// The transcript without the lines that report a failed database write: those are the one thing
// a failing disk adds to what the host sees.
Lines WithoutWriteFailures(const Lines& transcript) {
    Lines kept;
    for (const std::string& line : transcript) {
        if (line.rfind("Log: Database write failed", 0) != 0) kept.push_back(line);
    }
    return kept;
}

struct Outcome {
    Lines transcript;         // the host calls of the steps and their results
    std::string description;  // DescribeExperience("") afterwards
    bool operator==(const Outcome& other) const {
        return WithoutWriteFailures(transcript) == WithoutWriteFailures(other.transcript) &&
               description == other.description;
    }
};

Outcome RunSteps(Session& session, const std::vector<Step>& steps,
                 std::function<void(std::size_t)> after = {}) {
    Outcome outcome;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const Error result = steps[i](*session.sdk);
        for (auto& line : session.host->Take())
            outcome.transcript.push_back(std::move(line));
        outcome.transcript.push_back("Result: " + std::to_string(result));
        if (after) after(i);
    }
    outcome.description = session.sdk->DescribeExperience("");
    return outcome;
}

class StoreFaultTest : public ::testing::Test {
protected:
    // The database every case starts from: a completed "A" with its count raised to 5, a fresh
    // "B" and a "C" invalidated for good.
    void SetUp() override {
        auto host = boost::make_shared<RecordingHost>();
        host->databaseDirectory = baselineDir_.prefix();
        host->flags = kFlags;
        {
            ExperimentationSDK sdk(host);
            for (const char* smid : {"A", "B", "C"})
                sdk.HandleExpResponse(Definition(smid).c_str(), false);
            sdk.SetContext("A-ctx");
            sdk.ExpInvalidate("C");
        }
        baseline_ = FindDatabaseFile(baselineDir_);
        ExecuteSql(baseline_, "UPDATE datastore SET ExpSessionCount = 5 WHERE SMID = 'A'");
        baselineRows_ = ReadRows(baseline_);
        ASSERT_EQ(baselineRows_.size(), 3u);
    }

    void TearDown() override {
        std::cout << "[  figures ] " << ::testing::UnitTest::GetInstance()->current_test_info()->name()
                  << ": " << vfs_.Injected() << " faults injected, " << rowsLost_ << " rows lost\n";
    }

    // The table after a re-created SDK has loaded the file (rolling back what a failure left
    // half done), checked for soundness.
    Table RecoveredTable(Session& session) {
        session.Start();
        session.sdk.reset();
        EXPECT_EQ(IntegrityCheck(session.file), "ok");
        return ReadRows(session.file);
    }

    // Counts the baseline rows missing from a table although the run without faults kept them.
    void CountLostRows(const Table& table, const Table& keptWithoutFaults) {
        auto holds = [](const Table& rows, const std::string& smid) {
            for (const StoredRow& row : rows) {
                if (row.smid == smid) return true;
            }
            return false;
        };
        for (const StoredRow& row : baselineRows_) {
            if (holds(keptWithoutFaults, row.smid) && !holds(table, row.smid)) ++rowsLost_;
        }
    }

    FaultVfs vfs_;
    TempDir baselineDir_;
    std::string baseline_;
    Table baselineRows_;
    int rowsLost_ = 0;
};

struct FaultKind {
    VfsCall call;
    int code;  // 0: the usual error of the call
};
constexpr FaultKind kFaultKinds[] = {
    {VfsCall::Open, 0},   {VfsCall::Read, 0}, {VfsCall::Write, 0},          {VfsCall::Write, SQLITE_FULL},
    {VfsCall::Sync, 0},   {VfsCall::Lock, 0}, {VfsCall::Lock, SQLITE_BUSY}, {VfsCall::Truncate, 0},
    {VfsCall::Delete, 0},
};

struct StoreOperation {
    const char* name;
    Step step;
};

const StoreOperation kOperations[] = {
    {"a new experience is taken in",
     [](ExperimentationSDK& sdk) { return sdk.HandleExpResponse(Definition("D").c_str(), false); }},
    {"a known definition is replaced",
     [](ExperimentationSDK& sdk) {
         return sdk.HandleExpResponse(Definition("A", ",\"rev\":2").c_str(), false);
     }},
    {"a completion is counted", [](ExperimentationSDK& sdk) { return sdk.SetContext("A-ctx"); }},
    {"an experience is invalidated for good", [](ExperimentationSDK& sdk) { return sdk.ExpInvalidate("B"); }},
    {"experiences are withdrawn", [](ExperimentationSDK& sdk) { return sdk.SMIDListResponse(R"({"A":1})"); }},
    {"the store is closed", [](ExperimentationSDK& sdk) { return sdk.SaveUserData(); }},
};

TEST_F(StoreFaultTest, EveryFailingCallLeavesTheOperationWholeAndTheTableBeforeOrAfterIt) {
    for (const StoreOperation& operation : kOperations) {
        SCOPED_TRACE(operation.name);
        Session reference(baseline_);
        reference.Start();
        const Outcome expected = RunSteps(reference, {operation.step});
        reference.sdk.reset();
        const Table after = ReadRows(reference.file);

        for (const FaultKind& kind : kFaultKinds) {
            for (bool persistent : {false, true}) {
                for (int n = 0;; ++n) {
                    SCOPED_TRACE(std::string(VfsCallName(kind.call)) + " call " + std::to_string(n) +
                                 (persistent ? " and every later one" : "") + " fails with " +
                                 std::to_string(kind.code));
                    Session session(baseline_);
                    session.Start();
                    vfs_.FailCall(kind.call, n, kind.code, persistent);
                    const Outcome outcome = RunSteps(session, {operation.step});
                    const bool fired = vfs_.Fired();
                    vfs_.Heal();
                    EXPECT_EQ(outcome, expected);
                    const Table recovered = RecoveredTable(session);
                    EXPECT_TRUE(recovered == baselineRows_ || recovered == after)
                        << ::testing::PrintToString(recovered);
                    CountLostRows(recovered, after);
                    if (!fired) break;
                }
            }
        }
    }
    EXPECT_EQ(rowsLost_, 0);
}

// A start-up whose reading fails leaves the session in memory only: the responses the host hands
// in again must not add a second row that would override the stored counters at the next start.
TEST_F(StoreFaultTest, AStartUpThatCannotReadTheTableNeverOverwritesItsCounters) {
    Session reference(baseline_);
    const Lines loaded = reference.Start();
    const std::vector<Step> later = {
        [](ExperimentationSDK& sdk) {
            return sdk.HandleExpResponse(Definition("A", ",\"rev\":2").c_str(), false);
        },
        [](ExperimentationSDK& sdk) { return sdk.HandleExpResponse(Definition("C").c_str(), false); },
        [](ExperimentationSDK& sdk) { return sdk.SetContext("A-ctx"); },
        [](ExperimentationSDK& sdk) { return sdk.ExpInvalidate("B"); },
    };

    for (const FaultKind& kind : kFaultKinds) {
        for (bool persistent : {false, true}) {
            for (int n = 0;; ++n) {
                SCOPED_TRACE(std::string(VfsCallName(kind.call)) + " call " + std::to_string(n) +
                             (persistent ? " and every later one" : "") + " fails");
                Session session(baseline_);
                vfs_.FailCall(kind.call, n, kind.code, persistent);
                const Lines startup = session.Start();
                const bool fired = vfs_.Fired();
                vfs_.Heal();
                // Either everything was loaded or nothing was.
                EXPECT_TRUE(startup == loaded || startup == Lines{loaded.front()})
                    << ::testing::PrintToString(startup);
                RunSteps(session, later);
                session.sdk.reset();

                const Table recovered = RecoveredTable(session);
                EXPECT_EQ(recovered.size(), 3u) << ::testing::PrintToString(recovered);
                for (const StoredRow& row : recovered) {
                    if (row.smid == "A") {
                        EXPECT_GE(row.expSessionCount, 5);
                    }
                    if (row.smid == "C") {
                        EXPECT_EQ(row.expInvalidated, 1);
                    }
                }
                CountLostRows(recovered, baselineRows_);
                if (!fired) break;
            }
        }
    }
    EXPECT_EQ(rowsLost_, 0);
}

// Power is cut at each write and sync of a session in turn. What the host sees does not change but
// for the lines that report the writes lost;
// every step that returned before the cut keeps its effect, the step it interrupted is whole or
// absent, and the steps after it, which ran on in memory, left nothing.
TEST_F(StoreFaultTest, APowerCutKeepsEveryCompletedStepAndTheInterruptedOneWholeOrAbsent) {
    const std::vector<Step> steps = {
        [](ExperimentationSDK& sdk) { return sdk.HandleExpResponse(Definition("D").c_str(), false); },
        [](ExperimentationSDK& sdk) {
            return sdk.FileDownloadCompleteNotification(
                R"({"href":"https://cdn/D.png","localPath":"/d.png"})");
        },
        [](ExperimentationSDK& sdk) { return sdk.ReportInternalEvent("D", "go", "text"); },
        [](ExperimentationSDK& sdk) {
            return sdk.HandleExpResponse(Definition("A", ",\"rev\":2").c_str(), false);
        },
        [](ExperimentationSDK& sdk) { return sdk.SetContext("A-ctx"); },
        [](ExperimentationSDK& sdk) { return sdk.SetContext("D-ctx"); },
        [](ExperimentationSDK& sdk) { return sdk.ExpInvalidate("B"); },
        [](ExperimentationSDK& sdk) { return sdk.ExpInvalidateInSession("D"); },
        [](ExperimentationSDK& sdk) { return static_cast<Error>(sdk.IsExpValidInSession("D")); },
        [](ExperimentationSDK& sdk) { return sdk.SMIDListResponse(R"({"A":1,"B":1,"D":1})"); },
        [](ExperimentationSDK& sdk) { return sdk.HandleExpResponse(Definition("E").c_str(), false); },
        [](ExperimentationSDK& sdk) { return sdk.SetInvalidateExperience(true); },
        [](ExperimentationSDK& sdk) { return sdk.SaveUserData(); },
    };

    Session reference(baseline_);
    reference.Start();
    std::vector<Table> tables = {baselineRows_};  // the table before each step, and after the last
    const Outcome expected =
        RunSteps(reference, steps, [&](std::size_t) { tables.push_back(ReadRows(reference.file)); });

    int cuts = 0;
    for (int n = 0;; ++n) {
        SCOPED_TRACE("power cut at disk change " + std::to_string(n));
        Session session(baseline_);
        session.Start();
        vfs_.CutPowerAt(n);
        std::size_t completed = 0;  // steps that returned before the cut
        const Outcome outcome = RunSteps(session, steps, [&](std::size_t i) {
            if (!vfs_.PoweredOff()) completed = i + 1;
        });
        const bool fired = vfs_.Fired();
        session.sdk.reset();
        vfs_.Heal();
        EXPECT_EQ(outcome, expected);

        const Table recovered = RecoveredTable(session);
        const Table& before = tables[completed];
        const Table& after = tables[completed < steps.size() ? completed + 1 : completed];
        EXPECT_TRUE(recovered == before || recovered == after)
            << "after " << completed << " completed steps: " << ::testing::PrintToString(recovered);
        CountLostRows(recovered, tables.back());
        if (!fired) break;
        ++cuts;
    }
    EXPECT_GT(cuts, 20);
    EXPECT_EQ(rowsLost_, 0);
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
