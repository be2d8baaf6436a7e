#include "store/experience_store.h"

#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "experimentation/Exceptions.h"
#include "support/database_rows.h"
#include "support/temp_dir.h"

namespace experimentation {
namespace {

using ordwin::serialize::MismatchedType;
using testing::DirectConnection;
using testing::TempDir;

using Row = testing::TextRow;

constexpr char kCreateTable[] =
    "CREATE TABLE datastore (SMID TEXT,Content TEXT,ExpSessionCount INTEGER,ExpInvalidated INTEGER)";

// What ReadRows gave: the outcome and each row, the counters as the numbers they were read as.
struct ReadResult {
    ReadOutcome outcome = ReadOutcome::Read;
    std::vector<Row> table;
};

ReadResult ReadRowsFrom(ExperienceStore& store) {
    ReadResult read;
    std::vector<StoredExperience> rows;
    const ReadReport report = store.ReadRows(rows);
    for (const StoredExperience& row : rows) {
        read.table.push_back(
            {row.smid, row.content, std::to_string(row.sessionCount), std::to_string(row.invalidated)});
    }
    read.outcome = report.outcome;
    EXPECT_EQ(report.rowCount, static_cast<int>(read.table.size()));
    return read;
}

class ExperienceStoreTest : public ::testing::Test {
protected:
    ExperienceStoreTest() : path_(dir_.file("experiences.db")) { store_.Open(path_); }

    // Replaces the whole table by rows, written through the test's own connection.
    void Seed(const std::vector<Row>& rows) {
        DirectConnection direct(path_);
        direct.Exec("DROP TABLE IF EXISTS datastore");
        direct.Exec(kCreateTable);
        direct.Insert(rows);
    }

    // The table as another connection sees it, in insertion order.
    std::vector<Row> StoredRows() {
        return DirectConnection(path_).Query("SELECT * FROM datastore ORDER BY rowid");
    }

    TempDir dir_;
    std::string path_;
    ExperienceStore store_;
};

TEST_F(ExperienceStoreTest, CreatesTheTableOnTheFirstInsertionAndReadsRowsBackAsText) {
    const ReadResult fresh = ReadRowsFrom(store_);
    EXPECT_EQ(fresh.outcome, ReadOutcome::NoTable);
    EXPECT_TRUE(fresh.table.empty());

    ASSERT_EQ(store_.InsertExperience("a", "{\"SM_ID\":\"a\"}", 0, 0), 0);
    ASSERT_EQ(store_.InsertExperience("b", "{}", 3, 1), 0);

    // The column names, types and order are the file format that earlier files already have.
    EXPECT_EQ(DirectConnection(path_).Query("SELECT sql FROM sqlite_master WHERE name = 'datastore'"),
              std::vector<Row>{{kCreateTable}});
    const ReadResult read = ReadRowsFrom(store_);
    EXPECT_EQ(read.outcome, ReadOutcome::Read);
    EXPECT_EQ(read.table, (std::vector<Row>{{"a", "{\"SM_ID\":\"a\"}", "0", "0"}, {"b", "{}", "3", "1"}}));
}

TEST_F(ExperienceStoreTest, ReadRowsGivesNullTextsAndZeroCountersForNullValuesAndNoRowsForAnEmptyTable) {
    // A sound file that holds a NULL Content (another writer's) is read, not taken for damaged.
    Seed({{"a", std::nullopt, "2", std::nullopt}, {" 7x", "b", " -3x", "+9"}});
    const ReadResult read = ReadRowsFrom(store_);
    EXPECT_EQ(read.outcome, ReadOutcome::Read);
    EXPECT_EQ(read.table, (std::vector<Row>{{"a", std::nullopt, "2", "0"}, {" 7x", "b", "-3", "9"}}));

    Seed({});
    const ReadResult empty = ReadRowsFrom(store_);
    EXPECT_EQ(empty.outcome, ReadOutcome::Read);
    EXPECT_TRUE(empty.table.empty());
}

TEST_F(ExperienceStoreTest, InsertsIntoATableThatAlreadyExists) {
    Seed({{"old", "kept", "1", "0"}});
    EXPECT_EQ(store_.InsertExperience("new", "added", 0, 0), 0);
    EXPECT_EQ(StoredRows(), (std::vector<Row>{{"old", "kept", "1", "0"}, {"new", "added", "0", "0"}}));
}

TEST_F(ExperienceStoreTest, TextThatIsSpecialInSqlIsStoredMatchedAndDeletedAsPlainBytes) {
    const struct {
        const char* name;
        std::string smid;
        std::string content;
    } kCases[] = {
        {"single quotes", "it's", "{'a': 'it''s'}"},
        {"semicolons", "a;b", "x; y;"},
        {"comment marker", "--", "-- not a comment"},
        {"statement break-out", "'); DROP TABLE datastore; --", "\"); DROP TABLE datastore; --"},
        {"always-true comparison", "' OR '1'='1", "' OR ''='"},
        {"percent signs", "100%", "%s %d %n %%"},
        {"high bytes", "\xc3\xa9\xe2\x82\xac", "\xff\xfe\x80 \xf0\x9f\x98\x80"},
        {"empty", "", ""},
    };
    std::vector<Row> expected;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(store_.InsertExperience(c.smid, c.content, 0, 0), 0);
        expected.push_back({c.smid, c.content, "0", "0"});
    }
    EXPECT_EQ(ReadRowsFrom(store_).table, expected);

