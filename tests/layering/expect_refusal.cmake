# Runs the layering check of cmake/check_layering.cmake with one more include, EXTRA_INCLUDE in
# EXTRA_FILE, and passes when the check fails on exactly that include, naming EXPECT_RULE.
execute_process(
  COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${SOURCE_DIR} -DEXTRA_FILE=${EXTRA_FILE} -DEXTRA_INCLUDE=${EXTRA_INCLUDE}
          -P ${SOURCE_DIR}/cmake/check_layering.cmake
  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
string(REGEX MATCHALL "breaks rule [a-z-]+" rules "${output}")
set(expected "breaks rule ${EXPECT_RULE}")
if(result EQUAL 0 OR NOT rules STREQUAL expected OR NOT output MATCHES "src/${EXTRA_FILE}: #include \"${EXTRA_INCLUDE}\"")
  message(FATAL_ERROR "expected the check to refuse #include \"${EXTRA_INCLUDE}\" in src/${EXTRA_FILE} by rule "
                      "${EXPECT_RULE} alone; it ended with ${result}:\n${output}")
endif()
message(STATUS "refused as expected: ${output}")
