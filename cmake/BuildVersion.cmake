# Application version from the project version, build number from the git revision count,
# both read once at configure time.
find_package(Git QUIET)
set(TD_BUILD_NUMBER 0)
if(GIT_FOUND)
  execute_process(COMMAND ${GIT_EXECUTABLE} rev-list --count HEAD
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    OUTPUT_VARIABLE _td_count OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE _td_rc)
  if(_td_rc EQUAL 0 AND _td_count MATCHES "^[0-9]+$")
    set(TD_BUILD_NUMBER ${_td_count})
  endif()
endif()
set(TD_APP_VERSION ${PROJECT_VERSION})
configure_file(${PROJECT_SOURCE_DIR}/cmake/build_version.h.in ${PROJECT_BINARY_DIR}/generated/build_version.h @ONLY)
