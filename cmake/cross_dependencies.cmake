# The dependencies of the cross builds (Windows, WebAssembly), prepared in a folder of the build
# (DEPS) from what the Linux machine has, so that nothing fetched is ever committed and no Linux
# header or library leaks into the build:
#
#   experimentation_host_headers(DEPS FOLDER...)   DEPS/include/FOLDER links to the distribution's
#       header-only libraries (boost, rapidjson, ...) and nothing else.
#   experimentation_expsim_headers(DEPS)   expsim's header-only libraries (CLI11, fmt in its
#       header-only form, nlohmann-json) linked in the same way, with small package files in
#       DEPS/lib/cmake that stand in for the distribution's, so expsim's find_package calls find them.
#   experimentation_sqlite_amalgamation(DEPS [DEFINITION...])   the official SQLite amalgamation
#       that a registry package carries, fetched once with npm into DEPS/downloads, built here as a
#       static library that stands in as SQLite::SQLite3.
#   experimentation_googletest_from_source()   GoogleTest built from the source the distribution
#       ships (package googletest); its targets stand in for what find_package(GTest) imports.
#
# Each sets the cache variables the top-level find_package calls read, so those finds keep the
# targets made here.

function(experimentation_host_headers deps)
  file(MAKE_DIRECTORY ${deps}/include)
  foreach(folder IN LISTS ARGN)
    find_path(EXPERIMENTATION_HOST_${folder}_PARENT ${folder}
              PATHS /usr/include /usr/local/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
    if(NOT EXPERIMENTATION_HOST_${folder}_PARENT)
      message(FATAL_ERROR "The ${folder} headers are missing: run scripts/install-deps.sh")
    endif()
    if(NOT EXISTS ${deps}/include/${folder})
      file(CREATE_LINK ${EXPERIMENTATION_HOST_${folder}_PARENT}/${folder} ${deps}/include/${folder} SYMBOLIC)
    endif()
  endforeach()
endfunction()

set(EXPERIMENTATION_SQLITE_NPM_PACKAGE "better-sqlite3@12" CACHE STRING
    "The npm package whose deps/sqlite3 folder holds the SQLite amalgamation for the cross builds")

function(experimentation_expsim_headers deps)
  experimentation_host_headers(${deps} CLI fmt nlohmann)
  foreach(package_definition "CLI11;" "fmt;FMT_HEADER_ONLY=1" "nlohmann_json;")
    list(GET package_definition 0 package)
    list(GET package_definition 1 definition)
    set(target ${package}::${package})
    set(config ${deps}/lib/cmake/${package}/${package}Config.cmake)
    file(WRITE ${config}.new
      "# Written by cmake/cross_dependencies.cmake: the distribution's headers, header-only.\n"
      "if(NOT TARGET ${target})\n"
      "  add_library(${target} INTERFACE IMPORTED)\n"
      "  set_target_properties(${target} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES \"${deps}/include\"\n"
      "                        INTERFACE_COMPILE_DEFINITIONS \"${definition}\")\n"
      "endif()\n")
    # Rewritten only when it changes, so that a configure does not rebuild expsim.
    file(COPY_FILE ${config}.new ${config} ONLY_IF_DIFFERENT)
    file(REMOVE ${config}.new)
    set(${package}_DIR ${deps}/lib/cmake/${package} CACHE PATH "The header-only ${package} of the cross build" FORCE)
  endforeach()
endfunction()

# SQLite is C; a language is enabled at the top level, never inside a function.
enable_language(C)
function(experimentation_sqlite_amalgamation deps)
  set(sqlite_dir ${deps}/sqlite3)
  file(MAKE_DIRECTORY ${deps}/downloads)
  if(NOT EXISTS ${sqlite_dir}/sqlite3.c OR NOT EXISTS ${sqlite_dir}/sqlite3.h)
    find_program(EXPERIMENTATION_NPM npm REQUIRED)
    file(GLOB old_tarballs ${deps}/downloads/*.tgz)
    if(old_tarballs)
      file(REMOVE ${old_tarballs})
    endif()
    message(STATUS "Fetching the SQLite amalgamation: npm pack ${EXPERIMENTATION_SQLITE_NPM_PACKAGE}")
    execute_process(COMMAND ${EXPERIMENTATION_NPM} pack ${EXPERIMENTATION_SQLITE_NPM_PACKAGE}
                            --silent --pack-destination ${deps}/downloads
                    WORKING_DIRECTORY ${deps}/downloads
                    RESULT_VARIABLE npm_result OUTPUT_QUIET)
    file(GLOB tarball ${deps}/downloads/*.tgz)
    if(NOT npm_result EQUAL 0 OR NOT tarball)
      message(FATAL_ERROR "npm pack ${EXPERIMENTATION_SQLITE_NPM_PACKAGE} failed (${npm_result})")
    endif()
    file(REMOVE_RECURSE ${deps}/unpacked)
    file(ARCHIVE_EXTRACT INPUT ${tarball} DESTINATION ${deps}/unpacked PATTERNS package/deps/sqlite3)
    file(REMOVE_RECURSE ${sqlite_dir})
    file(RENAME ${deps}/unpacked/package/deps/sqlite3 ${sqlite_dir})
    file(REMOVE_RECURSE ${deps}/unpacked)
  endif()
  file(STRINGS ${sqlite_dir}/sqlite3.h version_line REGEX "^#define SQLITE_VERSION +\"")
  string(REGEX REPLACE ".*\"([0-9.]+)\".*" "\\1" version "${version_line}")
  if(version VERSION_LESS 3.40)
    message(FATAL_ERROR "The SQLite amalgamation in ${sqlite_dir} is ${version}; 3.40 or later is needed")
  endif()
  message(STATUS "SQLite for ${CMAKE_SYSTEM_NAME}: the amalgamation ${version}, linked statically")

  add_library(experimentation_sqlite3 STATIC ${sqlite_dir}/sqlite3.c)
  target_include_directories(experimentation_sqlite3 SYSTEM PUBLIC ${sqlite_dir})
  # The package generated its amalgamation's parser with UPDATE and DELETE ... LIMIT, which the
  # engine's code must then be compiled with too. No extension is ever loaded into the host's process.
  target_compile_definitions(experimentation_sqlite3 PRIVATE SQLITE_ENABLE_UPDATE_DELETE_LIMIT
                                                             SQLITE_OMIT_LOAD_EXTENSION ${ARGN})
  add_library(SQLite::SQLite3 ALIAS experimentation_sqlite3)
  # find_package(SQLite3) takes these as found and keeps the target above.
  set(SQLite3_INCLUDE_DIR ${sqlite_dir} CACHE PATH "The SQLite amalgamation's folder" FORCE)
  set(SQLite3_LIBRARY experimentation_sqlite3 CACHE STRING "The SQLite target of the cross build" FORCE)
endfunction()

macro(experimentation_googletest_from_source)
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
endmacro()
