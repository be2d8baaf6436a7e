# Checks what experimentation.dll shows a host: its export table holds the public API (the SDK class,
# AppInterface and the public exception types, and exactly the functions of the C header) and nothing
# else, and it imports only DLLs that every Windows has, and of MinGW's runtimes only those that
# ship beside it (RUNTIME_DLLS, the 32-bit build's; none on x86-64).
# Usage: cmake -DDLL=<experimentation.dll> -DOBJDUMP=<objdump> -DCXXFILT=<c++filt> -DC_HEADER=<experimentation.h>
#              [-DRUNTIME_DLLS=<name>|<name>...] -P check_dll.cmake
cmake_minimum_required(VERSION 3.25)

foreach(variable DLL OBJDUMP CXXFILT C_HEADER)
  if(NOT ${variable})
    message(FATAL_ERROR "check_dll.cmake needs -D${variable}=...")
  endif()
endforeach()

execute_process(COMMAND ${OBJDUMP} -p ${DLL} OUTPUT_VARIABLE headers RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${DLL} failed (${result})")
endif()
string(REPLACE "\n" ";" lines "${headers}")

# The export table's names are listed after "[Ordinal/Name Pointer] Table", one "[ n] name" a line.
set(in_names FALSE)
set(mangled_names)
set(imported_dlls)
foreach(line IN LISTS lines)
  if(line MATCHES "^\\[Ordinal/Name Pointer\\] Table")
    set(in_names TRUE)
  elseif(in_names AND line MATCHES "^[ \t]*\\[ *[0-9]+\\] (.+)$")
    list(APPEND mangled_names ${CMAKE_MATCH_1})
  elseif(in_names)
    set(in_names FALSE)
  endif()
  if(line MATCHES "^[ \t]*DLL Name: (.+)$")
    list(APPEND imported_dlls ${CMAKE_MATCH_1})
  endif()
endforeach()
if(NOT mangled_names)
  message(FATAL_ERROR "${DLL} exports nothing")
endif()

# -n: the names are as the export table holds them. The i686 c++filt would otherwise take the
# leading underscore for the target's symbol prefix and strip it, leaving nothing to demangle.
execute_process(COMMAND ${CXXFILT} -n ${mangled_names} OUTPUT_VARIABLE demangled RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${CXXFILT} failed (${result})")
endif()
string(STRIP "${demangled}" demangled)
string(REPLACE "\n" ";" demangled_names "${demangled}")

# Every name belongs to the library's namespace (its functions, and the type information and vtables
# that dllexport classes carry) or is a function of the C interface. A std::, boost:: or sqlite3_
# name here would be a runtime or an internal leaking out.
set(foreign_names)
set(c_exports)
foreach(name IN LISTS demangled_names)
  if(name MATCHES "^experimentation_[a-z0-9_]+$")
    list(APPEND c_exports ${name})
  elseif(NOT name MATCHES "^((typeinfo|typeinfo name|vtable) for )?experimentation::")
    list(APPEND foreign_names "${name}")
  endif()
endforeach()
if(foreign_names)
  list(JOIN foreign_names "\n  " foreign_text)
  message(FATAL_ERROR "${DLL} exports names outside the public API:\n  ${foreign_text}")
endif()

# The public API is all there: each class a host uses, and the type information of the exceptions.
set(required_names
  "experimentation::ExperimentationSDK::ExperimentationSDK(boost::shared_ptr<experimentation::AppInterface>)"
  "experimentation::ExperimentationSDK::~ExperimentationSDK()"
  "experimentation::AppInterface::~AppInterface()"
  "typeinfo for experimentation::AppInterface"
  "typeinfo for experimentation::ordwin::Exception"
  "typeinfo for experimentation::ordwin::serialize::MismatchedType")
foreach(name IN LISTS required_names)
  if(NOT name IN_LIST demangled_names)
    message(FATAL_ERROR "${DLL} does not export ${name}")
  endif()
endforeach()
include(${CMAKE_CURRENT_LIST_DIR}/../c_api_names.cmake)
experimentation_c_api_names(${C_HEADER} c_names)
list(SORT c_exports)
if(NOT c_exports STREQUAL c_names)
  message(FATAL_ERROR "${DLL} does not export exactly the functions that ${C_HEADER} declares:\n"
                      "  exported: ${c_exports}\n  declared: ${c_names}")
endif()
list(LENGTH c_names c_count)
list(FILTER demangled_names INCLUDE REGEX "^experimentation::ExperimentationSDK::")
list(LENGTH demangled_names sdk_count)

# Only DLLs that every Windows has, and the runtime DLLs that ship beside it; the rest of the GCC,
# C++ and winpthread runtimes is linked in statically.
set(system_dlls KERNEL32.dll msvcrt.dll)
string(REPLACE "|" ";" runtime_dlls "${RUNTIME_DLLS}")
foreach(dll IN LISTS imported_dlls)
  if(NOT dll IN_LIST system_dlls AND NOT dll IN_LIST runtime_dlls)
    message(FATAL_ERROR "${DLL} imports ${dll}, which is neither one of the system's DLLs (${system_dlls}) "
                        "nor a runtime DLL that ships beside it (${runtime_dlls})")
  endif()
endforeach()

list(LENGTH mangled_names export_count)
message(STATUS "${DLL}: ${export_count} exports, all in experimentation:: (${sdk_count} of "
               "ExperimentationSDK) or of the C interface (${c_count}); imports ${imported_dlls}")
