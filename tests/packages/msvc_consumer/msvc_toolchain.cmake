# clang for MSVC_TARGET (x86_64-pc-windows-msvc, or i686-pc-windows-msvc for the 32-bit package),
# linking with lld-link, on a Linux machine: the MSVC ABI without MSVC. There is no Windows SDK or C run-time library to link, so the compiler check is not run and
# no default library is linked; the program brings its own import libraries. The Boost headers that
# the package's config asks for come from the Windows build's dependency folder (DEPS_DIR).
set(CMAKE_SYSTEM_NAME Windows)
if(NOT MSVC_TARGET)
  set(MSVC_TARGET x86_64-pc-windows-msvc)
endif()
if(MSVC_TARGET MATCHES "^i686-")
  set(CMAKE_SYSTEM_PROCESSOR X86)
else()
  set(CMAKE_SYSTEM_PROCESSOR AMD64)
endif()
find_program(EXPERIMENTATION_CLANG NAMES clang clang-14 REQUIRED)
set(CMAKE_C_COMPILER ${EXPERIMENTATION_CLANG})
set(CMAKE_C_COMPILER_TARGET ${MSVC_TARGET})
set(CMAKE_C_COMPILER_WORKS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld")
set(CMAKE_C_STANDARD_LIBRARIES "" CACHE STRING "" FORCE)

set(CMAKE_FIND_ROOT_PATH ${DEPS_DIR})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(BOOST_INCLUDEDIR ${DEPS_DIR}/include)
set(Boost_NO_BOOST_CMAKE ON)
set(Boost_NO_SYSTEM_PATHS ON)
