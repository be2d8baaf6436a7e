// ExperienceStore: the table datastore in one SQLite file, holding each experience's response text
// and its two persistent counters. Every write reports 0 for success and 1 for failure, and never
// logs or throws on a database error; LastError says what the engine reported.
#ifndef EXPERIMENTATION_STORE_EXPERIENCE_STORE_H
#define EXPERIMENTATION_STORE_EXPERIENCE_STORE_H

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "serialize/json_value.h"

struct sqlite3;

namespace experimentation {

using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;

// The update request of UpdateField: {"FieldName": column, "Type": "TEXT" | "INTEGER", "Data": v}.
// data is taken by value and moved in: a response text handed over as a temporary is not copied.
JsonObject MakeUpdateRequest(const std::string& fieldName, const std::string& typeName, JsonValue data);

// One row as the start-up reads it. A NULL value reads as a null text, or as 0 for a counter
// (which reads as atoi reads its text, saturated). The texts are valid only during the visit.
struct StoredExperience {
    const char* smid;
    const char* content;
    std::int32_t sessionCount;
    std::int32_t invalidated;
};

enum class ReadOutcome {
    Read,        // every row was read
    NoTable,     // the file holds no table datastore yet
    Unreadable,  // an existing table could not be read: locked past the wait, a column missing, the
                 // disk failing
    Damaged,     // the engine reports the file corrupt, or it holds rows that no table written by
                 // this library holds (a NULL SMID or Content) and PRAGMA quick_check confirms it
};

struct ReadReport {
    ReadOutcome outcome = ReadOutcome::Read;
    int rowCount = 0;    // rows visited
    std::string reason;  // for Unreadable and Damaged: what the engine said
};

// Holds at most one connection. Without one, every statement operation reports 1 at once and reads
// nothing of its arguments. Not thread safe: one operation at a time. A statement that meets a
// lock held by another connection (another process on the same file) waits for it up to
// kBusyWaitMilliseconds in all before it fails.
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
    // Creates the table and its lookup index if needed, then inserts one row. Every change below is
    // durable when its operation returns.
    int InsertExperience(const std::string& smid, std::string_view content, std::int32_t sessionCount,
                         std::int32_t invalidated);
    // Sets one column on every row of smid. Only "Content", "ExpSessionCount" and "ExpInvalidated"
    // are accepted as column names. Throws the lookup or typed-access failure of a request that
    // lacks a member or has one of the wrong kind. While writes are held, the change is queued and
    // the result is 0.
    int UpdateField(const std::string& smid, const JsonObject& request);
    // Deletes every row of the listed SMIDs, whole or not at all. 1 for an empty list.
    int DeleteExperiences(const std::vector<std::string>& smids);
    // Reads every row, in the engine's order, taking the four columns by name (a table with more
    // columns, or in another order, reads the same), and hands each to visit. What was visited
    // before a failure stays visited; an exception from visit ends the read and passes through.
    // Damage is looked for only when a row gives cause, so a sound file is read once.
    ReadReport ReadEach(const std::function<void(const StoredExperience&)>& visit);
    // Creates the index that every statement of one SMID looks its rows up by, when it is missing
    // (files of earlier versions have none). 0 when it is there afterwards.
    int EnsureLookupIndex();
    // While held, UpdateField queues its changes; ReleaseWrites runs the queue in order (apply) or
    // drops it. The start-up holds the writes of its replay until it knows the file is sound.
    void HoldWrites();
    void ReleaseWrites(bool apply);
    // What the engine reported for the last statement that failed, or why nothing could run.
    const std::string& LastError() const { return lastError_; }

private:
    struct QueuedUpdate {
        const char* statementText;
        std::string smid;
        bool isText;
        std::string text;
        std::int32_t number;
    };
    int RunUpdate(const char* statementText, const std::string& smid, bool isText, std::string_view text,
                  std::int32_t number);
    // Records the engine's message for a failure and returns 1.
    int Fail();
    int Fail(const char* reason);

    sqlite3* connection_ = nullptr;
    bool indexReady_ = false;  // EnsureLookupIndex succeeded on this connection
    bool holdingWrites_ = false;
    std::vector<QueuedUpdate> heldUpdates_;
    std::string lastError_;
    std::string closedFor_;  // why there is no connection, when CloseFor said
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_STORE_EXPERIENCE_STORE_H
