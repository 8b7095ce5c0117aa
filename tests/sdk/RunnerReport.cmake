# cmake -DSOURCES=dir -DWORK=dir -DSETTINGS=file -DGENERATOR=name -DCTEST=path -P RunnerReport.cmake
# The installed testhost on plug-ins built with the installed package
# (SOURCES/runner, configured with the initial cache SETTINGS in WORK),
# each test run by its ctest as a user runs it: the four plug-ins at once
# with their status lines, the list of failures and the JUnit file;
# --list and --fail-fast; and testharness_add_test's ARGS, JUNIT and a
# TIMEOUT with a fraction.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/ScriptChecks.cmake)

# expect_in_order(text pattern...): each regular expression matches `text`
# after where the one before it matched.
function(expect_in_order text)
  set(rest "${text}")
  foreach(pattern IN LISTS ARGN)
    string(REGEX MATCH "${pattern}" found "${rest}")
    if(found STREQUAL "")
      message(FATAL_ERROR "no '${pattern}' where it belongs in:\n${text}")
    endif()
    string(FIND "${rest}" "${found}" at)
    string(LENGTH "${found}" length)
    math(EXPR after "${at} + ${length}")
    string(SUBSTRING "${rest}" ${after} -1 rest)
  endforeach()
endfunction()

file(REMOVE_RECURSE ${WORK})
run(${CMAKE_COMMAND} -G ${GENERATOR} -C ${SETTINGS} -S ${SOURCES}/runner -B ${WORK})
expect("configuring the runner's plug-ins failed" status EQUAL 0)
run(${CMAKE_COMMAND} --build ${WORK})
expect("building the runner's plug-ins failed" status EQUAL 0)

set(seconds "[0-9]+\\.[0-9][0-9] sec")
ctest_run(${WORK} together)
expect("four plug-ins of which three do not pass passed" NOT status EQUAL 0)
# Each library's own output whole, then its status line, in the order given.
expect_in_order("${output}"
  "starting" "done" "1/4 [^\n]*passing[^\n]* \\.\\.\\.+   Passed +${seconds}"
  "2/4 [^\n]*failing[^\n]* \\.\\.\\.+\\*\\*\\*Failed \\(1 of 3 cases\\) +${seconds}"
  "about to crash" "3/4 [^\n]*crashing[^\n]*\\*\\*\\*Crashed +${seconds}"
  "waiting forever" "4/4 [^\n]*hanging[^\n]*\\*\\*\\*Timed out +${seconds}"
  "The following libraries did not pass:"
  "  2 - [^\n]*failing[^\n]*: run\\(\\) returned false" "      failed case: wrong"
  "  3 - [^\n]*crashing[^\n]*: crashed: "
  "  4 - [^\n]*hanging[^\n]*: timed out after 1\\.5 s"
  "6 passed, 3 failed")

file(READ ${WORK}/together.xml junit)
string(REGEX MATCH "<testsuites name=\"testhost\" tests=\"9\" failures=\"1\" errors=\"2\" skipped=\"0\" time=\"([0-9.]+)\"" root "${junit}")
set(wall "${CMAKE_MATCH_1}")
expect("together.xml has not the counts of all nine cases" root MATCHES "time")
expect("the run's wall time is shorter than the hanging plug-in's timeout" wall GREATER_EQUAL 1.5)
expect_in_order("${junit}"
  "<testsuite name=\"[^\"]*passing[^\"]*\" tests=\"4\" failures=\"0\" errors=\"0\""
  "<testcase name=\"ab\" classname=\"(lib)?passing\" time=\"[0-9.]+\""
  "<testcase name=\"ab #2\" classname=\"(lib)?passing\""
  "<testcase name=\"\\(empty input\\)\""
  "<testcase name=\"two&#10;lines\""
  "<system-out>starting\ntrue\ndone\n</system-out>"
  "<testsuite name=\"[^\"]*failing[^\"]*\" tests=\"3\" failures=\"1\" errors=\"0\""
  "<testcase name=\"wrong\" classname=\"(lib)?failing\"[^>]*>[^<]*<failure message=\"the generated output differs"
  "<testsuite name=\"[^\"]*crashing[^\"]*\" tests=\"1\" failures=\"0\" errors=\"1\""
  "<error message=\"crashed: "
  "<testsuite name=\"[^\"]*hanging[^\"]*\" tests=\"1\" failures=\"0\" errors=\"1\""
  "<error message=\"timed out after 1\\.5 s\"")

ctest_run(${WORK} listed)
expect_in_order("${output}" "passing[^\n]*: ITest::create" "failing[^\n]*: ITest::create"
                "crashing[^\n]*: ITest::create" "hanging[^\n]*: ITest::create")
string(FIND "${output}" "starting" ran)
expect("--list ran a test" ran EQUAL -1)

ctest_run(${WORK} fail_fast)
expect_in_order("${output}" "1/3 [^\n]*failing[^\n]*\\*\\*\\*Failed" "2/3 [^\n]*hanging[^\n]*\\*\\*\\*Ended"
                "3/3 [^\n]*passing[^\n]*\\*\\*\\*Not run" "2 passed, 1 failed, 2 skipped")

ctest_run(${WORK} repeated)
expect("a failing plug-in passed" NOT status EQUAL 0)
expect_in_order("${output}" ": run\\(\\) returned false in runs 1, 2 of 2" "      failed case: wrong \\(run 1\\)"
                "      failed case: wrong \\(run 2\\)" "4 passed, 2 failed")
expect("JUNIT wrote no file in the build folder" EXISTS ${WORK}/repeated.xml)
file(READ ${WORK}/repeated.xml junit)
expect_in_order("${junit}" "<testcase name=\"right \\(run 1\\)\"" "<testcase name=\"wrong \\(run 2\\)\"")

ctest_run(${WORK} quiet)
expect("the passing plug-in failed" status EQUAL 0)
# The escapes' brackets, as any in a CMake list, would hold the list's
# elements together: "." stands for them.
string(ASCII 27 escape)
expect_in_order("${output}" "1/1 [^\n]*passing[^\n]*${escape}.32mPassed${escape}.0m" "4 passed, 0 failed")
string(FIND "${output}" "starting" shown)
expect("--quiet showed a passing plug-in's output" shown EQUAL -1)

ctest_run(${WORK} bounded)
expect("a plug-in that never ends passed" NOT status EQUAL 0)
expect_in_order("${output}" "timed out after 1\\.5 s")
ctest_timeouts(${WORK})
set(limit "${timeout_bounded}")
expect("ctest's limit for TIMEOUT 1.5 is not 31.5 s (${limit})" limit EQUAL 31.5)
