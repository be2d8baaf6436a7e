# What the package checks share: running a command that must succeed, finding the one package file
# of a pattern, asserting, and building and running the consumer project against an unpacked tree.

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

# Sets variable to the output of the command, which must succeed.
function(run_output variable)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
  set(${variable} "${output}" PARENT_SCOPE)
endfunction()

# The one file in PACKAGES_DIR whose name matches pattern.
function(package_file variable pattern)
  file(GLOB found ${PACKAGES_DIR}/${pattern})
  list(LENGTH found count)
  if(NOT count EQUAL 1)
    message(FATAL_ERROR "expected one ${pattern} in ${PACKAGES_DIR} (run make package), found: ${found}")
  endif()
  set(${variable} ${found} PARENT_SCOPE)
endfunction()

function(expect condition_text)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${condition_text}")
  endif()
endfunction()

# Configures CONSUMER_SOURCE_DIR in WORK_DIR/<folder> with the further cache options given, builds
# it, copies runtime_files (a list, maybe "") beside the executable, as a Windows host ships its
# DLLs, and runs the executable through emulator (a list; "" for none).
function(build_and_run_consumer folder executable runtime_files emulator)
  set(build ${WORK_DIR}/${folder})
  run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE_DIR} -B ${build} -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Release
      -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF -DCMAKE_FIND_USE_SYSTEM_PACKAGE_REGISTRY=OFF ${ARGN})
  run(${CMAKE_COMMAND} --build ${build})
  if(runtime_files)
    file(COPY ${runtime_files} DESTINATION ${build})
  endif()
  run(${emulator} ${build}/${executable})
endfunction()
