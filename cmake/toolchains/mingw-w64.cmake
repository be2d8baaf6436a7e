# What the two Windows toolchain files share (x86_64-w64-mingw32.cmake, i686-w64-mingw32.cmake):
# Debian's MinGW-w64 for EXPERIMENTATION_MINGW_TRIPLET, its binutils, and Wine to run the tests.
#
# The posix threads variant of the compiler is used: GCC 12's win32 threads variant has no
# std::thread or std::mutex, which GoogleTest and the library's tests need.
#
# The including file sets CMAKE_SYSTEM_PROCESSOR, EXPERIMENTATION_MINGW_TRIPLET and
# EXPERIMENTATION_MINGW_RUNTIME_LINK (how the GCC, C++ and winpthread runtimes are linked into the
# DLL and the executables), and EXPERIMENTATION_MINGW_RUNTIME_DLLS (the runtime DLLs that then ship
# beside experimentation.dll; none when every runtime is linked statically).
set(CMAKE_SYSTEM_NAME Windows)

set(CMAKE_C_COMPILER ${EXPERIMENTATION_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${EXPERIMENTATION_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${EXPERIMENTATION_MINGW_TRIPLET}-windres)
find_program(CMAKE_OBJDUMP ${EXPERIMENTATION_MINGW_TRIPLET}-objdump)
find_program(CMAKE_CXXFILT ${EXPERIMENTATION_MINGW_TRIPLET}-c++filt)

set(EXPERIMENTATION_TARGET_ROOT /usr/${EXPERIMENTATION_MINGW_TRIPLET})
include(${CMAKE_CURRENT_LIST_DIR}/cross_dependencies.cmake)

string(REPLACE ";" " " EXPERIMENTATION_MINGW_RUNTIME_LINK_TEXT "${EXPERIMENTATION_MINGW_RUNTIME_LINK}")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${EXPERIMENTATION_MINGW_RUNTIME_LINK_TEXT}")

# ctest and gtest_discover_tests run the test executables through Wine, in a prefix of the build's,
# with the folders of the runtime DLLs (if any) on Wine's search path.
get_filename_component(EXPERIMENTATION_WINE_RUN ${CMAKE_CURRENT_LIST_DIR}/../../scripts/windows/wine-run.sh
                       ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR ${EXPERIMENTATION_WINE_RUN} ${EXPERIMENTATION_CROSS_DEPS_DIR}/wineprefix)
foreach(dll IN LISTS EXPERIMENTATION_MINGW_RUNTIME_DLLS)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE dll_path
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  get_filename_component(dll_dir ${dll_path} DIRECTORY)
  get_filename_component(dll_dir ${dll_dir} REALPATH)
  list(APPEND CMAKE_CROSSCOMPILING_EMULATOR --dll-path ${dll_dir})
endforeach()
