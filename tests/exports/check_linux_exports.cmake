# Fails unless every symbol the shared library exports belongs to the public API: the names in
# namespace experimentation and their type information (version node EXPERIMENTATION_CXX_0), and
# exactly the functions that the C header declares (version node EXPERIMENTATION_C_1, or the node of
# a later addition, EXPERIMENTATION_C_1.<n>: cmake/exports.map says which, and the ABI baseline
# pins it). Nothing of Boost, the standard library, RapidJSON or SQLite may leak into a host's symbol space.
# Usage: cmake -DLIBRARY=<libexperimentation.so> -DC_HEADER=<experimentation.h> [-DNM=<the target's nm>]
#              -P check_linux_exports.cmake
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/c_api_names.cmake)
experimentation_c_api_names(${C_HEADER} c_names)

if(NOT NM)
  set(NM nm)
endif()
execute_process(COMMAND ${NM} -D --defined-only -C ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${NM} failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${symbols}")
set(count 0)
set(exported_c_names)
foreach(line IN LISTS lines)
  # The version nodes themselves are listed as absolute symbols.
  if(line STREQUAL "" OR line MATCHES "^[0-9a-f]+ A EXPERIMENTATION_[A-Z0-9_.]+$")
    continue()
  endif()
  string(REGEX REPLACE "^[0-9a-f]+ [A-Za-z] " "" name "${line}")
  if(name MATCHES "^(experimentation_[a-z0-9_]+)@@EXPERIMENTATION_C_1(\\.[0-9]+)?$")
    list(APPEND exported_c_names ${CMAKE_MATCH_1})
  elseif(NOT name MATCHES "^(experimentation::|typeinfo for experimentation::|typeinfo name for experimentation::|vtable for experimentation::).*@@EXPERIMENTATION_CXX_0$")
    message(FATAL_ERROR "exported symbol outside the public API, or in the wrong version node: ${name}")
  endif()
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no exported symbols found in ${LIBRARY}")
endif()
list(SORT exported_c_names)
if(NOT exported_c_names STREQUAL c_names)
  message(FATAL_ERROR "the C functions exported are not those that ${C_HEADER} declares:\n"
                      "  exported: ${exported_c_names}\n  declared: ${c_names}")
endif()
list(LENGTH c_names c_count)
message(STATUS "${count} exported symbols, all in the public API (${c_count} of them the C interface)")
