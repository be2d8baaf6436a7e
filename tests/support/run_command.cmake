# The test scripts' way to run a command that must succeed: any other exit fails the script, naming
# the command. Included by the scripts run with cmake -P.

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}): ${ARGN}")
  endif()
endfunction()

# run, in the folder given.
function(run_in folder)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${folder} RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "failed (${result}) in ${folder}: ${ARGN}")
  endif()
endfunction()
