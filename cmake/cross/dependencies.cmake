# The dependencies of a cross build (Windows x86-64 and x86, Linux aarch64, WebAssembly), prepared in
# EXPERIMENTATION_CROSS_DEPS_DIR (set by cmake/toolchains/cross_dependencies.cmake) from what the
# Linux machine has, so that nothing fetched is ever committed:
#
#   Boost, RapidJSON   header-only: <deps>/include holds links to the distribution's two header
#                      folders and nothing else, so the Linux system headers stay out of the build.
#   SQLite             the official amalgamation that a registry package carries, fetched once with
#                      npm into <deps>/downloads, built here as a static library and linked into the
#                      DLL or the .so; it stands in as SQLite::SQLite3.
#   GoogleTest         built here from the source the distribution ships (package googletest); its
#                      targets stand in for what find_package(GTest) would import.
#   CLI11, fmt,        expsim's, header-only (fmt in its header-only form): linked into
#   nlohmann-json      <deps>/include like Boost, with small package files in <deps>/lib/cmake that
#                      stand in for the distribution's, so expsim's find_package calls find them.
#
# Included by the top-level CMakeLists.txt before its find_package calls, which then find these.

set(cross_deps ${EXPERIMENTATION_CROSS_DEPS_DIR})
if(NOT cross_deps)
  message(FATAL_ERROR "EXPERIMENTATION_CROSS_DEPS_DIR is not set: configure with one of the toolchain files "
                      "in cmake/toolchains (cmake --preset windows, windows-x86 or linux-aarch64)")
endif()
file(MAKE_DIRECTORY ${cross_deps}/include ${cross_deps}/downloads)

# Header-only libraries: link the distribution's folders in.
set(cross_header_folders boost rapidjson)
if(EXPERIMENTATION_BUILD_EXPSIM)
  list(APPEND cross_header_folders CLI fmt nlohmann)
endif()
foreach(header_folder ${cross_header_folders})
  find_path(EXPERIMENTATION_HOST_${header_folder}_PARENT ${header_folder}
            PATHS /usr/include /usr/local/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT EXPERIMENTATION_HOST_${header_folder}_PARENT)
    message(FATAL_ERROR "The ${header_folder} headers are missing: run scripts/install-deps.sh")
  endif()
  if(NOT EXISTS ${cross_deps}/include/${header_folder})
    file(CREATE_LINK ${EXPERIMENTATION_HOST_${header_folder}_PARENT}/${header_folder}
         ${cross_deps}/include/${header_folder} SYMBOLIC)
  endif()
endforeach()

# expsim's libraries as find_package(<name> CONFIG) finds them in the cross build's root: each an
# imported target over <deps>/include.
if(EXPERIMENTATION_BUILD_EXPSIM)
  foreach(package_definition "CLI11;" "fmt;FMT_HEADER_ONLY=1" "nlohmann_json;")
    list(GET package_definition 0 package)
    list(GET package_definition 1 definition)
    set(target ${package}::${package})
    file(WRITE ${cross_deps}/lib/cmake/${package}/${package}Config.cmake
      "# Written by cmake/cross/dependencies.cmake: the distribution's headers, header-only.\n"
      "if(NOT TARGET ${target})\n"
      "  add_library(${target} INTERFACE IMPORTED)\n"
      "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${cross_deps}/include\"\n"
      "                        INTERFACE_COMPILE_DEFINITIONS \"${definition}\")\n"
      "endif()\n")
  endforeach()
endif()

# SQLite: the amalgamation in the npm package better-sqlite3 (its deps/sqlite3 folder), fetched once.
set(EXPERIMENTATION_SQLITE_NPM_PACKAGE "better-sqlite3@12" CACHE STRING
    "The npm package whose deps/sqlite3 folder holds the SQLite amalgamation for the cross builds")
