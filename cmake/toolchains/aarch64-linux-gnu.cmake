# Cross build for Linux on 64-bit Arm (aarch64) with Debian's g++-aarch64-linux-gnu; the test
# executables run under qemu-user (qemu-aarch64), which loads the target's C and C++ runtimes from
# the cross compiler's root, /usr/aarch64-linux-gnu.
#
# SQLite comes from the amalgamation that the Windows builds use, linked statically into
# libexperimentation.so (cmake/cross/dependencies.cmake), since the build machine has no arm64
# libsqlite3.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(EXPERIMENTATION_CROSS_TRIPLET aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${EXPERIMENTATION_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${EXPERIMENTATION_CROSS_TRIPLET}-g++)
find_program(CMAKE_NM ${EXPERIMENTATION_CROSS_TRIPLET}-nm)
find_program(CMAKE_OBJDUMP ${EXPERIMENTATION_CROSS_TRIPLET}-objdump)

set(EXPERIMENTATION_TARGET_ROOT /usr/${EXPERIMENTATION_CROSS_TRIPLET})
include(${CMAKE_CURRENT_LIST_DIR}/cross_dependencies.cmake)

find_program(EXPERIMENTATION_QEMU qemu-aarch64)
if(NOT EXPERIMENTATION_QEMU)
  set(EXPERIMENTATION_QEMU qemu-aarch64)
endif()
set(CMAKE_CROSSCOMPILING_EMULATOR ${EXPERIMENTATION_QEMU} -L ${EXPERIMENTATION_TARGET_ROOT})
