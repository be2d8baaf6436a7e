// Database files the library did not leave that way: a folder that is not there, a medium that
// cannot be written, a file that is not a database or has lost its end, a table with columns
// added, missing or NULL. The session must work in memory all the same, and the library must
// never write into a file it could not read.
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fault_vfs.h"
#include "store_checks.h"
#include "support/sdk_fixture.h"

namespace experimentation {
namespace testing {
namespace {

using Lines = std::vector<std::string>;

std::string FileBytes(const std::string& file) {
    std::ifstream in(std::filesystem::u8path(file), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::string& file, const std::string& bytes) {
    std::ofstream(std::filesystem::u8path(file), std::ios::binary) << bytes;
}

constexpr char kTable[] =
    "CREATE TABLE datastore (SMID TEXT,Content TEXT,ExpSessionCount INTEGER,ExpInvalidated INTEGER);";

class DamagedDatabaseTest : public SdkFixture {
protected:
    // The path the SDK will open in the current folder, by making it create the file once.
    std::string PrepareDatabasePath() {
        Start(kFeaturePersistence);
        sdk->HandleExpResponse(SimpleResponse("seed").c_str(), false);
        sdk.reset();
        const std::string file = DatabaseFile();
        std::filesystem::remove(std::filesystem::u8path(file));
        return file;
    }

    FaultVfs vfs_;
};

enum class Afterwards {
    kNoFile,     // nothing was created
    kUntouched,  // the file holds the same bytes as before
    kWritten,    // the session's new experience is stored, with its completion
};

struct DamagedCase {
    const char* name;
    bool inMissingFolder;  // the SDK is pointed into a folder that does not exist
    // Leaves the file (or its absence) in the state under test, given the path the SDK opens.
    std::function<void(const std::string& file, FaultVfs& vfs)> prepare;
    Lines load;  // what the start-up logs after "InitExp"
    Afterwards afterwards;
};

std::string Row(const std::string& smid, int count, int invalidated) {
    return "INSERT INTO datastore VALUES ('" + smid + "', '" + SimpleResponse(smid, smid + "-ctx") + "', " +
           std::to_string(count) + ", " + std::to_string(invalidated) + ");";
}

// A well-formed database of many rows, so that cutting it short loses pages of the table.
std::string LargeDatabase(const std::string& file) {
    std::string sql = kTable;
    for (int i = 0; i < 40; ++i)
        sql += Row("row" + std::to_string(i), 1, 0);
    ExecuteSql(file, sql);
    return FileBytes(file);
}

const DamagedCase kCases[] = {
    {"the folder does not exist", true, [](const std::string&, FaultVfs&) {}, {}, Afterwards::kNoFile},
    {"a medium that cannot be written, without a file",
     false,
     [](const std::string&, FaultVfs& vfs) { vfs.SetReadOnlyMedium(true); },
     {},
     Afterwards::kNoFile},
    {"a medium that cannot be written, with a stored experience",
     false,
     [](const std::string& file, FaultVfs& vfs) {
         ExecuteSql(file, std::string(kTable) + Row("old", 2, 0));
         vfs.SetReadOnlyMedium(true);
     },
     {"Log: Data read for SMIDold", "Log: Data read from DB?true", "Log: New entry?true",
      "Log: Processing SM_Init for the SMID", "Action: {\"say\":\"hi old\"} | ",
      "Log: Read1entries from database"},
     Afterwards::kUntouched},
    {"random bytes",
     false,
     [](const std::string& file, FaultVfs&) {
         std::mt19937 random(7);
         std::string bytes(8192, '\0');
         for (char& byte : bytes)
             byte = static_cast<char>(random());
         WriteFileBytes(file, bytes);
     },
     {"Log: Database left as it is for this session, it is damaged: file is not a database"},
     Afterwards::kUntouched},
    {"a text file",
     false,
     [](const std::string& file, FaultVfs&) { WriteFileBytes(file, "SQLite format 3 but not really\n"); },
     {"Log: Database left as it is for this session, it is damaged: file is not a database"},
     Afterwards::kUntouched},
    {"a database cut short within its header",
     false,
     [](const std::string& file, FaultVfs&) { WriteFileBytes(file, LargeDatabase(file).substr(0, 60)); },
     {"Log: Database left as it is for this session, it is damaged: database disk image is malformed"},
     Afterwards::kUntouched},
    {"a database cut short within its table",
     false,
     [](const std::string& file, FaultVfs&) {
         const std::string whole = LargeDatabase(file);
         WriteFileBytes(file, whole.substr(0, whole.size() / 2));
     },
     {"Log: Database left as it is for this session, it is damaged: database disk image is malformed"},
     Afterwards::kUntouched},
    {"an empty file",
     false,
     [](const std::string& file, FaultVfs&) { WriteFileBytes(file, ""); },
     {},
     Afterwards::kWritten},
    {"a table with an extra column",
     false,
     [](const std::string& file, FaultVfs&) {
         ExecuteSql(file,
                    "CREATE TABLE datastore (SMID TEXT,Content TEXT,ExpSessionCount INTEGER,ExpInvalidated "
                    "INTEGER,Note TEXT); INSERT INTO datastore VALUES ('old', '" +
                        SimpleResponse("old", "old-ctx") + "', 2, 1, 'kept');");
     },
     {"Log: Data read for SMIDold", "Log: Data read from DB?true", "Log: New entry?true",
      "Log: Processing SM_Init for the SMID", "Action: {\"say\":\"hi old\"} | ",
      "Log: Read1entries from database"},
     Afterwards::kWritten},
    {"a table without its counter columns",
     false,
     [](const std::string& file, FaultVfs&) {
         ExecuteSql(
             file, "CREATE TABLE datastore (SMID TEXT,Content TEXT); INSERT INTO datastore VALUES ('old', '" +
                       SimpleResponse("old") + "');");
     },
     {},
     Afterwards::kUntouched},
    {"NULL values in every column",
     false,
     [](const std::string& file, FaultVfs&) {
         ExecuteSql(file, std::string(kTable) +
                              "INSERT INTO datastore VALUES (NULL, NULL, NULL, NULL);"
                              "INSERT INTO datastore VALUES (NULL, '" +
                              SimpleResponse("old", "old-ctx") + "', NULL, NULL);");
     },
     {"Log: Data received from Korvel is empty", "Log: Data read for SMIDold", "Log: Data read from DB?true",
      "Log: New entry?true", "Log: Processing SM_Init for the SMID", "Action: {\"say\":\"hi old\"} | ",
      "Log: Read2entries from database"},
     Afterwards::kWritten},
};

TEST_F(DamagedDatabaseTest, ASessionOnADamagedFileRunsInMemoryAndNeverWritesWhatItCouldNotRead) {
    for (const DamagedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        UseFreshDirectory();
        const std::string folder = host->databaseDirectory;
        const std::string file = PrepareDatabasePath();
        if (c.inMissingFolder) host->databaseDirectory += "missing/";
        c.prepare(file, vfs_);
        const std::string before = FileBytes(file);

        host->flags = kFeaturePersistence;
        EXPECT_EQ(Restart(), c.load);

        // The session goes on as on a sound disk.
        EXPECT_EQ(sdk->HandleExpResponse(SimpleResponse("new", "new-ctx").c_str(), false), Success);
        EXPECT_EQ(sdk->SetContext("new-ctx"), Success);
        EXPECT_EQ(sdk->ExpInvalidate("new"), Success);
        EXPECT_EQ(host->Lines("Action: "),
                  (Lines{"Action: {\"say\":\"hi new\"} | ", "Action: {\"say\":\"bye new\"} | "}));
        EXPECT_EQ(sdk->SaveUserData(), Success);
        sdk.reset();
        vfs_.SetReadOnlyMedium(false);

        switch (c.afterwards) {
            case Afterwards::kNoFile:
                EXPECT_TRUE(std::filesystem::is_empty(std::filesystem::u8path(folder)));
                break;
            case Afterwards::kUntouched:
                EXPECT_TRUE(FileBytes(file) == before);
                break;
            case Afterwards::kWritten: {
                EXPECT_EQ(IntegrityCheck(file), "ok");
                const auto rows = RowsBySmid(file);
                ASSERT_EQ(rows.count("new"), 1u);
                EXPECT_EQ(rows.at("new"),
                          (std::vector<StoredRow>{{"new", SimpleResponse("new", "new-ctx"), 1, 1}}));
                break;
            }
        }
    }
}

}  // namespace
}  // namespace testing
}  // namespace experimentation
