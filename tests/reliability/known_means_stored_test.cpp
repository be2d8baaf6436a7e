// An experience the SDK knows is an experience the database holds, once a write gets through: a
// write that fails (another instance holding the lock past the wait, a full disk, SQLite out of
// memory, another writer's trigger) leaves the row owed, and the next write for the experience,
// or the first write of the session that succeeds, stores it whole, with the counters the session
// holds. A write that should have changed a row and changed none is reported as failed, never
// taken for a success.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "fault_vfs.h"
#include "store_checks.h"
#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;

constexpr std::int32_t kFlags = kFeaturePersistence | kFeatureEnforceCountLimits;
constexpr char kUnlimited[] = R"(,"PerSessionCount":-1,"TotalSessionsCount":-1)";

std::string Definition(const std::string& smid, const std::string& extra = "") {
    return SimpleResponse(smid, smid + "-ctx", kUnlimited + extra);
}

// One way for the database to refuse every write while it is armed.
struct Fault {
    const char* name;
    const char* reason;  // what the failure line says, or a part of it
    std::function<void(const std::string& file, FaultVfs& vfs)> arm;
    std::function<void(FaultVfs& vfs)> disarm;
};

class KnownMeansStoredTest : public SdkFixture {
protected:
    // A session in which "old" was stored while the disk was sound.
    void StartWithOld() {
        UseFreshDirectory();
        Start(kFlags);
        ASSERT_EQ(sdk->HandleExpResponse(Definition("old").c_str(), false), Success);
        host->Take();
    }

    // The rows the next session starts from, by SMID; the SDK is gone afterwards.
    std::map<std::string, std::vector<StoredRow>> RowsAfterTheSession() {
        sdk.reset();
        return RowsBySmid(DatabaseFile());
    }

    // The SDK's connection goes through the VFS: it is closed while the VFS is still there.
    void TearDown() override { sdk.reset(); }

    static const std::vector<Fault>& Faults() {
        static const std::vector<Fault> faults = {
            {"another instance holds the lock past the wait", "database is locked",
             [](const std::string& file, FaultVfs&) {
                 // Another instance's connection, holding the lock.
                 Holder() = std::make_unique<DirectConnection>(file);
                 Holder()->Exec("BEGIN EXCLUSIVE");
             },
             [](FaultVfs&) {
                 Holder()->Exec("COMMIT");
                 Holder().reset();
             }},
            {"a full disk", "database or disk is full",
             [](const std::string&, FaultVfs& vfs) { vfs.FailCall(VfsCall::Write, 0, SQLITE_FULL, true); },
             [](FaultVfs& vfs) { vfs.Heal(); }},
            {"SQLite out of memory", "out of memory",
             [](const std::string&, FaultVfs&) { sqlite3_hard_heap_limit64(sqlite3_memory_used()); },
             [](FaultVfs&) { sqlite3_hard_heap_limit64(0); }},
            {"another writer's trigger refuses", "refused",
             [](const std::string& file, FaultVfs&) {
                 ExecuteSql(
                     file,
                     "CREATE TRIGGER refuse_insert BEFORE INSERT ON datastore BEGIN SELECT RAISE(ABORT, "
                     "'refused'); END; CREATE TRIGGER refuse_update BEFORE UPDATE ON datastore BEGIN SELECT "
                     "RAISE(ABORT, 'refused'); END;");
             },
             [](FaultVfs&) {}},
        };
        return faults;
    }
    static std::unique_ptr<DirectConnection>& Holder() {
        static std::unique_ptr<DirectConnection> holder;
        return holder;
    }

    void Arm(const Fault& fault) { fault.arm(DatabaseFile(), vfs_); }
    void Disarm(const Fault& fault) {
        fault.disarm(vfs_);
        // The trigger is the other writer's own; it goes when that writer takes it away.
        ExecuteSql(DatabaseFile(),
                   "DROP TRIGGER IF EXISTS refuse_insert; DROP TRIGGER IF EXISTS refuse_update");
    }

    FaultVfs vfs_;
};

// What a failure line says after its SMID.
std::string ReasonOf(const std::string& line) {
    const std::string::size_type separator = line.find(": ", line.find("SMID "));
    return separator == std::string::npos ? std::string() : line.substr(separator + 2);
}

