# Cross build for Windows x86-64 with Debian's MinGW-w64 (g++-mingw-w64-x86-64-posix); the test
# executables run under Wine (wine64). The shared part is mingw-w64.cmake.
#
# The GCC, C++ and winpthread runtimes are linked statically into the DLL and every executable, so
# nothing of MinGW ships: x86-64 unwinds with SEH, whose tables the system reads, so a host's
# exception crosses experimentation.dll although each side has its own copy of the runtimes.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(EXPERIMENTATION_MINGW_TRIPLET x86_64-w64-mingw32)
set(EXPERIMENTATION_MINGW_RUNTIME_LINK -static)
set(EXPERIMENTATION_MINGW_RUNTIME_DLLS)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
