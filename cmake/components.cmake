# The library's components and the layering between them, stated once, in the table below.
#
# Each row is one component, the folder src/NAME, built as the object library experimentation_NAME:
#
#   NAME | its public headers | its public uses | its private uses
#
# - Public headers: the headers of the folder that other components may include; every other
#   header of the folder is private to it.
# - Public uses: the components whose headers its public headers include (those who use it need
#   them too). Private uses: the components that only its sources and private headers include.
#   "public_headers" is the public include folder, include/experimentation/.
#
# An include follows the table or it is refused: the test "layering" (cmake/check_layering.cmake)
# reads every #include in src/ and names the rule that an include breaks, on every platform. The
# build holds to the table too where the file system has symbolic links: each component gets an
# include root of its own that holds just its folder, and sees the roots of its direct uses and of
# their public uses, and no others.
set(EXPERIMENTATION_COMPONENT_TABLE
  # name      | public headers                                             | public uses                    | private uses
  "protocol   | call_gate.h host_texts.h response_keys.h                   |                                | public_headers"
  "platform   | platform.h                                                 |                                | "
  "serialize  | json_value.h json_object.h json_reader.h json_writer.h       | public_headers                 | "
  "           | json_events.h number_conversion.h                          |                                | "
  "engine     | action_list.h clock.h experience_registry.h expiry.h        | serialize protocol             | platform"
  "           | kind_name.h state_machine.h text_arena.h text_hash.h       |                                | "
  "store      | experience_store.h owed_rows.h                             | serialize                      | "
  "content    | content_cache.h content_references.h                       | serialize protocol public_headers | "
  "intake     | experience_definition.h listed_experiences.h               | serialize engine               | content protocol"
  "           | response_reading.h response_validation.h                   |                                | "
  "sdk        |                                                            |                                | serialize engine store content intake protocol public_headers"
  "capi       |                                                            |                                | protocol public_headers")

# Reads the table into EXPERIMENTATION_COMPONENTS (the names, in table order, each below the ones it
# uses) and, for each NAME, EXPERIMENTATION_COMPONENT_<NAME>_HEADERS, _PUBLIC_USES and _PRIVATE_USES.
# A row whose name is blank continues the row above. Works in script mode too.
macro(experimentation_read_component_table)
  set(EXPERIMENTATION_COMPONENTS "")
  set(_row_name "")
  foreach(_row IN LISTS EXPERIMENTATION_COMPONENT_TABLE)
    string(REPLACE "|" ";" _cells "${_row}")
    list(LENGTH _cells _cell_count)
    if(NOT _cell_count EQUAL 4)
      message(FATAL_ERROR "components table: a row needs four cells: \"${_row}\"")
    endif()
    set(_fields name headers public private)
    foreach(_index RANGE 3)
      list(GET _cells ${_index} _cell)
      list(GET _fields ${_index} _field)
      string(STRIP "${_cell}" _cell)
      separate_arguments(_cell UNIX_COMMAND "${_cell}")
      set(_cell_${_field} ${_cell})
    endforeach()
    if(_cell_name)
      set(_row_name ${_cell_name})
      list(APPEND EXPERIMENTATION_COMPONENTS ${_row_name})
      set(EXPERIMENTATION_COMPONENT_${_row_name}_HEADERS "")
      set(EXPERIMENTATION_COMPONENT_${_row_name}_PUBLIC_USES "")
      set(EXPERIMENTATION_COMPONENT_${_row_name}_PRIVATE_USES "")
    elseif(NOT _row_name)
      message(FATAL_ERROR "components table: the first row needs a name")
    endif()
    list(APPEND EXPERIMENTATION_COMPONENT_${_row_name}_HEADERS ${_cell_headers})
    list(APPEND EXPERIMENTATION_COMPONENT_${_row_name}_PUBLIC_USES ${_cell_public})
    list(APPEND EXPERIMENTATION_COMPONENT_${_row_name}_PRIVATE_USES ${_cell_private})
  endforeach()
  foreach(_name IN LISTS EXPERIMENTATION_COMPONENTS)
    set(EXPERIMENTATION_COMPONENT_${_name}_USES ${EXPERIMENTATION_COMPONENT_${_name}_PUBLIC_USES}
                                                ${EXPERIMENTATION_COMPONENT_${_name}_PRIVATE_USES})
    foreach(_used IN LISTS EXPERIMENTATION_COMPONENT_${_name}_USES)
      # Each row uses only rows above it: the table itself is the order from the bottom up, and
      # no circle can be written into it.
      if(NOT _used STREQUAL "public_headers" AND NOT _used IN_LIST _seen_components)
        message(FATAL_ERROR "components table: ${_name} uses ${_used}, which is not a row above it")
      endif()
    endforeach()
    list(APPEND _seen_components ${_name})
  endforeach()
  unset(_seen_components)
