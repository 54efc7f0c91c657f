# Plays a UI test script with the game binary, headless, in a fresh data folder, and checks the
# exit code and a pattern of the output (standard output and errors together):
#   cmake -DGAME=... -DSCRIPT=... -DDATA=... -DEXPECT_CODE=0 -DEXPECT_OUTPUT=regex -P run_script.cmake
# With -DSEED=N the random items (the daily gift, the shop's random unlock) are drawn from seed N.
# With -DTHEN=SCRIPT2 the game starts again on the same data folder and plays SCRIPT2, which must
# pass as well (what survives a restart).
file(REMOVE_RECURSE "${DATA}")
# With TD_SCRIPT_WITHOUT_ADS in the environment the game runs on a copy of the shipped content
# whose configuration has ads off (the other content is linked, not copied).
if(DEFINED ENV{TD_SCRIPT_WITHOUT_ADS})
  get_filename_component(source "${CMAKE_CURRENT_LIST_DIR}/../../../content" ABSOLUTE)
  set(content "${DATA}-content")
  file(REMOVE_RECURSE "${content}")
  file(MAKE_DIRECTORY "${content}/config")
  file(GLOB entries RELATIVE "${source}" "${source}/*")
  foreach(entry IN LISTS entries)
    if(NOT entry STREQUAL "config")
      file(CREATE_LINK "${source}/${entry}" "${content}/${entry}" SYMBOLIC)
    endif()
  endforeach()
  file(GLOB configs RELATIVE "${source}/config" "${source}/config/*")
  foreach(config IN LISTS configs)
    file(READ "${source}/config/${config}" text)
    if(config STREQUAL "game_config.json")
      string(REPLACE "\"enableAds\": true" "\"enableAds\": false" text "${text}")
    endif()
    file(WRITE "${content}/config/${config}" "${text}")
  endforeach()
  set(ENV{TUMBLEDOWN_CONTENT_DIR} "${content}")
endif()
foreach(script IN ITEMS "${SCRIPT}" "${THEN}")
  if("${script}" STREQUAL "")
    continue()
  endif()
  set(seed_args)
  if(DEFINED SEED)
    set(seed_args --seed "${SEED}")
  endif()
  execute_process(COMMAND "${GAME}" --script "${script}" --headless --data-dir "${DATA}" ${seed_args}
                  RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE err)
  message("${out}${err}")
  if(NOT "${code}" STREQUAL "${EXPECT_CODE}")
    message(FATAL_ERROR "${script}: the game exited with ${code}, expected ${EXPECT_CODE}")
  endif()
  if(NOT "${EXPECT_OUTPUT}" STREQUAL "" AND NOT "${out}${err}" MATCHES "${EXPECT_OUTPUT}")
    message(FATAL_ERROR "${script}: the output has no line matching: ${EXPECT_OUTPUT}")
  endif()
endforeach()