    // Each SMID matches its own row only: a matched SMID gets its case number as its count.
    int number = 1;
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(store_.UpdateField(
                      c.smid, MakeUpdateRequest("ExpSessionCount", "INTEGER", static_cast<double>(number))),
                  0);
        expected[number - 1][2] = std::to_string(number);
        ++number;
    }
    EXPECT_EQ(ReadRowsFrom(store_).table, expected);

    EXPECT_EQ(store_.DeleteExperiences({"' OR '1'='1", "--"}), 0);
    expected.erase(expected.begin() + 4);
    expected.erase(expected.begin() + 2);
    EXPECT_EQ(ReadRowsFrom(store_).table, expected);
}

TEST_F(ExperienceStoreTest, UpdateFieldSetsOnlyAKnownColumnWithAnExactTypeName) {
    const Row kRowA = {"a", "old", "5", "0"};
    const Row kRowB = {"b", "other", "7", "0"};
    const struct {
        const char* name;
        const char* smid;
        const char* field;
        const char* type;
        JsonValue data;
        int expected;
        Row rowA;
    } kCases[] = {
        {"integer truncated toward zero", "a", "ExpSessionCount", "INTEGER", 2.9, 0, {"a", "old", "2", "0"}},
        {"negative truncated toward zero",
         "a",
         "ExpSessionCount",
         "INTEGER",
         -2.9,
         0,
         {"a", "old", "-2", "0"}},
        {"too large saturates", "a", "ExpSessionCount", "INTEGER", 1e20, 0, {"a", "old", "2147483647", "0"}},
        {"too small saturates",
         "a",
         "ExpSessionCount",
         "INTEGER",
         -1e20,
         0,
         {"a", "old", "-2147483648", "0"}},
        {"invalidated", "a", "ExpInvalidated", "INTEGER", 1.0, 0, {"a", "old", "5", "1"}},
        {"content replaced", "a", "Content", "TEXT", "new", 0, {"a", "new", "5", "0"}},
        {"no row for the SMID", "zzz", "Content", "TEXT", "new", 0, kRowA},
        {"lower-case type", "a", "Content", "text", "new", 1, kRowA},
        {"type with trailing blank", "a", "Content", "TEXT ", "new", 1, kRowA},
        {"lower-case integer type", "a", "ExpSessionCount", "integer", 3.0, 1, kRowA},
        {"empty type", "a", "Content", "", "new", 1, kRowA},
        {"key column", "a", "SMID", "TEXT", "b", 1, kRowA},
        {"column name in another case", "a", "content", "TEXT", "new", 1, kRowA},
        {"empty column name", "a", "", "TEXT", "new", 1, kRowA},
        {"column name with a condition", "a", "Content = 'x' --", "TEXT", "new", 1, kRowA},
        {"column name with a statement", "a", "ExpSessionCount; DROP TABLE datastore", "INTEGER", 3.0, 1,
         kRowA},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        Seed({kRowA, kRowB});
        EXPECT_EQ(store_.UpdateField(c.smid, MakeUpdateRequest(c.field, c.type, c.data)), c.expected);
        EXPECT_EQ(StoredRows(), (std::vector<Row>{c.rowA, kRowB}));
    }
}

