// ExperienceStore: the table datastore in one SQLite file, holding each experience's response text
// and its two persistent counters. Every write reports 0 for success and 1 for failure, and never
// logs or throws on a database error; LastError says what the engine reported.
#ifndef EXPERIMENTATION_STORE_EXPERIENCE_STORE_H
#define EXPERIMENTATION_STORE_EXPERIENCE_STORE_H

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "serialize/json_value.h"
#include "store/owed_rows.h"

struct sqlite3;

namespace experimentation {

using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;

// The update request of UpdateField: {"FieldName": column, "Type": "TEXT" | "INTEGER", "Data": v}.
// data is taken by value and moved in: a response text handed over as a temporary is not copied.
JsonObject MakeUpdateRequest(const std::string& fieldName, const std::string& typeName, JsonValue data);

// One row as the start-up reads it, owned: the read is over before any row is replayed. A NULL
// text reads as nullopt, a NULL counter as 0 (a counter reads as atoi reads its text, saturated).
struct StoredExperience {
    std::optional<std::string> smid;
    std::optional<std::string> content;
    std::int32_t sessionCount = 0;
    std::int32_t invalidated = 0;
};

enum class ReadOutcome {
    Read,         // every row was read
    NoTable,      // the file holds no table datastore yet
    Unreadable,   // an existing table could not be read: locked past the wait, a column missing, the
                  // disk failing
    Damaged,      // the engine reports the file corrupt, or it holds rows that no table written by
                  // this library holds (a NULL SMID or Content) and PRAGMA quick_check confirms it
    ForeignText,  // another writer made the file with a text encoding other than UTF-8: the engine
                  // would turn bytes that are not UTF-8 into U+FFFD, and two SMIDs into one
};

struct ReadReport {
    ReadOutcome outcome = ReadOutcome::Read;
    int rowCount = 0;    // rows read
    std::string reason;  // for Unreadable and Damaged: what the engine said; for ForeignText, the
                         // file's encoding ("UTF-16le", "UTF-16be")
};

// What the session holds of an experience beside the one change a write makes to its row.
struct HeldRow {
    std::int32_t sessionCount = 0;  // the counters a row written whole takes
    std::int32_t invalidated = 0;
    // The file should have a row of it: one was read at start-up or inserted since, and none was
    // withdrawn. An update that changes no row of such an SMID is a failed write.
    bool rowExpected = false;
};

// Holds at most one connection. Without one, every statement operation reports 1 at once and reads
// nothing of its arguments. Not thread safe: one operation at a time. A statement that meets a
// lock held by another connection (another process on the same file) waits for it up to
// kBusyWaitMilliseconds in all before it fails.
//
// A write that fails for an experience the file should hold leaves its row owed (owed_rows.h):
// every later write transaction on the connection writes the owed rows whole before its own change,
// and the next write for that SMID is made as a whole-row write itself.
class ExperienceStore {
public:
    static constexpr int kBusyWaitMilliseconds = 1000;

    ExperienceStore() = default;
    // Closes the connection if one is still held.
    ~ExperienceStore();
    ExperienceStore(const ExperienceStore&) = delete;
    ExperienceStore& operator=(const ExperienceStore&) = delete;

