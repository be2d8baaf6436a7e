# Cross build for Windows x86-64 with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix); the test
# executables run under Wine (wine64).
#
# The posix threads variant of the compiler is used: GCC 12's win32 threads variant has no
# std::thread or std::mutex, which GoogleTest and the library's tests need. Its one extra runtime,
# winpthread, is linked statically like the GCC and C++ runtimes, so nothing of MinGW ships.
#
# The dependencies that are not part of MinGW (the Boost and RapidJSON headers, GoogleTest, SQLite)
# are prepared in EXPERIMENTATION_WINDOWS_DEPS_DIR by cmake/windows/dependencies.cmake; only that
# folder and MinGW's own are searched, so no Linux header or library leaks into the build.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(EXPERIMENTATION_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${EXPERIMENTATION_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${EXPERIMENTATION_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${EXPERIMENTATION_MINGW_TRIPLET}-windres)
find_program(CMAKE_OBJDUMP ${EXPERIMENTATION_MINGW_TRIPLET}-objdump)
find_program(CMAKE_CXXFILT ${EXPERIMENTATION_MINGW_TRIPLET}-c++filt)

# The folder of the cross build's dependencies: the cache value (the windows preset puts it in the
# build folder, and the install-consumer check hands its own configure the same), else beside the
# build.
if(NOT EXPERIMENTATION_WINDOWS_DEPS_DIR)
  set(EXPERIMENTATION_WINDOWS_DEPS_DIR ${CMAKE_BINARY_DIR}/deps CACHE PATH
      "Where the cross build's dependencies are prepared")
endif()

set(CMAKE_FIND_ROOT_PATH /usr/${EXPERIMENTATION_MINGW_TRIPLET} ${EXPERIMENTATION_WINDOWS_DEPS_DIR})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# FindBoost is pointed at the headers' folder; the CMake files of Debian's Boost describe the Linux
# libraries and are not read.
set(BOOST_INCLUDEDIR ${EXPERIMENTATION_WINDOWS_DEPS_DIR}/include)
set(Boost_NO_BOOST_CMAKE ON)
set(Boost_NO_SYSTEM_PATHS ON)

# Executables carry their runtimes, so they run under Wine (or on a bare Windows) with no MinGW DLL.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

# ctest and gtest_discover_tests run the test executables through Wine, in a prefix of the build's.
get_filename_component(EXPERIMENTATION_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../../scripts/windows/wine-run.sh
                       ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${EXPERIMENTATION_WINE_RUN} ${EXPERIMENTATION_WINDOWS_DEPS_DIR}/wineprefix)