TEST_F(ExperienceStoreTest, UpdateFieldThrowsForAnIncompleteRequestBeforeChangingAnything) {
    enum class Failure { kMissingMember, kWrongKind };
    JsonObject noType;
    noType.emplace("FieldName", JsonValue("Content"));
    JsonObject numericFieldName = MakeUpdateRequest("Content", "TEXT", "x");
    numericFieldName["FieldName"] = JsonValue(1.0);
    JsonObject booleanType = MakeUpdateRequest("Content", "TEXT", "x");
    booleanType["Type"] = JsonValue(true);
    JsonObject noData = MakeUpdateRequest("Content", "TEXT", "x");
    noData.erase("Data");
    const struct {
        const char* name;
        JsonObject request;
        Failure failure;
    } kCases[] = {
        {"empty request", JsonObject(), Failure::kMissingMember},
        {"no type", noType, Failure::kMissingMember},
        {"no data", noData, Failure::kMissingMember},
        {"numeric field name", numericFieldName, Failure::kWrongKind},
        {"boolean type", booleanType, Failure::kWrongKind},
        {"number for text", MakeUpdateRequest("Content", "TEXT", 1.0), Failure::kWrongKind},
        {"text for integer", MakeUpdateRequest("ExpSessionCount", "INTEGER", "3"), Failure::kWrongKind},
    };
    Seed({{"a", "old", "5", "0"}});
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        try {
            store_.UpdateField("a", c.request);
            ADD_FAILURE() << "no exception";
        } catch (const std::out_of_range&) {
            EXPECT_EQ(c.failure, Failure::kMissingMember);
        } catch (const MismatchedType&) {
            EXPECT_EQ(c.failure, Failure::kWrongKind);
        }
        EXPECT_EQ(StoredRows(), (std::vector<Row>{{"a", "old", "5", "0"}}));
    }
}

TEST(MakeUpdateRequestTest, NamesTheColumnAndTypeAsTextAndCopiesTheData) {
    const JsonObject request = MakeUpdateRequest("ExpSessionCount", "INTEGER", 4.0);
    ASSERT_EQ(request.size(), 3u);
    EXPECT_EQ(request.at("FieldName").GetString(), "ExpSessionCount");
    EXPECT_EQ(request.at("Type").GetString(), "INTEGER");
    EXPECT_EQ(request.at("Data").GetNumber(), 4.0);
}

TEST_F(ExperienceStoreTest, RowsSharingAnSmidAreUpdatedAndDeletedTogether) {
    Seed({{"a", "first", "1", "0"}, {"b", "other", "2", "0"}, {"a", "second", "3", "0"}});
    EXPECT_EQ(store_.UpdateField("a", MakeUpdateRequest("Content", "TEXT", "same")), 0);
    EXPECT_EQ(StoredRows(),
              (std::vector<Row>{{"a", "same", "1", "0"}, {"b", "other", "2", "0"}, {"a", "same", "3", "0"}}));

    EXPECT_EQ(store_.DeleteExperiences({"a"}), 0);
    EXPECT_EQ(StoredRows(), (std::vector<Row>{{"b", "other", "2", "0"}}));
}

TEST_F(ExperienceStoreTest, DeletesTheListedSmidsOnly) {
    Seed({{"a", "1", "0", "0"}, {"c", "3", "0", "0"}, {"b", "2", "0", "0"}, {"d", "4", "0", "0"}});
    EXPECT_EQ(store_.DeleteExperiences({"a", "b", "absent"}), 0);
    EXPECT_EQ(StoredRows(), (std::vector<Row>{{"c", "3", "0", "0"}, {"d", "4", "0", "0"}}));

    EXPECT_EQ(store_.DeleteExperiences({}), 1);
    EXPECT_EQ(StoredRows().size(), 2u);
}

