# The WebAssembly build's dependencies, prepared in EXPERIMENTATION_WASM_DEPS_DIR (set by the
# toolchain file) by cmake/cross_dependencies.cmake, so that nothing fetched is committed and no
# Linux header reaches emscripten's sysroot:
#
#   Boost, RapidJSON, and for expsim CLI11, fmt and nlohmann-json   header-only: <deps>/include
#                      holds links to the distribution's header folders, with small package files
#                      for expsim's find_package calls (fmt in its header-only form).
#   SQLite             the amalgamation, linked into every executable that uses the library.
#   GoogleTest         built here from the distribution's source.
#
# Included by the top-level CMakeLists.txt before its find_package calls, which then find these.
include(${CMAKE_CURRENT_LIST_DIR}/../cross_dependencies.cmake)

set(wasm_deps ${EXPERIMENTATION_WASM_DEPS_DIR})
if(NOT wasm_deps)
  message(FATAL_ERROR "EXPERIMENTATION_WASM_DEPS_DIR is not set: configure with the toolchain file "
                      "cmake/toolchains/wasm32-emscripten.cmake (cmake --preset wasm)")
endif()
experimentation_host_headers(${wasm_deps} boost rapidjson)
# One thread in a page, and what the store never asks of SQLite left out of the module (which
# must stay under 1 MB): its mutexes, the JSON and date functions, WAL, shared cache,
# foreign keys, upserts, blob literals, EXPLAIN, tracing and some planner
# optimisations for large tables. Only options that leave the amalgamation's parser as generated.
set(EXPERIMENTATION_WASM_SQLITE_OPTIONS SQLITE_THREADSAFE=0)
foreach(omitted JSON DATETIME_FUNCS WAL SHARED_CACHE FOREIGN_KEY UPSERT BLOB_LITERAL
                HEX_INTEGER EXPLAIN TRACE DEPRECATED PROGRESS_CALLBACK COMPLETE DECLTYPE TCL_VARIABLE
                AUTHORIZATION INCRBLOB AUTOVACUUM LOOKASIDE POPEN AUTOMATIC_INDEX XFER_OPT
                BETWEEN_OPTIMIZATION LIKE_OPTIMIZATION OR_OPTIMIZATION)
  list(APPEND EXPERIMENTATION_WASM_SQLITE_OPTIONS SQLITE_OMIT_${omitted})
endforeach()
experimentation_sqlite_amalgamation(${wasm_deps} ${EXPERIMENTATION_WASM_SQLITE_OPTIONS})
if(EXPERIMENTATION_BUILD_TESTS)
  experimentation_googletest_from_source()
endif()

if(EXPERIMENTATION_BUILD_TOOLS OR EXPERIMENTATION_BUILD_EXPSIM)
  experimentation_expsim_headers(${wasm_deps})
endif()
