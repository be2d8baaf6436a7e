# The application as make desktop-demo starts it without a display: from its bundled experiences
# (file: URLs) on a fresh data folder, walked through the pages by --screenshots under Xvfb.
# Usage: cmake -DAPP=... -DXVFB_RUN=... -DWORK_DIR=... -P run_demo_check.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(ENV{XDG_DATA_HOME} ${WORK_DIR}/data)
execute_process(
  COMMAND ${XVFB_RUN} --auto-servernum --server-args=-screen\ 0\ 1280x900x24 ${APP} --screenshots ${WORK_DIR}/shots
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 120)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "desktop-host failed (${result}):\n${output}\n${errors}")
endif()
foreach(shot 1-home 2-editor 3-share-dialog)
  set(path ${WORK_DIR}/shots/${shot}.png)
  string(FIND "${output}" "${path}\n" printed)
  if(printed EQUAL -1 OR NOT EXISTS ${path})
    message(FATAL_ERROR "no screenshot ${path} written and printed:\n${output}")
  endif()
endforeach()
# The bundled tour's pictures were copied from the file: URLs into the per-user data folder.
foreach(picture welcome editor share badge)
  set(path ${WORK_DIR}/data/Zentu/ZentuDraw/content/onboarding-tour/${picture}.png)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "not downloaded: ${path}\n${errors}")
  endif()
endforeach()
# Every step of the tour reached the screen.
foreach(line "Processing SM_Init for the SMID" "Processing event for reported event" "Processing SM_End")
  string(FIND "${errors}" "${line}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "no \"${line}\" in the log:\n${errors}")
  endif()
endforeach()
