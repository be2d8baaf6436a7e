# The application as make desktop-demo starts it where there is no display (run-demo.sh): from
# its bundled experiences (file: URLs) on a fresh data folder, walked through the pages by
# --screenshots under Xvfb.
# Usage: cmake -DRUN_DEMO=... -DAPP=... -DWORK_DIR=... -P run_demo_check.cmake
set(ENV{DISPLAY} "")
set(ENV{WAYLAND_DISPLAY} "")
execute_process(COMMAND ${RUN_DEMO} ${APP} ${WORK_DIR} RESULT_VARIABLE result OUTPUT_VARIABLE output
                ERROR_VARIABLE errors TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "run-demo.sh failed (${result}):\n${output}\n${errors}")
endif()
foreach(shot 1-home 2-editor 3-share-dialog)
  set(path ${WORK_DIR}/screenshots/${shot}.png)
  string(FIND "${output}" "${path}\n" printed)
  if(printed EQUAL -1 OR NOT EXISTS ${path})
    message(FATAL_ERROR "no screenshot ${path} written and printed:\n${output}")
  endif()
endforeach()
# The bundled tour's pictures were copied from the file: URLs into the per-user data folder.
foreach(picture welcome editor share badge)
  set(path ${WORK_DIR}/data/Zentu/ZentuDraw/content/onboarding-tour/${picture}.png)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "not downloaded: ${path}")
  endif()
endforeach()
# Every step of the tour reached the host.
file(READ ${WORK_DIR}/desktop-host.log log)
foreach(line "Processing SM_Init for the SMID" "Processing event for reported event" "Processing SM_End")
  string(FIND "${log}" "${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "no \"${line}\" in the log:\n${log}")
  endif()
endforeach()
