# What the package checks share: running a command that must succeed, finding the one package file
# of a pattern, asserting, and building and running the consumer project against an unpacked tree.

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)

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
  run_in(${build} ${emulator} ${build}/${executable})
endfunction()

# Runs expsim as an author does on an example: lint its responses, replay it, check its
# expectations, in the example's folder with paths relative to it (as valid on Windows as here). The
# arguments are the program with what runs it (an emulator, env with the loader path).
function(check_expsim)
  set(example ${SOURCE_DIR}/examples/session-tip)
  file(GLOB responses RELATIVE ${example} ${example}/responses/*.json)
  run_in(${example} ${ARGN} lint ${responses})
  run_in(${example} ${ARGN} run scenario.json)
  run_in(${example} ${ARGN} test scenario.json)
endfunction()

# Builds the C consumer the way a Makefile does with pkg-config, from the .pc files in pc_dir alone,
# and runs it through emulator.
function(pkg_config_build pc_dir emulator)
  set(build ${WORK_DIR}/pkg_config)
  file(MAKE_DIRECTORY ${build})
  set(ENV{PKG_CONFIG_LIBDIR} ${pc_dir})
  set(ENV{PKG_CONFIG_PATH} "")
  run_output(cflags ${PKG_CONFIG} --cflags experimentation)
  run_output(libs ${PKG_CONFIG} --libs experimentation)
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  separate_arguments(libs UNIX_COMMAND "${libs}")
  run(${C_COMPILER} -std=c99 ${cflags} ${CMAKE_CURRENT_LIST_DIR}/c_consumer/c_consumer.c -o ${build}/c_consumer
      ${libs})
  run_in(${build} ${emulator} ${build}/c_consumer)
endfunction()