    // Opens (creating if absent) the database file; path is UTF-8. A file that cannot be opened
    // leaves a connection on which every statement fails. A connection already held is closed first.
    void Open(const std::string& path);
    // Releases the connection, also one that failed to open; afterwards every statement
    // operation reports 1 until the next Open. Harmless when nothing is held.
    void Close();
    // Close, with the reason that every later statement reports as its LastError.
    void CloseFor(const std::string& reason);
    // Creates the table and its lookup index if needed, then inserts one row (for an SMID whose row
    // is owed, writes that row whole with these values instead). Every change below is durable when
    // its operation returns. On failure the row is owed.
    int InsertExperience(const std::string& smid, std::string_view content, std::int32_t sessionCount,
                         std::int32_t invalidated);
    // Sets one column on every row of smid. Only "Content", "ExpSessionCount" and "ExpInvalidated"
    // are accepted as column names. Throws the lookup or typed-access failure of a request that
    // lacks a member or has one of the wrong kind. While writes are held, the change is queued and
    // the result is 0; a later change of the same column of smid replaces the queued one.
    // For an SMID whose row is owed, the change goes into the owed row, which is written whole. An
    // update that changes no row although held says one is expected fails; a failure for an SMID
    // with an expected row owes its row: held's counters with the change, and the text if it was one.
    int UpdateField(const std::string& smid, const JsonObject& request, const HeldRow& held = HeldRow());
    // Deletes every row of the listed SMIDs, whole or not at all (their owed rows are dropped
    // either way: they were withdrawn). 1 for an empty list.
    int DeleteExperiences(const std::vector<std::string>& smids);
    // Reads every row into rows, in the engine's order, taking the four columns by name (a table
    // with more columns, or in another order, reads the same). The read transaction is over when it
    // returns, so that nothing done with the rows afterwards keeps another connection from
    // writing. What was read before a failure stays in rows. Damage is looked for only when a row
    // gives cause, so a sound file is read once. Throws std::bad_alloc when the rows do not fit.
    ReadReport ReadRows(std::vector<StoredExperience>& rows);
    // Creates the index that every statement of one SMID looks its rows up by, when it is missing
    // (files of earlier versions have none). 0 when it is there afterwards.
    int EnsureLookupIndex();
    // While held, UpdateField queues its changes; ReleaseWrites runs the queue (apply), one
    // statement for each column of each SMID in one transaction, or drops it. The start-up holds the
    // writes of its replay until it knows the file is sound: the rows of one SMID stored many times
    // over are then brought to one text by one statement, however many rows it has.
    void HoldWrites();
    int ReleaseWrites(bool apply);
    // Whether smid's row is owed (a write for it failed and none has brought it up to date since).
    bool Owes(const std::string& smid) const;
    // Writes every owed row, in a transaction of its own, for a session about to close its
    // connection: without it, what a failed write left behind would be lost with the session.
    // Returns the rows still owed afterwards, each SMID with why (the engine's refusal of its row,
    // or of the transaction); empty when nothing is owed.
    std::vector<std::pair<std::string, std::string>> SettleOwedRows();
    // What the engine reported for the last statement that failed, or why nothing could run.
    const std::string& LastError() const { return lastError_; }

private:
    struct QueuedValue {
        bool isText;
        std::string text;
        std::int32_t number;
    };
    // Runs the update in a transaction of its own after the owed rows. changed, when given,
    // receives whether it changed a row.
    int RunUpdate(const char* statementText, const std::string& smid, bool isText, std::string_view text,
                  std::int32_t number, bool* changed);
    // Binds one settable column's value and smid to its statement (kColumnUpdates) and runs it.
    int RunColumnUpdate(const char* statementText, const std::string& smid, bool isText,
                        std::string_view text, std::int32_t number);
    // Writes the owed rows in a transaction of their own.
    int WriteOwedRows();
    // WriteOwedRows, smid's among them; 1 also when smid's stays owed (refused alone, or it found no
    // row to update).
    int WriteOwedRowsWith(const std::string& smid);
    // The frame of every write: one write transaction that writes the owed rows and then makes the
    // change, committed whole; afterwards the rows it placed are owed no longer. setUp runs first in
    // the transaction, before the owed rows. Both return 0, or the 1 of the Fail they called while
    // their statement was still there: the engine's message is taken before a finalize or the
    // rollback can replace it. Every other failure of the frame reports Fail() as well.
    template <typename Change>
    int WriteInTransaction(Change change);
    template <typename SetUp, typename Change>
    int WriteInTransaction(SetUp setUp, Change change);
    // Records the engine's message for a failure and returns 1.
    int Fail();
    int Fail(const char* reason);

    sqlite3* connection_ = nullptr;
    bool indexReady_ = false;  // EnsureLookupIndex succeeded on this connection
    bool holdingWrites_ = false;
    // By SMID and statement: the last change of each column of each SMID.
    std::map<std::pair<std::string, const char*>, QueuedValue> heldUpdates_;
    store::OwedRows owed_;
    std::string lastError_;
    std::string closedFor_;  // why there is no connection, when CloseFor said
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_STORE_EXPERIENCE_STORE_H
