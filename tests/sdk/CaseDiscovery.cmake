# cmake -DSOURCES=dir -DWORK=dir -DSETTINGS=file -DGENERATOR=name -DCTEST=path -P CaseDiscovery.cmake
# testharness_add_test(... DISCOVER) on a plug-in of cases built with the
# installed package (SOURCES/discover, configured with the initial cache
# SETTINGS in WORK): a stand-in test until the plug-in is built, then one
# test per case, TARGET.CASE, which ctest -R selects alone and which has
# the rule's TIMEOUT, ARGS, LABELS and ENVIRONMENT.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/ScriptChecks.cmake)

file(REMOVE_RECURSE ${WORK})
run(${CMAKE_COMMAND} -G ${GENERATOR} -C ${SETTINGS} -S ${SOURCES}/discover -B ${WORK})
expect("configuring the plug-in of cases failed" status EQUAL 0)
run(${CTEST} --test-dir ${WORK} -N)
expect("before the build there is no stand-in test" output MATCHES "Test +#1: arithmetic_NOT_BUILT\n")

run(${CMAKE_COMMAND} --build ${WORK})
expect("building the plug-in of cases failed" status EQUAL 0)
run(${CTEST} --test-dir ${WORK} -N)
expect("ctest -N does not list a test per case in the plug-in's order"
       output MATCHES "#1: arithmetic\\.AddsNumbers\n.*#2: arithmetic\\.SubtractsWrongly\n.*#3: arithmetic\\.SeesItsEnvironment\n.*#4: arithmetic\\.NeverEnds\n.*Total Tests: 4\n")

ctest_run(${WORK} "arithmetic\\.AddsNumbers")
expect("the passing case failed" status EQUAL 0)
expect("ctest -R ran more than the one case (or not it)"
       output MATCHES "arithmetic[^\n]*: AddsNumbers [^\n]*Passed" AND output MATCHES "1 passed, 0 failed")
ctest_run(${WORK} "arithmetic\\.SubtractsWrongly")
expect("the failing case passed" NOT status EQUAL 0)
expect("the failed check or its ARGS (--repeat 2) are not in the report"
       output MATCHES "Arithmetic\\.cpp:[0-9]+: TESTHARNESS_CHECK_EQUAL\\(5 - 2, 4\\) failed: 3 != 4 \\(run 2 of 2\\)")
ctest_run(${WORK} "arithmetic\\.SeesItsEnvironment")
expect("the case did not see the test's ENVIRONMENT" status EQUAL 0)
ctest_run(${WORK} "arithmetic\\.NeverEnds")
expect("testhost did not end the case at its TIMEOUT" NOT status EQUAL 0 AND output MATCHES "timed out after 1\\.5 s")

run(${CTEST} --test-dir ${WORK} -L discovered -N)
expect("LABELS did not reach each case's test" output MATCHES "Total Tests: 4\n")
ctest_timeouts(${WORK})
foreach(name IN LISTS tests)
  expect("ctest's limit of ${name} for TIMEOUT 1.5 is not 31.5 s (${timeout_${name}})" timeout_${name} EQUAL 31.5)
endforeach()