// A write refused for an SMID whose row the file should hold leaves the row owed: the next write
// transaction, whatever it is for, writes it whole, and a write for that SMID itself is made as
// the whole row.
TEST_F(ExperienceStoreTest, AFailedWriteOwesItsRowToTheNextWriteTransaction) {
    Seed({{"stored", "s", "4", "0"}});
    DirectConnection direct(path_);
    direct.Exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON datastore WHEN new.SMID = 'a' BEGIN SELECT RAISE(ABORT, "
        "'refused'); END");
    EXPECT_EQ(store_.InsertExperience("a", "text of a", 0, 0), 1);
    EXPECT_EQ(store_.LastError(), "refused");
    EXPECT_TRUE(store_.Owes("a"));
    // While the trigger is there, the other SMIDs' writes go through all the same, and a's row
    // stays owed.
    const HeldRow stored{4, 0, true};
    EXPECT_EQ(store_.UpdateField("stored", MakeUpdateRequest("ExpInvalidated", "INTEGER", 1.0), stored), 0);
    EXPECT_TRUE(store_.Owes("a"));
    EXPECT_EQ(store_.UpdateField("a", MakeUpdateRequest("ExpSessionCount", "INTEGER", 1.0), stored), 1);
    EXPECT_EQ(store_.LastError(), "refused");
    direct.Exec("DROP TRIGGER refuse");

    EXPECT_EQ(store_.InsertExperience("b", "text of b", 0, 0), 0);
    EXPECT_FALSE(store_.Owes("a"));
    EXPECT_FALSE(store_.Owes("stored"));
    EXPECT_EQ(StoredRows(),
              (std::vector<Row>{
                  {"stored", "s", "4", "1"}, {"a", "text of a", "1", "0"}, {"b", "text of b", "0", "0"}}));
}

TEST_F(ExperienceStoreTest, AnUpdateThatShouldHaveChangedARowAndChangedNoneFails) {
    Seed({{"a", "x", "0", "0"}});
    const HeldRow expected{0, 0, true};
    EXPECT_EQ(store_.UpdateField("absent", MakeUpdateRequest("ExpSessionCount", "INTEGER", 1.0), expected),
              1);
    EXPECT_EQ(store_.LastError(), "no row of the SMID to update");
    // Without the text there is no row to make: it stays owed, and every later write for it fails.
    EXPECT_EQ(store_.UpdateField("absent", MakeUpdateRequest("ExpInvalidated", "INTEGER", 1.0), expected), 1);
    // The other SMIDs' writes go through all the same.
    EXPECT_EQ(store_.UpdateField("a", MakeUpdateRequest("ExpSessionCount", "INTEGER", 2.0), expected), 0);
    // With its text it is stored whole, with what was owed.
    EXPECT_EQ(store_.UpdateField("absent", MakeUpdateRequest("Content", "TEXT", "late"), expected), 0);
    EXPECT_EQ(StoredRows(), (std::vector<Row>{{"a", "x", "2", "0"}, {"absent", "late", "1", "1"}}));
    // An SMID of which no row is expected changes none without failing.
    EXPECT_EQ(store_.UpdateField("other", MakeUpdateRequest("ExpInvalidated", "INTEGER", 1.0)), 0);
}

