# The WebAssembly build's SQLite options, for cmake/cross/dependencies.cmake: one thread in a page,
# and what the store never asks of SQLite left out of the module (which must stay under 1 MB): its
# mutexes, the JSON and date functions, WAL, shared cache, foreign keys, upserts, blob literals,
# EXPLAIN, tracing and some planner optimisations for large tables. Only options that leave the
# amalgamation's parser as generated.
set(EXPERIMENTATION_CROSS_SQLITE_DEFINITIONS SQLITE_THREADSAFE=0)
foreach(omitted JSON DATETIME_FUNCS WAL SHARED_CACHE FOREIGN_KEY UPSERT BLOB_LITERAL HEX_INTEGER EXPLAIN
                TRACE DEPRECATED PROGRESS_CALLBACK COMPLETE DECLTYPE TCL_VARIABLE AUTHORIZATION INCRBLOB
                AUTOVACUUM LOOKASIDE POPEN AUTOMATIC_INDEX XFER_OPT BETWEEN_OPTIMIZATION LIKE_OPTIMIZATION
                OR_OPTIMIZATION)
  list(APPEND EXPERIMENTATION_CROSS_SQLITE_DEFINITIONS SQLITE_OMIT_${omitted})
endforeach()
