# Checks every #include in src/ against the components table of cmake/components.cmake, and fails
# naming the rule that an include breaks:
#
#   upward                        a component includes one that uses it (an include up the layers)
#   undeclared-use                a component includes one that its row does not name as a use
#   private-header                a component includes a header that another keeps private
#   private-use-in-public-header  a public header includes a component that is only a private use
#   own-private-in-public-header  a public header includes a private header of its own component
#   unknown-header                the included header does not exist
#   component-path                a quoted include that does not start with its component's folder
#   untabled-folder               a folder of src/ that the table does not name
#
# Angle-bracket includes of anything but a component or the public folder (the standard library,
# SQLite, RapidJSON, Boost) are not the table's business.
#
#   cmake -DSOURCE_DIR=<checkout> -P cmake/check_layering.cmake
#
# EXTRA_FILE (a path under src/, say engine/probe.cpp) and EXTRA_INCLUDE (a header, say
# sdk/sdk_parts.h) add one file to the check as if it held that include: how the tests show that
# the check refuses what it should.
cmake_minimum_required(VERSION 3.25)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "layering: SOURCE_DIR, the checkout, is required")
endif()
include(${SOURCE_DIR}/cmake/components.cmake)
set(src ${SOURCE_DIR}/src)
set(public_dir ${SOURCE_DIR}/include/experimentation)

set(violations "")
macro(refuse file include rule why)
  list(APPEND violations "src/${file}: #include \"${include}\" breaks rule ${rule}: ${why}")
endmacro()

# The table against the folders.
file(GLOB folders RELATIVE ${src} ${src}/*)
foreach(folder IN LISTS folders)
  if(IS_DIRECTORY ${src}/${folder} AND NOT folder IN_LIST EXPERIMENTATION_COMPONENTS)
    list(APPEND violations "src/${folder}/ breaks rule untabled-folder: every folder of src/ is a row of the table")
  endif()
endforeach()
foreach(name IN LISTS EXPERIMENTATION_COMPONENTS)
  foreach(header IN LISTS EXPERIMENTATION_COMPONENT_${name}_HEADERS)
    if(NOT EXISTS ${src}/${name}/${header})
      list(APPEND violations "the table names ${name}/${header}, which breaks rule unknown-header: it does not exist")
    endif()
  endforeach()
endforeach()

# Checks one include of file (a path under src/) by the file's component.
function(check_include file include quoted)
  string(REGEX MATCH "^([^/]+)/(.+)$" qualified "${include}")
  set(used "${CMAKE_MATCH_1}")
  set(header "${CMAKE_MATCH_2}")
  if(NOT qualified OR (NOT used IN_LIST EXPERIMENTATION_COMPONENTS AND NOT used STREQUAL "experimentation"))
    if(quoted)
      refuse(${file} ${include} component-path "a quoted include names its component's folder first")
      set(violations ${violations} PARENT_SCOPE)
    endif()
    return()
  endif()
  string(REGEX MATCH "^[^/]+" name "${file}")
  get_filename_component(file_name ${file} NAME)
  set(in_public_header FALSE)
  if(file_name IN_LIST EXPERIMENTATION_COMPONENT_${name}_HEADERS)
    set(in_public_header TRUE)
  endif()

  if(used STREQUAL "experimentation")
    set(used public_headers)
    set(exists_at ${public_dir}/${header})
  else()
    set(exists_at ${src}/${used}/${header})
  endif()

  if(NOT EXISTS ${exists_at})
    refuse(${file} ${include} unknown-header "there is no such header")
  elseif(used STREQUAL name)
    if(in_public_header AND NOT header IN_LIST EXPERIMENTATION_COMPONENT_${name}_HEADERS)
      refuse(${file} ${include} own-private-in-public-header
             "${name}/${header} is private to ${name}, so its public headers cannot show it")
    endif()
  elseif(NOT used IN_LIST EXPERIMENTATION_COMPONENT_${name}_USES)
    set(above FALSE)
    if(NOT used STREQUAL "public_headers")
      experimentation_component_closure(below_used ${used})
      if(name IN_LIST below_used)
        set(above TRUE)
      endif()
    endif()
    if(above)
      refuse(${file} ${include} upward "${used} is above ${name} (it uses ${name}), and nothing includes upward")
    else()
      refuse(${file} ${include} undeclared-use "the row of ${name} does not name ${used} among its uses")
    endif()
  elseif(NOT used STREQUAL "public_headers" AND NOT header IN_LIST EXPERIMENTATION_COMPONENT_${used}_HEADERS)
    refuse(${file} ${include} private-header "${used} keeps ${header} private: its row lists its public headers")
  elseif(in_public_header AND NOT used IN_LIST EXPERIMENTATION_COMPONENT_${name}_PUBLIC_USES)
    refuse(${file} ${include} private-use-in-public-header
           "${used} is a private use of ${name}, and its public headers may show only its public uses")
  endif()
  set(violations ${violations} PARENT_SCOPE)
endfunction()

set(include_pattern "^[ \t]*#[ \t]*include[ \t]*([<\"])([^\">]+)[\">]")
file(GLOB_RECURSE files RELATIVE ${src} ${src}/*.h ${src}/*.hpp ${src}/*.c ${src}/*.cpp)
set(include_count 0)
foreach(file IN LISTS files)
  file(STRINGS ${src}/${file} lines REGEX "${include_pattern}")
  foreach(line IN LISTS lines)
    string(REGEX MATCH "${include_pattern}" found "${line}")
    set(quoted FALSE)
    if(CMAKE_MATCH_1 STREQUAL "\"")
      set(quoted TRUE)
    endif()
    check_include(${file} "${CMAKE_MATCH_2}" ${quoted})
    math(EXPR include_count "${include_count} + 1")
  endforeach()
endforeach()
if(EXTRA_FILE)
  check_include(${EXTRA_FILE} "${EXTRA_INCLUDE}" TRUE)
endif()

list(LENGTH violations violation_count)
if(violation_count GREATER 0)
  list(JOIN violations "\n  " listed)
  message(FATAL_ERROR "layering: ${violation_count} include(s) break the table of cmake/components.cmake:\n  ${listed}")
endif()
list(LENGTH files file_count)
message(STATUS "layering: the ${include_count} includes of ${file_count} files in src/ follow the table")