// Under each fault: a new experience whose insertion fails, and a completion of a stored one that
// fails, are both stored by the first write that gets through once the fault is gone (here, the
// new experience's own completion), each row whole and counted.
TEST_F(KnownMeansStoredTest, WhatAFailedWriteLeftBehindIsStoredByTheNextWriteThatGetsThrough) {
    for (const Fault& fault : Faults()) {
        SCOPED_TRACE(fault.name);
        StartWithOld();
        Arm(fault);
        EXPECT_EQ(sdk->HandleExpResponse(Definition("new").c_str(), false), Success);
        EXPECT_EQ(sdk->SetContext("old-ctx"), Success);
        Disarm(fault);
        const Lines failures = host->Lines("Log: Database write failed for SMID ");
        ASSERT_EQ(failures.size(), 2u);
        EXPECT_EQ(failures[0].rfind("Log: Database write failed for SMID new: ", 0), 0u) << failures[0];
        EXPECT_EQ(failures[1].rfind("Log: Database write failed for SMID old: ", 0), 0u) << failures[1];
        for (const std::string& line : failures)
            EXPECT_NE(ReasonOf(line).find(fault.reason), std::string::npos) << line;
        host->Take();

        EXPECT_EQ(sdk->SetContext("new-ctx"), Success);
        EXPECT_TRUE(host->Lines("Log: Database write failed").empty());
        const auto rows = RowsAfterTheSession();
        ASSERT_EQ(rows.count("new"), 1u);
        EXPECT_EQ(rows.at("new"), (std::vector<StoredRow>{{"new", Definition("new"), 1, 0}}));
        EXPECT_EQ(rows.at("old"), (std::vector<StoredRow>{{"old", Definition("old"), 1, 0}}));
        EXPECT_EQ(IntegrityCheck(DatabaseFile()), "ok");
    }
}

// Whichever write for the experience comes next, it stores the whole row, and the next session
// knows the experience with what this one did to it.
TEST_F(KnownMeansStoredTest, TheNextWriteForAnExperienceWhoseInsertionFailedStoresItsWholeRow) {
    const Fault& refusingTrigger = Faults().back();
    const std::string newText = Definition("new", R"(,"rev":2)");
    const struct {
        const char* name;
        std::function<void(ExperimentationSDK&)> write;
        StoredRow expected;
    } kCases[] = {
        {"a completion",
         [](ExperimentationSDK& sdk) { sdk.SetContext("new-ctx"); },
         {"new", Definition("new"), 1, 0}},
        {"a new text",
         [&](ExperimentationSDK& sdk) { sdk.HandleExpResponse(newText.c_str(), false); },
         {"new", newText, 0, 0}},
        {"an invalidation for good",
         [](ExperimentationSDK& sdk) { sdk.ExpInvalidate("new"); },
         {"new", Definition("new"), 0, 1}},
        {"the same response again",
         [](ExperimentationSDK& sdk) { sdk.HandleExpResponse(Definition("new").c_str(), false); },
         {"new", Definition("new"), 0, 0}},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        StartWithOld();
        Arm(refusingTrigger);
        ASSERT_EQ(sdk->HandleExpResponse(Definition("new").c_str(), false), Success);
        ASSERT_EQ(host->Lines("Log: Database write failed").size(), 1u);
        Disarm(refusingTrigger);
        host->Take();
        c.write(*sdk);
        EXPECT_TRUE(host->Lines("Log: Database write failed").empty());
        const auto rows = RowsAfterTheSession();
        ASSERT_EQ(rows.count("new"), 1u);
        EXPECT_EQ(rows.at("new"), std::vector<StoredRow>{c.expected});

        // The next session knows it: nothing is taken in as new, nothing stored a second time.
        sdk = std::make_unique<ExperimentationSDK>(host);
        host->Take();
        EXPECT_EQ(sdk->HandleExpResponse(Definition("new").c_str(), false), Success);
        EXPECT_EQ(host->Lines("Log: New entry?"), Lines{"Log: New entry?false"});
    }
}

