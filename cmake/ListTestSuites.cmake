# Writes the ctest lines of one test program's suites (see TestSuites.cmake).
# In: PROGRAM, NAME, OUT, ENVIRONMENT ("|" between variables).
# A suite holds several tests, some of which print and read back whole documents: on a loaded
# two-core machine one suite has taken ten minutes, so a suite gets half an hour.
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests OUTPUT_VARIABLE _out ERROR_VARIABLE _err
                RESULT_VARIABLE _rc TIMEOUT 60)
if(NOT _rc EQUAL 0)
  file(REMOVE "${OUT}")
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${_rc}):\n${_err}")
endif()
string(REPLACE "|" ";" _env "${ENVIRONMENT}")
string(REPLACE ";" "\\;" _out "${_out}")
string(REPLACE "\n" ";" _lines "${_out}")
set(_text "")
foreach(_line IN LISTS _lines)
  # Suite lines start in the first column ("Suite." or "Prefix/Suite/0.  # TypeParam = ...").
  if(_line MATCHES "^([^ #][^ ]*)\\.")
    set(_suite "${CMAKE_MATCH_1}")
    string(APPEND _text "add_test([==[${NAME}:${_suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${_suite}.*]==])\n"
                        "set_tests_properties([==[${NAME}:${_suite}]==] PROPERTIES ENVIRONMENT [==[${_env}]==] TIMEOUT 1800)\n")
  endif()
endforeach()
file(WRITE "${OUT}" "${_text}")
