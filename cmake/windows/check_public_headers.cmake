# Compiles each public header on its own the way a host includes it (dllimport, or with
# EXPERIMENTATION_STATIC), as strict standard C++17: any compiler extension is an error, since the
# same headers must compile with MSVC.
# Usage: cmake -DCXX=<compiler> -DINCLUDE_DIR=<include> -DBOOST_INCLUDE_DIR=<dir> -DWORK_DIR=<dir>
#              -P check_public_headers.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable CXX INCLUDE_DIR BOOST_INCLUDE_DIR WORK_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "check_public_headers.cmake needs -D${variable}=...")
  endif()
endforeach()

file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
file(GLOB headers RELATIVE ${INCLUDE_DIR} ${INCLUDE_DIR}/experimentation/*.h ${INCLUDE_DIR}/experimentation/*.hpp)
foreach(header IN LISTS headers)
  get_filename_component(name ${header} NAME_WE)
  set(source ${WORK_DIR}/${name}.cpp)
  file(WRITE ${source} "#include \"${header}\"\n")
  foreach(mode dllimport static)
    set(defines)
    if(mode STREQUAL "static")
      set(defines -DEXPERIMENTATION_STATIC)
    endif()
    execute_process(
      COMMAND ${CXX} -std=c++17 -pedantic-errors -Wall -Wextra -Werror -fsyntax-only ${defines}
              -I${INCLUDE_DIR} -isystem ${BOOST_INCLUDE_DIR} ${source}
      RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
      message(FATAL_ERROR "${header} does not compile on its own as standard C++17 (${mode})")
    endif()
  endforeach()
endforeach()
list(LENGTH headers count)
message(STATUS "${count} public headers compile on their own as standard C++17")
