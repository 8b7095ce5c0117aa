# cmake -DSETTINGS=file -P DiscoverCases.cmake
# Run after a plug-in of cases is built (testharness_add_test(... DISCOVER)):
# asks testhost for the library's cases (`testhost --list`, one
# `LIBRARY: CASE` a line) and writes OUTPUT, a ctest file that adds one test
# per case, `PREFIX.CASE`, running testhost with --filter CASE. SETTINGS
# sets TESTHOST (with its emulator, if any), LIBRARY, PREFIX, OPTIONS, ARGS,
# CTEST_TIMEOUT, LABELS, ENVIRONMENT and OUTPUT.

cmake_minimum_required(VERSION 3.25)

include(${SETTINGS})

execute_process(COMMAND ${TESTHOST} --list ${LIBRARY} RESULT_VARIABLE status OUTPUT_VARIABLE listed
                ERROR_VARIABLE listed)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${LIBRARY}: testhost --list failed (${status}):\n${listed}")
endif()

# bracketed(out values...): each value as a bracket argument, which keeps
# its semicolons, quotes and backslashes as they are.
function(bracketed out)
  set(text "")
  foreach(value IN LISTS ARGN)
    string(APPEND text " [==[${value}]==]")
  endforeach()
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

bracketed(command ${TESTHOST} ${OPTIONS})
bracketed(arguments ${ARGS})
bracketed(library ${LIBRARY})
set(properties " TIMEOUT ${CTEST_TIMEOUT}")
if(LABELS)
  string(APPEND properties " LABELS [==[${LABELS}]==]")
endif()
if(ENVIRONMENT)
  string(APPEND properties " ENVIRONMENT [==[${ENVIRONMENT}]==]")
endif()

set(tests "# Made by DiscoverCases.cmake from `testhost --list ${LIBRARY}`.\n")
set(found 0)
string(REPLACE "\n" ";" lines "${listed}")
foreach(line IN LISTS lines)
  # A case's name is a C++ identifier; a library without cases lists its
  # factory (`ITest::create`) instead, which does not match.
  if(line MATCHES ": ([A-Za-z_][A-Za-z0-9_]*)$")
    set(name "${PREFIX}.${CMAKE_MATCH_1}")
    string(APPEND tests "add_test([==[${name}]==]${command} --filter ${CMAKE_MATCH_1}${arguments}${library})\n"
                        "set_tests_properties([==[${name}]==] PROPERTIES${properties})\n")
    math(EXPR found "${found} + 1")
  endif()
endforeach()
if(found EQUAL 0)
  message(FATAL_ERROR "${LIBRARY}: testhost lists no case to discover (DISCOVER needs a plug-in of CASES):\n${listed}")
endif()
file(WRITE ${OUTPUT} "${tests}")
