/* Reads the SDK's database file directly with SQLite, to compare what was stored. */
#ifndef EXPERIMENTATION_TESTS_CAPI_DATABASE_H
#define EXPERIMENTATION_TESTS_CAPI_DATABASE_H

/* Every row of datastore in rowid order, one "SMID|ExpSessionCount|ExpInvalidated|Content" line each
   (malloc'd; the caller frees it). "" when the file or the table is missing. */
char* database_rows(const char* file);
/* The answer of PRAGMA integrity_check ("ok" for a sound file), malloc'd. */
char* database_integrity(const char* file);

#endif
