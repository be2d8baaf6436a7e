# The C header as hosts compile it: as C89, C99 and C++98 with -pedantic-errors, freestanding, for
# the x86_64 and x86 MSVC and MinGW targets and the x86_64 and aarch64 Linux ones, with the struct
# layout asserted on each (clang -fsyntax-only); and the portable C++ layer on its own, with no Boost or standard-library extension,
# as C++11, C++14 and C++17.
# Usage: cmake -DCLANG=<clang> -DCXX=<c++ compiler> -DINCLUDE_DIR=<include> -DBOOST_INCLUDE_DIR=<dir>
#              -DLAYOUT_SOURCE=<layout_assertions.c> -DWORK_DIR=<dir> -P check_headers.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable CLANG CXX INCLUDE_DIR BOOST_INCLUDE_DIR LAYOUT_SOURCE WORK_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "check_headers.cmake needs -D${variable}=...")
  endif()
endforeach()

set(strict -fsyntax-only -pedantic-errors -Wall -Wextra -Werror)
set(targets x86_64-pc-windows-msvc x86_64-w64-windows-gnu x86_64-pc-linux-gnu i686-pc-windows-msvc
            i686-w64-windows-gnu aarch64-linux-gnu)
set(count 0)
foreach(target IN LISTS targets)
  foreach(language c89 c99 c++98)
    if(language STREQUAL "c++98")
      set(options -x c++ -std=c++98)
    else()
      set(options -x c -std=${language})
    endif()
    execute_process(
      COMMAND ${CLANG} --target=${target} -ffreestanding ${options} ${strict} -I${INCLUDE_DIR} ${LAYOUT_SOURCE}
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "experimentation.h fails as ${language} for ${target} (or its layout differs there)")
    endif()
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
set(portable_source ${WORK_DIR}/portable.cpp)
file(WRITE ${portable_source} "#include \"experimentation/experimentation.hpp\"\n")
# A folder the compiler searches anyway stays where it is in the search order.
set(boost_option -isystem ${BOOST_INCLUDE_DIR})
if(BOOST_INCLUDE_DIR MATCHES "^/usr(/local)?/include/?$")
  set(boost_option)
endif()
foreach(standard c++11 c++14 c++17)
  execute_process(
    COMMAND ${CXX} -std=${standard} ${strict} -I${INCLUDE_DIR} ${boost_option} ${portable_source}
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "experimentation.hpp does not compile on its own as ${standard}")
  endif()
  math(EXPR count "${count} + 1")
endforeach()
message(STATUS "${count} header checks passed")
