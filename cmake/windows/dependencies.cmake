# The Windows cross build's dependencies, prepared in EXPERIMENTATION_WINDOWS_DEPS_DIR (set by the
# toolchain file) by cmake/cross_dependencies.cmake:
#
#   Boost, RapidJSON   header-only: <deps>/include holds links to the distribution's two header
#                      folders and nothing else, so the Linux system headers stay out of the build.
#   SQLite             the amalgamation, linked into the DLL.
#   GoogleTest         built here from the distribution's source.
#   CLI11, fmt,        expsim's, header-only (fmt in its header-only form), with small package files
#   nlohmann-json      that stand in for the distribution's.
#
# Included by the top-level CMakeLists.txt before its find_package calls, which then find these.
include(${CMAKE_CURRENT_LIST_DIR}/../cross_dependencies.cmake)

set(windows_deps ${EXPERIMENTATION_WINDOWS_DEPS_DIR})
if(NOT windows_deps)
  message(FATAL_ERROR "EXPERIMENTATION_WINDOWS_DEPS_DIR is not set: configure with the toolchain file "
                      "cmake/toolchains/x86_64-w64-mingw32.cmake (cmake --preset windows)")
endif()
experimentation_host_headers(${windows_deps} boost rapidjson)
if(EXPERIMENTATION_BUILD_EXPSIM)
  experimentation_expsim_headers(${windows_deps})
endif()
experimentation_sqlite_amalgamation(${windows_deps})
if(EXPERIMENTATION_BUILD_TESTS)
  experimentation_googletest_from_source()
endif()
