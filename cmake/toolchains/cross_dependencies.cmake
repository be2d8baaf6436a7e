# What every cross toolchain file shares: the folder of the cross build's dependencies (the Boost and
# RapidJSON headers, GoogleTest and SQLite, prepared there by cmake/cross/dependencies.cmake), and
# a search that looks only in that folder and in the target's own root (EXPERIMENTATION_TARGET_ROOT),
# so that no header or library of the build machine leaks into the build.
#
# Included by the toolchain files beside it after they set EXPERIMENTATION_TARGET_ROOT.

# The cache value (the cross presets put it in the build folder, and the install-consumer check hands
# its own configure the same), else beside the build.
if(NOT EXPERIMENTATION_CROSS_DEPS_DIR)
  set(EXPERIMENTATION_CROSS_DEPS_DIR ${CMAKE_BINARY_DIR}/deps CACHE PATH
      "Where the cross build's dependencies are prepared")
endif()

set(CMAKE_FIND_ROOT_PATH ${EXPERIMENTATION_TARGET_ROOT} ${EXPERIMENTATION_CROSS_DEPS_DIR})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# FindBoost is pointed at the headers' folder; the CMake files of Debian's Boost describe the build
# machine's libraries and are not read.
set(BOOST_INCLUDEDIR ${EXPERIMENTATION_CROSS_DEPS_DIR}/include)
set(Boost_NO_BOOST_CMAKE ON)
set(Boost_NO_SYSTEM_PATHS ON)
