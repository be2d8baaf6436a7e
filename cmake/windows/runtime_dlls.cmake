# The MinGW runtime DLLs that experimentation.dll imports where the toolchain file does not link
# every runtime statically (EXPERIMENTATION_MINGW_RUNTIME_DLLS: libgcc_s_dw2-1.dll and
# libwinpthread-1.dll on x86): found in the compiler's folders, installed beside the DLL in bin/
# (the Runtime component, so the ZIP carries them), and listed in EXPERIMENTATION_RUNTIME_DLL_FILES
# for the export and import check.
#
# Included by the top-level CMakeLists.txt for the MinGW build, after the shared library is defined.
set(EXPERIMENTATION_RUNTIME_DLL_FILES)
foreach(dll IN LISTS EXPERIMENTATION_MINGW_RUNTIME_DLLS)
  execute_process(COMMAND ${CMAKE_CXX_COMPILER} -print-file-name=${dll} OUTPUT_VARIABLE dll_path
                  OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT IS_ABSOLUTE "${dll_path}" OR NOT EXISTS "${dll_path}")
    message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${dll} is: is MinGW-w64 complete?")
  endif()
  get_filename_component(dll_path ${dll_path} REALPATH)
  list(APPEND EXPERIMENTATION_RUNTIME_DLL_FILES ${dll_path})
endforeach()
if(EXPERIMENTATION_RUNTIME_DLL_FILES)
  install(FILES ${EXPERIMENTATION_RUNTIME_DLL_FILES} DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
endif()