// The start-up's held writes: each column of each SMID is written once, by its last change, in
// one statement over all of that SMID's rows.
TEST_F(ExperienceStoreTest, HeldWritesOfOneSmidAreWrittenOnceWhateverItsRows) {
    Seed({{"a", "1", "0", "0"}, {"a", "2", "0", "0"}, {"b", "3", "0", "0"}, {"a", "4", "0", "0"}});
    DirectConnection direct(path_);
    direct.Exec("CREATE TABLE updated (n INTEGER)");
    direct.Exec(
        "CREATE TRIGGER count_updates AFTER UPDATE ON datastore BEGIN INSERT INTO updated VALUES (1); END");
    store_.HoldWrites();
    for (const char* text : {"2", "3", "4"})
        EXPECT_EQ(store_.UpdateField("a", MakeUpdateRequest("Content", "TEXT", text)), 0);
    EXPECT_EQ(store_.UpdateField("b", MakeUpdateRequest("ExpSessionCount", "INTEGER", 5.0)), 0);
    EXPECT_EQ(direct.Query("SELECT count(*) FROM updated"), std::vector<Row>{{"0"}});
    EXPECT_EQ(store_.ReleaseWrites(true), 0);
    EXPECT_EQ(StoredRows(),
              (std::vector<Row>{
                  {"a", "4", "0", "0"}, {"a", "4", "0", "0"}, {"b", "3", "5", "0"}, {"a", "4", "0", "0"}}));
    // Three rows of a, one of b, each updated once.
    EXPECT_EQ(direct.Query("SELECT count(*) FROM updated"), std::vector<Row>{{"4"}});

    // Dropped, nothing is written.
    store_.HoldWrites();
    EXPECT_EQ(store_.UpdateField("a", MakeUpdateRequest("Content", "TEXT", "gone")), 0);
    EXPECT_EQ(store_.ReleaseWrites(false), 0);
    EXPECT_EQ(StoredRows()[0], (Row{"a", "4", "0", "0"}));
}

// Another writer's file in UTF-16: the engine would turn bytes that are not UTF-8 into U+FFFD and
// two SMIDs into one. The rows are read all the same; the start-up is told.
TEST(ExperienceStoreEncodingTest, AFileWhoseTextIsNotUtf8IsReadAndSaidToBeForeign) {
    TempDir dir;
    const std::string path = dir.file("utf16.db");
    for (const char* encoding : {"UTF-16le", "UTF-16be"}) {
        SCOPED_TRACE(encoding);
        std::filesystem::remove(std::filesystem::u8path(path));
        {
            DirectConnection direct(path);
            direct.Exec(std::string("PRAGMA encoding = '") + encoding + "'");
            direct.Exec(kCreateTable);
            direct.Insert({{"plain", "text", "2", "1"}});
        }
        ExperienceStore store;
        store.Open(path);
        const ReadResult read = ReadRowsFrom(store);
        EXPECT_EQ(read.outcome, ReadOutcome::ForeignText);
        EXPECT_EQ(read.table, (std::vector<Row>{{"plain", "text", "2", "1"}}));
        EXPECT_EQ(store.LastError(), encoding);
    }
    // Without a table yet, the library's table would be made in that encoding: foreign too.
    std::filesystem::remove(std::filesystem::u8path(path));
    {
        DirectConnection direct(path);
        direct.Exec("PRAGMA encoding = 'UTF-16le'");
        direct.Exec("CREATE TABLE other (x)");
    }
    ExperienceStore store;
    store.Open(path);
    EXPECT_EQ(ReadRowsFrom(store).outcome, ReadOutcome::ForeignText);
}

// A list with more SMIDs than one statement can bind, "smid-0", "smid-1", ..., seeded between two
// rows that must survive.
class LongDeletionTest : public ExperienceStoreTest {
protected:
    LongDeletionTest() {
        const int listedCount = DirectConnection(path_).VariableLimit() + 10;
        for (int i = 0; i < listedCount; ++i) {
            listed_.push_back("smid-" + std::to_string(i));
        }
        Seed({kFirstKept});
        // Generated inside the engine: hundreds of thousands of rows bound one by one would take
        // most of the test's time.
        DirectConnection(path_).Exec(
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
            std::to_string(listedCount) +
            ") INSERT INTO datastore SELECT 'smid-' || i, 'content', 0, 0 FROM n ORDER BY i");
        DirectConnection(path_).Insert({kLastKept});
        seededCount_ = listedCount + 2;
    }

    long long StoredCount() {
        return std::stoll(*DirectConnection(path_).Query("SELECT count(*) FROM datastore").at(0).at(0));
    }

    const Row kFirstKept = {"kept-first", "x", "0", "0"};
    const Row kLastKept = {"kept-last", "y", "0", "0"};
    std::vector<std::string> listed_;
    long long seededCount_ = 0;
};

TEST_F(LongDeletionTest, DeletesEveryListedSmid) {
    EXPECT_EQ(store_.DeleteExperiences(listed_), 0);
    EXPECT_EQ(StoredRows(), (std::vector<Row>{kFirstKept, kLastKept}));
}

