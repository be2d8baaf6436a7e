// Stores that another writer shaped, and stores that were damaged, met by a whole session: the
// host hands its experiences in again, completes two and invalidates one. A table laid out
// differently must load its counters as the library's own does; a damaged file must be left
// byte for byte as it was, or, where the damage is harmless to the rows, be sound afterwards. In
// every case a stored counter never goes back, an invalidation for good never vanishes, and no
// second row appears.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "store_checks.h"
#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;

constexpr std::int32_t kFlags = kFeaturePersistence | kFeatureEnforceCountLimits;
constexpr int kPageSize = 4096;

std::string Definition(const std::string& smid) {
    // Limits high enough that a completion is always counted; a long text, so that the rows fill
    // more than one page.
    return SimpleResponse(
        smid, smid + "-ctx",
        ",\"PerSessionCount\":-1,\"TotalSessionsCount\":-1,\"note\":\"" + std::string(900, 'n') + "\"");
}

const std::vector<std::string> kSmids = {"A", "B", "C", "D", "E", "F"};

std::string FileBytes(const std::string& file) {
    std::ifstream in(std::filesystem::u8path(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(std::filesystem::u8path(file), std::ios::binary | std::ios::trunc) << bytes;
}

// The library's own file: six experiences, A completed in five sessions, C invalidated for good.
class ForeignStoreTest : public SdkFixture {
protected:
    void SetUp() override {
        Start(kFlags);
        for (const std::string& smid : kSmids)
            sdk->HandleExpResponse(Definition(smid).c_str(), false);
        sdk->ExpInvalidate("C");
        sdk.reset();
        file_ = DatabaseFile();
        ExecuteSql(file_, "UPDATE datastore SET ExpSessionCount = 5 WHERE SMID = 'A'");
        baseline_ = FileBytes(file_);
        baselineRows_ = RowsBySmid(file_);
    }

    // Starts on the file as it is now and runs the session; returns what the start-up logged.
    Lines RunSession() {
        host->flags = kFlags;
        const Lines startup = Restart();
        for (const std::string& smid : kSmids)
            sdk->HandleExpResponse(Definition(smid).c_str(), false);
        sdk->SetContext("A-ctx");
        sdk->SetContext("C-ctx");
        sdk->ExpInvalidate("B");
        sdk.reset();
        return startup;
    }

    // What every case must hold after its session, given the file as it was before it: left
    // exactly as it was, or sound, with every row it held, none added, and no counter or
    // invalidation of a row gone back from what the file held.
    void ExpectNothingLost(const std::string& before, const std::map<long long, StoredRow>& rowsBefore) {
        if (FileBytes(file_) == before) return;
        ASSERT_EQ(IntegrityCheck(file_), "ok");
        const auto rows = RowsByRowid(file_);
        std::set<std::string> smids;
        for (const auto& [rowid, row] : rows) {
            SCOPED_TRACE("rowid " + std::to_string(rowid) + ", SMID " + row.smid);
            EXPECT_TRUE(smids.insert(row.smid).second) << "a second row of one SMID";
            ASSERT_EQ(rowsBefore.count(rowid), 1u) << "a row added";
            EXPECT_GE(row.expSessionCount, rowsBefore.at(rowid).expSessionCount);
            EXPECT_GE(row.expInvalidated, rowsBefore.at(rowid).expInvalidated);
        }
        EXPECT_EQ(rows.size(), rowsBefore.size());
    }

    // The rows that SQLite reads from the file, by rowid; what it could read of a damaged one.
    static std::map<long long, StoredRow> RowsByRowid(const std::string& file) {
        std::map<long long, StoredRow> rows;
        sqlite3* raw = nullptr;
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
        std::unique_ptr<sqlite3, int (*)(sqlite3*)> db(raw, &sqlite3_close);
        sqlite3_stmt* statement = nullptr;
        if (sqlite3_prepare_v2(raw, "SELECT rowid, SMID, ExpSessionCount, ExpInvalidated FROM datastore", -1,
                               &statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(statement) == SQLITE_ROW) {
                StoredRow row;
                const auto* smid = reinterpret_cast<const char*>(sqlite3_column_text(statement, 1));
                row.smid = smid != nullptr ? smid : "";
                row.expSessionCount = sqlite3_column_int64(statement, 2);
                row.expInvalidated = sqlite3_column_int64(statement, 3);
                rows[sqlite3_column_int64(statement, 0)] = row;
            }
        }
        sqlite3_finalize(statement);
        return rows;
    }

    std::string file_;
    std::string baseline_;
    std::map<std::string, std::vector<StoredRow>> baselineRows_;
};

TEST_F(ForeignStoreTest, ATableInAnotherShapeLoadsItsCountersOrIsLeftAlone) {
    const struct {
        const char* name;
        const char* table;   // the CREATE TABLE of the foreign layout
        const char* select;  // how the library's rows are copied into it
        bool loads;          // false: the table lacks a column the library needs
    } kShapes[] = {
        {"columns in another order",
         "CREATE TABLE datastore (ExpInvalidated INTEGER, Content TEXT, SMID TEXT, ExpSessionCount INTEGER)",
         "SELECT ExpInvalidated, Content, SMID, ExpSessionCount FROM old", true},
        {"another writer's id first",
         "CREATE TABLE datastore (Writer TEXT, SMID TEXT, Content TEXT, ExpSessionCount INTEGER, "
         "ExpInvalidated INTEGER)",
         "SELECT 'other', SMID, Content, ExpSessionCount, ExpInvalidated FROM old", true},
        {"an extra column in the middle",
         "CREATE TABLE datastore (SMID TEXT, Content TEXT, Seen INTEGER, ExpSessionCount INTEGER, "
         "ExpInvalidated INTEGER)",
         "SELECT SMID, Content, 7, ExpSessionCount, ExpInvalidated FROM old", true},
        {"an extra column last",
         "CREATE TABLE datastore (SMID TEXT, Content TEXT, ExpSessionCount INTEGER, ExpInvalidated INTEGER, "
         "Note TEXT)",
         "SELECT SMID, Content, ExpSessionCount, ExpInvalidated, 'x' FROM old", true},
        {"no ExpInvalidated column",
         "CREATE TABLE datastore (SMID TEXT, Content TEXT, ExpSessionCount INTEGER)",
         "SELECT SMID, Content, ExpSessionCount FROM old", false},
    };
    for (const auto& shape : kShapes) {
        SCOPED_TRACE(shape.name);
        WriteFileBytes(file_, baseline_);
        ExecuteSql(file_, std::string("ALTER TABLE datastore RENAME TO old; ") + shape.table +
                              "; INSERT INTO datastore " + shape.select + "; DROP TABLE old;");
        const std::string before = FileBytes(file_);
        const auto rowsBefore = RowsByRowid(file_);
        const Lines startup = RunSession();
        if (!shape.loads) {
            EXPECT_EQ(startup, Lines{});
            EXPECT_TRUE(FileBytes(file_) == before) << "an unreadable table was written on";
            continue;
        }
        ASSERT_FALSE(startup.empty());
        EXPECT_EQ(startup.back(), "Log: Read6entries from database");
        ExpectNothingLost(before, rowsBefore);
        const auto rows = RowsBySmid(file_);
        EXPECT_EQ(rows.at("A")[0].expSessionCount, 6);  // the stored 5, and this session
        EXPECT_EQ(rows.at("C")[0].expInvalidated, 1);   // so C did not complete
        EXPECT_EQ(rows.at("C")[0].expSessionCount, 0);
        EXPECT_EQ(rows.at("B")[0].expInvalidated, 1);
    }
}

// The file cut at every page boundary and half way into every page.
TEST_F(ForeignStoreTest, AFileCutShortAnywhereLosesNothing) {
    ASSERT_GE(baseline_.size() / kPageSize, 3u);
    int setAside = 0;
    for (std::size_t cut = kPageSize / 2; cut < baseline_.size(); cut += kPageSize / 2) {
        SCOPED_TRACE("cut at byte " + std::to_string(cut));
        const std::string damaged = baseline_.substr(0, cut);
        WriteFileBytes(file_, damaged);
        const auto rowsBefore = RowsByRowid(file_);
        const Lines startup = RunSession();
        if (FileBytes(file_) == damaged) {
            ASSERT_FALSE(startup.empty());
            EXPECT_EQ(
                startup.back().rfind("Log: Database left as it is for this session, it is damaged: ", 0), 0u)
                << startup.back();
            ++setAside;
        }
        ExpectNothingLost(damaged, rowsBefore);
    }
    EXPECT_GT(setAside, 0);
}

// Every 61st byte of each page that holds the table's rows, in turn: page headers, cell pointers,
// record headers, texts and counters.
TEST_F(ForeignStoreTest, ABytesFlippedInTheTablePagesNeverCostsARowOrACounter) {
    std::set<std::size_t> tablePages;
    for (std::size_t at = baseline_.find("nnnnnnnn"); at != std::string::npos;
         at = baseline_.find("nnnnnnnn", at + kPageSize / 2))
        tablePages.insert(at / kPageSize);
    ASSERT_GE(tablePages.size(), 2u);
    int setAside = 0;
    int flips = 0;
    for (const std::size_t page : tablePages) {
        for (std::size_t at = page * kPageSize; at < (page + 1) * kPageSize && at < baseline_.size();
             at += 61) {
            SCOPED_TRACE("byte " + std::to_string(at) + " flipped");
            std::string damaged = baseline_;
            damaged[at] = static_cast<char>(~damaged[at]);
            WriteFileBytes(file_, damaged);
            const auto rowsBefore = RowsByRowid(file_);
            RunSession();
            if (FileBytes(file_) == damaged) ++setAside;
            ExpectNothingLost(damaged, rowsBefore);
            ++flips;
        }
    }
    std::cout << "[  figures ] " << flips << " flipped bytes, " << setAside << " files left as they were\n";
    EXPECT_GT(setAside, 0);
}

// Another writer's file in UTF-16, holding the library's table: SQLite would turn bytes that are
// not UTF-8 into U+FFFD, so that "x\xff" and "x\xfe" became one SMID, each one's writes hitting the
// other's row, and neither known at the next start. Such a file is left as it is for the session,
// like a damaged one: what it holds loads, nothing is written, and each write says why.
class ForeignEncodingTest : public SdkFixture {};

TEST_F(ForeignEncodingTest, AFileWhoseTextIsNotUtf8IsLeftAsItIsAndNoSmidsMerge) {
    for (const char* encoding : {"UTF-16le", "UTF-16be"}) {
        SCOPED_TRACE(encoding);
        UseFreshDirectory();
        // The first start makes the file, empty: the other writer gives it its encoding and fills it.
        Start(kFlags);
        sdk.reset();
        const std::string own = DatabaseFile();
        ExecuteSql(own, std::string("PRAGMA encoding = '") + encoding +
                            "'; CREATE TABLE datastore (SMID TEXT,Content TEXT,ExpSessionCount "
                            "INTEGER,ExpInvalidated INTEGER)");
        ExecuteSql(own, "INSERT INTO datastore VALUES ('plain', '" + Definition("plain") + "', 2, 0)");
        const std::string before = FileBytes(own);

        const Lines startup = Restart();
        EXPECT_EQ(
            startup.back(),
            std::string("Log: Database left as it is for this session, its text encoding is ") + encoding);
        EXPECT_TRUE(sdk->IsExpValidInSession("plain"));
        for (const char* smid : {"x\xff", "x\xfe"})
            EXPECT_EQ(sdk->HandleExpResponse(Definition(smid).c_str(), false), Success);
        sdk->SetContext("x\xff-ctx");
        sdk->ExpInvalidate("x\xfe");
        EXPECT_EQ(host->Lines("Log: Database write failed for SMID x\xff: not written this session, its text "
                              "encoding is ")
                      .size(),
                  2u);
        EXPECT_EQ(host->Lines("Log: Database write failed for SMID x\xfe: not written this session, its text "
                              "encoding is ")
                      .size(),
                  2u);
        sdk.reset();
        EXPECT_EQ(FileBytes(own), before);
    }
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
