# The library's components and the layering between them.
#
# experimentation_component(NAME [HEADER_ONLY] [USES COMPONENT...]) declares the component of
# src/NAME as the target experimentation_NAME. Its sources include their headers as "NAME/file.h",
# and the same spelling reaches the headers of every component named after USES (and of what
# those use in turn), but no other: each component gets an include root of its own in the build
# tree that holds just its folder, so an include of a component it does not use finds nothing.
# "public_headers" in USES is the public include folder.
#
# experimentation_component_objects(VARIABLE COMPONENT...) sets VARIABLE to the object files of
# the components and of everything they use, for a target that links them into one binary.
# experimentation_link_components(TARGET COMPONENT...) links those components into TARGET, objects
# and usage requirements.

set(EXPERIMENTATION_LAYER_ROOT ${PROJECT_BINARY_DIR}/layers)

function(experimentation_component name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "HEADER_ONLY" "" "USES")
  set(target experimentation_${name})
  set(source_dir ${PROJECT_SOURCE_DIR}/src/${name})
  set(root ${EXPERIMENTATION_LAYER_ROOT}/${name})
  if(NOT EXISTS ${root}/${name})
    file(MAKE_DIRECTORY ${root})
    file(CREATE_LINK ${source_dir} ${root}/${name} RESULT link_result SYMBOLIC)
    if(NOT link_result EQUAL 0)
      # A file system without symbolic links (Windows without the right to make them): every
      # component then sees all of src/, and only the Linux and cross builds hold the layering.
      message(STATUS "experimentation: no symbolic link for ${name} (${link_result}); layering not enforced")
      set(root ${PROJECT_SOURCE_DIR}/src)
    endif()
  endif()

  set(uses "")
  foreach(used IN LISTS arg_USES)
    list(APPEND uses experimentation_${used})
  endforeach()

  if(arg_HEADER_ONLY)
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${root})
    target_link_libraries(${target} INTERFACE ${uses})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${source_dir}/*.cpp)
    add_library(${target} OBJECT ${sources})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_compile_definitions(${target} PUBLIC EXPERIMENTATION_BUILDING)
    target_include_directories(${target} PUBLIC ${root})
    target_link_libraries(${target} PUBLIC ${uses} PRIVATE experimentation_warnings)
  endif()
  set_property(GLOBAL PROPERTY EXPERIMENTATION_USES_${name} ${arg_USES})
  set_property(GLOBAL PROPERTY EXPERIMENTATION_HEADER_ONLY_${name} ${arg_HEADER_ONLY})
  set_property(GLOBAL APPEND PROPERTY EXPERIMENTATION_COMPONENTS ${name})
endfunction()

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
    get_property(uses GLOBAL PROPERTY EXPERIMENTATION_USES_${name})
    list(APPEND pending ${uses})
  endwhile()
  set(${variable} ${closure} PARENT_SCOPE)
endfunction()

function(experimentation_component_objects variable)
  experimentation_component_closure(closure ${ARGN})
  set(objects "")
  foreach(name IN LISTS closure)
    get_property(header_only GLOBAL PROPERTY EXPERIMENTATION_HEADER_ONLY_${name})
    if(NOT header_only)
      list(APPEND objects $<TARGET_OBJECTS:experimentation_${name}>)
    endif()
  endforeach()
  set(${variable} ${objects} PARENT_SCOPE)
endfunction()

function(experimentation_link_components target)
  # An object library linked directly brings its objects with it; linking every component of the
  # closure directly is what puts all of their objects in, each once.
  experimentation_component_closure(closure ${ARGN})
  foreach(name IN LISTS closure)
    target_link_libraries(${target} PRIVATE experimentation_${name})
  endforeach()
endfunction()
