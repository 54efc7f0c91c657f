# Plays a UI test script with the game binary, headless, in a fresh data folder, and checks the
# exit code and a pattern of the output (standard output and errors together):
#   cmake -DGAME=... -DSCRIPT=... -DDATA=... -DEXPECT_CODE=0 -DEXPECT_OUTPUT=regex -P run_script.cmake
# With -DTHEN=SCRIPT2 the game starts again on the same data folder and plays SCRIPT2, which must
# pass as well (what survives a restart).
file(REMOVE_RECURSE "${DATA}")
foreach(script IN ITEMS "${SCRIPT}" "${THEN}")
  if("${script}" STREQUAL "")
    continue()
  endif()
  execute_process(COMMAND "${GAME}" --script "${script}" --headless --data-dir "${DATA}"
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT "${code}" STREQUAL "${EXPECT_CODE}")
    message(FATAL_ERROR "${script}: the game exited with ${code}, expected ${EXPECT_CODE}")
  endif()
  if(NOT "${EXPECT_OUTPUT}" STREQUAL "" AND NOT "${out}${err}" MATCHES "${EXPECT_OUTPUT}")
    message(FATAL_ERROR "${script}: the output has no line matching: ${EXPECT_OUTPUT}")
  endif()
endforeach()