endmacro()

# The components named and everything they use, each once, users before what they use.
function(experimentation_component_closure variable)
  set(pending ${ARGN})
  set(closure "")
  while(pending)
    list(POP_FRONT pending name)
    if(name IN_LIST closure OR name STREQUAL "public_headers")
      continue()
    endif()
    list(APPEND closure ${name})
    list(APPEND pending ${EXPERIMENTATION_COMPONENT_${name}_USES})
  endwhile()
  set(${variable} ${closure} PARENT_SCOPE)
endfunction()

# Declares every component of the table as its target; the dependencies on libraries outside the
# project are added to the targets afterwards, where the targets are declared.
function(experimentation_declare_components)
  set(layer_root ${PROJECT_BINARY_DIR}/layers)
  foreach(name IN LISTS EXPERIMENTATION_COMPONENTS)
    set(target experimentation_${name})
    set(source_dir ${PROJECT_SOURCE_DIR}/src/${name})
    set(root ${layer_root}/${name})
    if(NOT IS_SYMLINK ${root}/${name})
      file(MAKE_DIRECTORY ${root})
      file(CREATE_LINK ${source_dir} ${root}/${name} RESULT link_result SYMBOLIC)
      if(NOT link_result EQUAL 0)
        # A file system without symbolic links (Windows without the right to make them): every
        # component then sees all of src/, and the test "layering" alone holds the table.
        message(STATUS "experimentation: no symbolic link for ${name} (${link_result}); the build sees all of src/")
        set(root ${PROJECT_SOURCE_DIR}/src)
      endif()
    endif()

    set(public_uses "")
    foreach(used IN LISTS EXPERIMENTATION_COMPONENT_${name}_PUBLIC_USES)
      list(APPEND public_uses experimentation_${used})
    endforeach()
    set(private_uses "")
    foreach(used IN LISTS EXPERIMENTATION_COMPONENT_${name}_PRIVATE_USES)
      list(APPEND private_uses experimentation_${used})
    endforeach()

    file(GLOB sources CONFIGURE_DEPENDS ${source_dir}/*.cpp)
    add_library(${target} OBJECT ${sources})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_definitions(${target} PUBLIC EXPERIMENTATION_BUILDING)
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${public_uses} PRIVATE ${private_uses} experimentation_warnings)
    # The component's headers alone, for a tool of the project that shares its texts (expsim reads
    # the response's keys from protocol/) without linking its objects.
    add_library(${target}_headers INTERFACE)
    target_include_directories(${target}_headers INTERFACE ${root})
  endforeach()
endfunction()

# experimentation_component_objects(VARIABLE COMPONENT...) sets VARIABLE to the object files of the
# components and of everything they use, for a target that links them into one binary.
function(experimentation_component_objects variable)
  experimentation_component_closure(closure ${ARGN})
  set(objects "")
  foreach(name IN LISTS closure)
    list(APPEND objects $<TARGET_OBJECTS:experimentation_${name}>)
  endforeach()
  set(${variable} ${objects} PARENT_SCOPE)
endfunction()

# experimentation_link_components(TARGET COMPONENT...) links those components and everything they
# use into TARGET, objects and usage requirements: a test or a benchmark of the internals sees the
# headers of all of them.
function(experimentation_link_components target)
  # An object library linked directly brings its objects with it; linking every component of the
  # closure directly is what puts all of their objects in, each once.
  experimentation_component_closure(closure ${ARGN})
  foreach(name IN LISTS closure)
    target_link_libraries(${target} PRIVATE experimentation_${name})
  endforeach()
endfunction()

experimentation_read_component_table()
