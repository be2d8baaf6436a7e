# Builds the two-thread cases under ThreadSanitizer, in a tree of their own that later runs reuse,
# and runs them for both fronts (the C++ class; the portable layer over the C interface). Any
# report of ThreadSanitizer fails the run.
# Usage: cmake -DSOURCE_DIR=... -DWORK_DIR=... -DGENERATOR=... -DCXX=... -P run_thread_sanitizer.cmake

include(${CMAKE_CURRENT_LIST_DIR}/../support/run_command.cmake)

# A compiler or a system that cannot run a ThreadSanitizer program cannot run the check.
file(MAKE_DIRECTORY ${WORK_DIR})
file(WRITE ${WORK_DIR}/probe.cpp "int main() { return 0; }\n")
execute_process(COMMAND ${CXX} -fsanitize=thread ${WORK_DIR}/probe.cpp -o ${WORK_DIR}/probe
                RESULT_VARIABLE built OUTPUT_QUIET ERROR_VARIABLE why)
if(built EQUAL 0)
  execute_process(COMMAND ${WORK_DIR}/probe RESULT_VARIABLE ran OUTPUT_QUIET ERROR_VARIABLE why)
endif()
if(NOT built EQUAL 0 OR NOT ran EQUAL 0)
  string(REGEX REPLACE "\n.*" "" why "${why}")
  message("Skipping thread_sanitizer: ThreadSanitizer does not run here (${why})")
  return()
endif()

run(${CMAKE_COMMAND} -S ${SOURCE_DIR} -B ${WORK_DIR}/build -G ${GENERATOR} -DCMAKE_BUILD_TYPE=Debug
    -DCMAKE_CXX_COMPILER=${CXX} -DEXPERIMENTATION_THREAD_SANITIZER=ON -DEXPERIMENTATION_BUILD_TOOLS=OFF)
run(${CMAKE_COMMAND} --build ${WORK_DIR}/build --target thread_tests thread_portable_tests -j 2)
set(ENV{TSAN_OPTIONS} "halt_on_error=1 second_deadlock_stack=1")
run(${WORK_DIR}/build/tests/thread_tests)
run(${WORK_DIR}/build/tests/thread_portable_tests)
