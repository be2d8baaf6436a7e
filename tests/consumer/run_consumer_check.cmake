# Installs the build's library into a fresh prefix, then configures, builds and runs the consumer project
# against that prefix alone. For a cross build (TOOLCHAIN_FILE set) the consumer is cross-built
# too and runs under EMULATOR (Wine, qemu); for Windows the installed DLLs (experimentation.dll and
# any runtime DLL it needs) are put beside consumer.exe as a host ships them.
# Usage: cmake -DBUILD_DIR=... -DCONSUMER_SOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DBUILD_TYPE=...
#              [-DCXX_FLAGS=...] [-DTOOLCHAIN_FILE=... -DDEPS_DIR=... -DEMULATOR=program|arguments]
#              -P run_consumer_check.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)

# What a host's build installs: the library and its development files. (The cross build makes
# expsim, of the Tools component, only for its package.)
foreach(component Runtime Development)
  run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component ${component})
endforeach()
if(TOOLCHAIN_FILE)
  # A cross build searches only its root folders, so the package is named by its folder (under lib/,
  # or the multiarch folder of a Linux target).
  file(GLOB_RECURSE config ${prefix}/experimentationConfig.cmake)
  get_filename_component(config_dir "${config}" DIRECTORY)
  set(find_options -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE} -DEXPERIMENTATION_CROSS_DEPS_DIR=${DEPS_DIR}
                   -Dexperimentation_DIR=${config_dir})
else()
  set(find_options -DCMAKE_PREFIX_PATH=${prefix} "-DCMAKE_CXX_FLAGS=${CXX_FLAGS}")
endif()
run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} ${find_options} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
if(TOOLCHAIN_FILE)
  file(GLOB dlls ${prefix}/bin/*.dll)
  set(program ${WORK_DIR}/build/consumer)
  if(dlls)
    file(COPY ${dlls} DESTINATION ${WORK_DIR}/build)
    set(program ${program}.exe)
  endif()
  string(REPLACE "|" ";" emulator "${EMULATOR}")
  run(${emulator} ${program})
else()
  run(${WORK_DIR}/build/consumer)
endif()
