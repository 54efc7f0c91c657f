# Plays a UI test script with the game binary, headless, in a fresh data folder, and checks the
# exit code and a pattern of the output (standard output and errors together):
#   cmake -DGAME=... -DSCRIPT=... -DDATA=... -DEXPECT_CODE=0 -DEXPECT_OUTPUT=regex -P run_script.cmake
file(REMOVE_RECURSE "${DATA}")
execute_process(COMMAND "${GAME}" --script "${SCRIPT}" --headless --data-dir "${DATA}"
                RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT "${code}" STREQUAL "${EXPECT_CODE}")
  message(FATAL_ERROR "the game exited with ${code}, expected ${EXPECT_CODE}")
endif()
if(NOT "${EXPECT_OUTPUT}" STREQUAL "" AND NOT "${out}${err}" MATCHES "${EXPECT_OUTPUT}")
  message(FATAL_ERROR "the output has no line matching: ${EXPECT_OUTPUT}")
endif()
