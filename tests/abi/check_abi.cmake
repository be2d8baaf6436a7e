# Compares the ABI of the shared library with one checked-in baseline, <name>.abi beside this file,
# with libabigail (Debian's abigail-tools): the library's ABI is written with abidw as the baseline's
# description <name>.cmake says (which symbols, which headers' types), then abidiff compares the two.
# A removed or changed symbol, or a changed type it uses, fails; added symbols do not. With -DUPDATE=ON
# the baseline is rewritten instead, after a deliberate change (then review the difference).
#
# A description sets ABI_HEADERS (headers, relative to the source folder, whose types are compared)
# and ABI_SYMBOLS (the symbols compared; empty for every exported one), and may set ABI_SUPPRESSIONS
# (a libabigail suppression file, relative to the source folder, for changes no host can see). It is
# included with SOURCE_DIR set and may compute them.
#
# Usage: cmake -DLIBRARY=<.so> -DNAME=<baseline> -DSOURCE_DIR=<source> -DWORK_DIR=<dir> [-DUPDATE=ON]
#              -P check_abi.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable LIBRARY NAME SOURCE_DIR WORK_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "check_abi.cmake needs -D${variable}=...")
  endif()
endforeach()
find_program(ABIDW abidw)
find_program(ABIDIFF abidiff)
if(NOT ABIDW OR NOT ABIDIFF)
  message(FATAL_ERROR "abidw and abidiff are missing: run scripts/install-deps.sh (package abigail-tools)")
endif()

set(baseline ${CMAKE_CURRENT_LIST_DIR}/${NAME}.abi)
set(ABI_HEADERS)
set(ABI_SYMBOLS)
set(ABI_SUPPRESSIONS)
include(${CMAKE_CURRENT_LIST_DIR}/${NAME}.cmake)

file(MAKE_DIRECTORY ${WORK_DIR})
set(options --no-corpus-path --no-comp-dir-path --no-show-locs --no-elf-needed --drop-private-types
            --exported-interfaces-only)
foreach(header IN LISTS ABI_HEADERS)
  list(APPEND options --header-file ${SOURCE_DIR}/${header})
endforeach()
if(ABI_SYMBOLS)
  list(JOIN ABI_SYMBOLS "\n  " symbol_lines)
  file(WRITE ${WORK_DIR}/${NAME}.symbols "[abi_whitelist]\n  ${symbol_lines}\n")
  list(APPEND options --kmi-whitelist ${WORK_DIR}/${NAME}.symbols)
endif()
set(current ${WORK_DIR}/${NAME}.abi)
execute_process(COMMAND ${ABIDW} ${options} --out-file ${current} ${LIBRARY} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "abidw failed on ${LIBRARY} (${result})")
endif()

# The same description from any checkout: source paths relative, translation units that contribute
# nothing left out.
file(READ ${current} text)
string(REPLACE "path='${SOURCE_DIR}/" "path='" text "${text}")
string(REGEX REPLACE "  <abi-instr [^>]*>\n  </abi-instr>\n" "" text "${text}")
if(NOT text MATCHES "<function-decl ")
  message(FATAL_ERROR "${LIBRARY} has no debug information for the ${NAME} interface: build it with -g "
                      "(the debug and asan presets do)")
endif()
file(WRITE ${current} "${text}")

if(UPDATE)
  file(COPY_FILE ${current} ${baseline})
  message(STATUS "rewrote ${baseline}")
  return()
endif()
if(NOT EXISTS ${baseline})
  message(FATAL_ERROR "no baseline ${baseline}: write it with -DUPDATE=ON")
endif()
# A baseline holds for the SOVERSION it was written with: a library whose SOVERSION moved on (the
# way a break is announced to hosts) is a new line, whose baseline is written anew.
file(READ ${baseline} baseline_text)
string(REGEX MATCH "soname='[^']*'" baseline_soname "${baseline_text}")
string(REGEX MATCH "soname='[^']*'" current_soname "${text}")
if(NOT baseline_soname STREQUAL current_soname)
  message(STATUS "${NAME}: the SOVERSION changed (${baseline_soname} -> ${current_soname}); write the new "
                 "line's baseline with the target update_abi_baselines")
  return()
endif()
set(diff_options --no-added-syms)
if(ABI_SUPPRESSIONS)
  list(APPEND diff_options --suppressions ${SOURCE_DIR}/${ABI_SUPPRESSIONS})
endif()
execute_process(COMMAND ${ABIDIFF} ${diff_options} ${baseline} ${current} OUTPUT_VARIABLE report
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "The ABI of ${NAME} differs from its baseline (abidiff ${result}):\n${report}\n"
                      "An intended change (an appended struct member, a new function) is recorded with "
                      "`cmake --build <build folder> --target update_abi_baselines`; anything else breaks "
                      "hosts built against the baseline.")
endif()
message(STATUS "${NAME}: the ABI matches its baseline")
