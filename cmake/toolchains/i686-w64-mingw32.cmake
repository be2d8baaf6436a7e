# Cross build for 32-bit Windows (x86) with Debian's MinGW-w64 (g++-mingw-w64-i686-posix); the test
# executables run under 32-bit Wine (wine32:i386). The shared part is mingw-w64.cmake.
#
# Two things differ from x86-64:
#
# - time_t. MinGW's i686 headers default to a 32-bit time_t over msvcrt's 32-bit functions, which
#   overflows in January 2038. __MINGW_USE_VC2005_COMPAT gives the 64-bit time_t and the _time64
#   family, as MSVC has on x86, for every file of the build (the library, GoogleTest, the tests).
# - Exceptions. i686 GCC unwinds with DWARF-2 tables that each copy of libgcc registers for itself:
#   with the runtimes linked statically into both the DLL and the host, neither unwinder sees the
#   other's frames, and a host's exception thrown through the library ends in std::terminate. So
#   libgcc is shared (libgcc_s_dw2-1.dll, which needs libwinpthread-1.dll) and ships beside
#   experimentation.dll; libstdc++ stays static on both sides. A MinGW host links the same way.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(EXPERIMENTATION_MINGW_TRIPLET i686-w64-mingw32)
set(EXPERIMENTATION_MINGW_RUNTIME_LINK -static-libstdc++ -shared-libgcc)
set(EXPERIMENTATION_MINGW_RUNTIME_DLLS libgcc_s_dw2-1.dll libwinpthread-1.dll)
set(CMAKE_C_FLAGS_INIT "-D__MINGW_USE_VC2005_COMPAT")
set(CMAKE_CXX_FLAGS_INIT "-D__MINGW_USE_VC2005_COMPAT")
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64.cmake)