TEST_F(LongDeletionTest, AFailureAfterThePartsBeforeItDeletesNothing) {
    // The last SMID sits in the last statement, so the ones before it have already run when the
    // failure comes.
    DirectConnection direct(path_);
    direct.Exec("CREATE TRIGGER refuse BEFORE DELETE ON datastore WHEN old.SMID = '" + listed_.back() +
                "' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    EXPECT_EQ(store_.DeleteExperiences(listed_), 1);
    EXPECT_EQ(StoredCount(), seededCount_);

    // The store holds no transaction, hence no lock, any more: another writer gets through.
    EXPECT_TRUE(direct.Exec("DROP TRIGGER refuse"));
    EXPECT_EQ(store_.DeleteExperiences(listed_), 0);
    EXPECT_EQ(StoredRows(), (std::vector<Row>{kFirstKept, kLastKept}));
}

TEST_F(LongDeletionTest, ACommitBlockedByAReaderDeletesNothingAndLeavesNoTransactionOpen) {
    {
        DirectConnection reader(path_);
        reader.Exec("BEGIN");
        reader.Query("SELECT count(*) FROM datastore");
        EXPECT_EQ(store_.DeleteExperiences(listed_), 1);
        reader.Exec("COMMIT");
    }
    EXPECT_EQ(StoredCount(), seededCount_);

    // Were the failed transaction still open, this row would stay invisible to other connections.
    EXPECT_EQ(store_.InsertExperience("later", "z", 0, 0), 0);
    EXPECT_EQ(StoredCount(), seededCount_ + 1);
}

// Every statement operation of store reports 1, with a reason; ReadRows reads nothing.
void ExpectEveryStatementRefused(ExperienceStore& store) {
    EXPECT_EQ(store.InsertExperience("a", "x", 0, 0), 1);
    EXPECT_FALSE(store.LastError().empty());
    EXPECT_EQ(store.UpdateField("a", MakeUpdateRequest("Content", "TEXT", "y")), 1);
    EXPECT_EQ(store.DeleteExperiences({"a"}), 1);
    const ReadResult read = ReadRowsFrom(store);
    EXPECT_EQ(read.outcome, ReadOutcome::Unreadable);
    EXPECT_TRUE(read.table.empty());
}

TEST(ExperienceStoreConnectionTest, AFileThatCannotBeOpenedRefusesEveryStatementAndClosesCleanly) {
    TempDir dir;
    const struct {
        const char* name;
        std::string path;
    } kCases[] = {
        {"folder that does not exist", dir.file("missing/experiences.db")},
        {"a directory", dir.path().u8string()},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        ExperienceStore store;
        store.Open(c.path);
        ExpectEveryStatementRefused(store);
        store.Close();
        store.Close();
    }
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(ExperienceStoreConnectionTest, AStoreWithoutAConnectionRunsNothing) {
    ExperienceStore neverOpened;
    ExpectEveryStatementRefused(neverOpened);
    // Refused before the request is read: an empty one does not throw.
    EXPECT_EQ(neverOpened.UpdateField("a", JsonObject()), 1);
    neverOpened.Close();
}

TEST_F(ExperienceStoreTest, ClosingEndsTheConnectionAndReopeningFindsTheRows) {
    ASSERT_EQ(store_.InsertExperience("a", "x", 1, 0), 0);
    store_.Close();
    ExpectEveryStatementRefused(store_);
    store_.Close();

    store_.Open(path_);
    EXPECT_EQ(ReadRowsFrom(store_).table, (std::vector<Row>{{"a", "x", "1", "0"}}));

    // Opening another file drops the first connection: writes go to the new file.
    const std::string otherPath = dir_.file("other.db");
    store_.Open(otherPath);
    ASSERT_EQ(store_.InsertExperience("b", "y", 0, 0), 0);
    EXPECT_EQ(DirectConnection(otherPath).Query("SELECT SMID FROM datastore"), std::vector<Row>{{"b"}});
    EXPECT_EQ(StoredRows(), (std::vector<Row>{{"a", "x", "1", "0"}}));
}

}  // namespace
}  // namespace experimentation