// A completion and an invalidation for good made while nothing could be written are stored by the
// first write that succeeds, whatever experience that write is for.
TEST_F(KnownMeansStoredTest, ChangesMadeWhileNothingCouldBeWrittenGoWithTheFirstWriteThatSucceeds) {
    StartWithOld();
    ASSERT_EQ(sdk->HandleExpResponse(Definition("other").c_str(), false), Success);
    const Fault& fullDisk = Faults()[1];
    Arm(fullDisk);
    EXPECT_EQ(sdk->SetContext("old-ctx"), Success);
    EXPECT_EQ(sdk->ExpInvalidate("other"), Success);
    Disarm(fullDisk);
    EXPECT_EQ(host->Lines("Log: Database write failed").size(), 2u);
    host->Take();

    EXPECT_EQ(sdk->HandleExpResponse(Definition("third").c_str(), false), Success);
    EXPECT_TRUE(host->Lines("Log: Database write failed").empty());
    const auto rows = RowsAfterTheSession();
    EXPECT_EQ(rows.at("old"), (std::vector<StoredRow>{{"old", Definition("old"), 1, 0}}));
    EXPECT_EQ(rows.at("other"), (std::vector<StoredRow>{{"other", Definition("other"), 0, 1}}));
    EXPECT_EQ(rows.at("third").size(), 1u);
}

// What no write of the session stored is written when the session closes: SaveUserData reports a
// row it still cannot write, and the destructor tries too for a host that never saves.
TEST_F(KnownMeansStoredTest, WhatIsStillOwedWhenTheSessionClosesIsWrittenThen) {
    const Fault& lock = Faults().front();
    const struct {
        const char* name;
        bool faultGoneBeforeClosing;
        bool saves;
        std::int32_t storedCount;
        std::size_t linesAtSave;
    } kCases[] = {
        {"saved once the lock is gone", true, true, 1, 0},
        {"destroyed without a save once the lock is gone", true, false, 1, 0},
        {"saved while the lock is still held", false, true, 0, 1},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        StartWithOld();
        Arm(lock);
        EXPECT_EQ(sdk->SetContext("old-ctx"), Success);
        EXPECT_EQ(host->Lines("Log: Database write failed").size(), 1u);
        host->Take();
        if (c.faultGoneBeforeClosing) Disarm(lock);
        if (c.saves) {
            EXPECT_EQ(sdk->SaveUserData(), Success);
            const Lines failures = host->Lines("Log: Database write failed");
            ASSERT_EQ(failures.size(), c.linesAtSave);
            if (!failures.empty()) {
                EXPECT_EQ(failures[0], "Log: Database write failed for SMID old: database is locked");
            }
        }
        if (!c.faultGoneBeforeClosing) Disarm(lock);
        EXPECT_EQ(RowsAfterTheSession().at("old"),
                  (std::vector<StoredRow>{{"old", Definition("old"), c.storedCount, 0}}));
    }
}

// Another writer deleted the row of an experience this session knows: the completion that finds
// no row to count says so, and the experience's next text stores the whole row again, with the
// completion counted.
TEST_F(KnownMeansStoredTest, AnUpdateThatFindsNoRowIsAFailedWriteAndTheNextTextStoresTheRow) {
    StartWithOld();
    ExecuteSql(DatabaseFile(), "DELETE FROM datastore WHERE SMID = 'old'");
    EXPECT_EQ(sdk->SetContext("old-ctx"), Success);
    EXPECT_EQ(host->Lines("Log: Database write failed"),
              Lines{"Log: Database write failed for SMID old: no row of the SMID to update"});
    EXPECT_EQ(sdk->ExpInvalidate("old"), Success);
    EXPECT_EQ(host->Lines("Log: Database write failed").size(), 2u);
    host->Take();

    const std::string newText = Definition("old", R"(,"rev":2)");
    EXPECT_EQ(sdk->HandleExpResponse(newText.c_str(), false), Success);
    EXPECT_TRUE(host->Lines("Log: Database write failed").empty());
    EXPECT_EQ(RowsAfterTheSession().at("old"), (std::vector<StoredRow>{{"old", newText, 1, 1}}));
}

// What is not the session's to store stays out: an invalidation of an SMID the file never held,
// and a completion of an experience the service withdrew, change no row and are no failure.
TEST_F(KnownMeansStoredTest, WritesThatExpectNoRowAreNoFailureWhenTheyChangeNone) {
    StartWithOld();
    EXPECT_EQ(sdk->ExpInvalidate("never-seen"), Success);
    EXPECT_EQ(sdk->SMIDListResponse("{}"), Success);
    EXPECT_EQ(sdk->SetContext("old-ctx"), Success);
    EXPECT_EQ(sdk->SMIDListResponse(R"({"old":1})"), Success);
    EXPECT_EQ(sdk->ExpInvalidate("old"), Success);
    EXPECT_TRUE(host->Lines("Log: Database write failed").empty());
    EXPECT_TRUE(RowsAfterTheSession().empty());
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
