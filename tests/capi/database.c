#include "database.h"

#include <sqlite3.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "fake_host.h"

static char* query(const char* file, const char* sql, int columns) {
    text_buffer text = {NULL, 0, 0};
    sqlite3* db = NULL;
    sqlite3_stmt* statement = NULL;
    if (sqlite3_open_v2(file, &db, SQLITE_OPEN_READONLY, NULL) == SQLITE_OK &&
        sqlite3_prepare_v2(db, sql, -1, &statement, NULL) == SQLITE_OK) {
        while (sqlite3_step(statement) == SQLITE_ROW) {
            int column;
            for (column = 0; column < columns; ++column) {
                const unsigned char* value = sqlite3_column_text(statement, column);
                if (column > 0) buffer_append_text(&text, "|");
                if (value == NULL) {
                    buffer_append_text(&text, "NULL");
                } else {
                    buffer_append(&text, (const char*)value, (size_t)sqlite3_column_bytes(statement, column));
                }
            }
            buffer_append_text(&text, "\n");
        }
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return buffer_take(&text);
}

char* database_rows(const char* file) {
    return query(file, "SELECT SMID, ExpSessionCount, ExpInvalidated, Content FROM datastore ORDER BY rowid",
                 4);
}

char* database_integrity(const char* file) {
    return query(file, "PRAGMA integrity_check", 1);
}
