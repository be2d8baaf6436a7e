// ExperienceStore: the table datastore in one SQLite file, holding each experience's response text
// and its two persistent counters. Every operation reports 0 for success and 1 for failure, and
// never logs or throws on a database error.
#ifndef EXPERIMENTATION_STORE_EXPERIENCE_STORE_H
#define EXPERIMENTATION_STORE_EXPERIENCE_STORE_H

#include <cstdint>
#include <string>
#include <vector>

#include "serialize/json_value.h"

struct sqlite3;

namespace experimentation {

using ordwin::serialize::JsonObject;
using ordwin::serialize::JsonValue;

// The update request of UpdateField: {"FieldName": column, "Type": "TEXT" | "INTEGER", "Data": v}.
JsonObject MakeUpdateRequest(const std::string& fieldName, const std::string& typeName,
                             const JsonValue& data);

// Holds at most one connection. Without one, every statement operation reports 1 at once and reads
// nothing of its arguments. Not thread safe: one operation at a time.
class ExperienceStore {
public:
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
    // Creates the table if needed, then inserts one row. Every change below is durable when its
    // operation returns.
    int InsertExperience(const std::string& smid, const std::string& content, std::int32_t sessionCount,
                         std::int32_t invalidated);
    // Sets one column on every row of smid. Only "Content", "ExpSessionCount" and "ExpInvalidated"
    // are accepted as column names. Throws the lookup or typed-access failure of a request that
    // lacks a member or has one of the wrong kind.
    int UpdateField(const std::string& smid, const JsonObject& request);
    // Deletes every row of the listed SMIDs, whole or not at all. 1 for an empty list.
    int DeleteExperiences(const std::vector<std::string>& smids);
    // Every row as sqlite3_get_table gives it: (rowCount + 1) * columnCount texts, column names
    // first, a NULL value as a null pointer. Release with FreeRows. 1 when there is no table yet;
    // on failure *rows is null and both counts are 0. REQUIRES: non-null out arguments.
    int ReadAll(char*** rows, int* rowCount, int* columnCount);
    // Whether the file could be read and holds nothing named datastore yet, which tells a ReadAll
    // that failed for want of a table from one that failed on a locked, damaged or failing file.
    bool HoldsNoTable();
    // Releases a table from ReadAll; null is accepted.
    static void FreeRows(char** rows);

private:
    sqlite3* connection_ = nullptr;
};

}  // namespace experimentation

#endif  // EXPERIMENTATION_STORE_EXPERIENCE_STORE_H
