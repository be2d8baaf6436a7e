# The Windows form of the install-consumer check: installs the cross build into a fresh prefix,
# cross-builds the consumer project against that prefix alone, puts experimentation.dll beside
# consumer.exe as a host ships it, and runs it under the emulator (Wine).
# Usage: cmake -DBUILD_DIR=... -DCONSUMER_SOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DBUILD_TYPE=...
#              -DTOOLCHAIN_FILE=... -DDEPS_DIR=... "-DEMULATOR=program;arguments" -P run_consumer_check.cmake
cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})
# A cross build searches only its root folders, so the package is named by its folder.
run(${CMAKE_COMMAND} -S ${CONSUMER_SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
    -DCMAKE_BUILD_TYPE=${BUILD_TYPE} -DCMAKE_TOOLCHAIN_FILE=${TOOLCHAIN_FILE}
    -DEXPERIMENTATION_WINDOWS_DEPS_DIR=${DEPS_DIR}
    -Dexperimentation_DIR=${prefix}/lib/cmake/experimentation -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build)
file(COPY ${prefix}/bin/experimentation.dll DESTINATION ${WORK_DIR}/build)
run(${EMULATOR} ${WORK_DIR}/build/consumer.exe)