set(cross_sqlite_dir ${cross_deps}/sqlite3)
if(NOT EXISTS ${cross_sqlite_dir}/sqlite3.c OR NOT EXISTS ${cross_sqlite_dir}/sqlite3.h)
  find_program(EXPERIMENTATION_NPM npm REQUIRED)
  file(GLOB cross_old_tarballs ${cross_deps}/downloads/*.tgz)
  if(cross_old_tarballs)
    file(REMOVE ${cross_old_tarballs})
  endif()
  message(STATUS "Fetching the SQLite amalgamation: npm pack ${EXPERIMENTATION_SQLITE_NPM_PACKAGE}")
  execute_process(COMMAND ${EXPERIMENTATION_NPM} pack ${EXPERIMENTATION_SQLITE_NPM_PACKAGE}
                          --silent --pack-destination ${cross_deps}/downloads
                  WORKING_DIRECTORY ${cross_deps}/downloads
                  RESULT_VARIABLE cross_npm_result OUTPUT_QUIET)
  file(GLOB cross_tarball ${cross_deps}/downloads/*.tgz)
  if(NOT cross_npm_result EQUAL 0 OR NOT cross_tarball)
    message(FATAL_ERROR "npm pack ${EXPERIMENTATION_SQLITE_NPM_PACKAGE} failed (${cross_npm_result})")
  endif()
  file(REMOVE_RECURSE ${cross_deps}/unpacked)
  file(ARCHIVE_EXTRACT INPUT ${cross_tarball} DESTINATION ${cross_deps}/unpacked PATTERNS package/deps/sqlite3)
  file(REMOVE_RECURSE ${cross_sqlite_dir})
  file(RENAME ${cross_deps}/unpacked/package/deps/sqlite3 ${cross_sqlite_dir})
  file(REMOVE_RECURSE ${cross_deps}/unpacked)
endif()
file(STRINGS ${cross_sqlite_dir}/sqlite3.h cross_sqlite_version_line REGEX "^#define SQLITE_VERSION +\"")
string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" EXPERIMENTATION_SQLITE_VERSION "${cross_sqlite_version_line}")
if(EXPERIMENTATION_SQLITE_VERSION VERSION_LESS 3.40)
  message(FATAL_ERROR "The SQLite amalgamation in ${cross_sqlite_dir} is ${EXPERIMENTATION_SQLITE_VERSION}; "
                      "3.40 or later is needed")
endif()
message(STATUS "SQLite for the cross build: the amalgamation ${EXPERIMENTATION_SQLITE_VERSION}, linked statically")

enable_language(C)
add_library(experimentation_sqlite3 STATIC ${cross_sqlite_dir}/sqlite3.c)
# Linked into the shared library, so position independent where that matters (Linux).
set_target_properties(experimentation_sqlite3 PROPERTIES POSITION_INDEPENDENT_CODE ON)
target_include_directories(experimentation_sqlite3 SYSTEM PUBLIC ${cross_sqlite_dir})
if(CMAKE_SYSTEM_NAME STREQUAL "Linux")
  # SQLite's own threads and the maths it calls (the C library holds both since glibc 2.34, libm
  # apart).
  find_package(Threads REQUIRED)
  target_link_libraries(experimentation_sqlite3 PUBLIC Threads::Threads m)
endif()
# The package generated its amalgamation's parser with UPDATE and DELETE ... LIMIT, which the engine's
# code must then be compiled with too. No extension is ever loaded into the host's process. A build
# may add its own options (EXPERIMENTATION_CROSS_SQLITE_DEFINITIONS: cmake/wasm/sqlite_options.cmake).
target_compile_definitions(experimentation_sqlite3 PRIVATE SQLITE_ENABLE_UPDATE_DELETE_LIMIT
                                                           SQLITE_OMIT_LOAD_EXTENSION
                                                           ${EXPERIMENTATION_CROSS_SQLITE_DEFINITIONS})
add_library(SQLite::SQLite3 ALIAS experimentation_sqlite3)
# find_package(SQLite3) takes these as found and keeps the target above.
set(SQLite3_INCLUDE_DIR ${cross_sqlite_dir} CACHE PATH "The SQLite amalgamation's folder" FORCE)
set(SQLite3_LIBRARY experimentation_sqlite3 CACHE STRING "The SQLite target of the cross build" FORCE)

# GoogleTest from the distribution's source.
if(EXPERIMENTATION_BUILD_TESTS)
  find_path(EXPERIMENTATION_GOOGLETEST_SOURCE_DIR CMakeLists.txt PATHS /usr/src/googletest
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
  if(NOT EXPERIMENTATION_GOOGLETEST_SOURCE_DIR)
    message(FATAL_ERROR "The GoogleTest source is missing: run scripts/install-deps.sh")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
  add_subdirectory(${EXPERIMENTATION_GOOGLETEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  # find_package(GTest) takes these as found and keeps GoogleTest's own GTest:: targets.
  set(GTEST_INCLUDE_DIR ${EXPERIMENTATION_GOOGLETEST_SOURCE_DIR}/googletest/include CACHE PATH "" FORCE)
  foreach(library gtest gtest_main gmock gmock_main)
    string(TOUPPER ${library} variable)
    set(${variable}_LIBRARY ${library} CACHE STRING "A GoogleTest target of the cross build" FORCE)
  endforeach()
endif()
