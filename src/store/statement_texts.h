// The statements of the table datastore that more than one part of the store runs. The table's
// statement is part of the file format: files written by earlier versions hold exactly this table.
#ifndef EXPERIMENTATION_STORE_STATEMENT_TEXTS_H
#define EXPERIMENTATION_STORE_STATEMENT_TEXTS_H

namespace experimentation {
namespace store {

// The table exists only once an experience has been stored.
constexpr char kCreateTable[] =
    "CREATE TABLE IF NOT EXISTS datastore (SMID TEXT,Content TEXT,ExpSessionCount INTEGER,ExpInvalidated "
    "INTEGER)";
constexpr char kInsertRow[] =
    "INSERT INTO datastore (SMID,Content,ExpSessionCount,ExpInvalidated) VALUES (?1,?2,?3,?4)";

}  // namespace store
}  // namespace experimentation

#endif  // EXPERIMENTATION_STORE_STATEMENT_TEXTS_H
