# One ctest per GoogleTest suite of a test program: the tests of a suite share one process.
# A sanitized test program costs a second of processor time to start and end; started once per
# test it cost a two-core machine a quarter of an hour on every run.
#
#   tw_add_test_suites(<target> ENVIRONMENT <VAR=value>...)
#
# After each build the program lists its tests; the suites become tests named
# "<target>:<suite>", each run with --gtest_filter=<suite>.*.
function(tw_add_test_suites target)
  cmake_parse_arguments(ARG "" "" "ENVIRONMENT" ${ARGN})
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  string(REPLACE ";" "|" _env "${ARG_ENVIRONMENT}")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DPROGRAM=$<TARGET_FILE:${target}> -DNAME=${target} -DOUT=${_list}
            "-DENVIRONMENT=${_env}" -P ${CMAKE_SOURCE_DIR}/cmake/ListTestSuites.cmake
    VERBATIM)
  file(WRITE ${_include} "if(EXISTS [==[${_list}]==])\n  include([==[${_list}]==])\nelse()\n"
                         "  add_test([==[${target}:NOT_BUILT]==] ${target}-NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${_include})
endfunction()
