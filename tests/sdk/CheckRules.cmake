# cmake -DPREFIX=dir -DSOURCES=dir -DWORK=dir -DSETTINGS=file -DGENERATOR=name -DCTEST=path
#       -P CheckRules.cmake
# The package's rules used wrongly and with their options, against the
# prefix the example's test installed: a plug-in that does not define its
# factory fails to build, naming the factory; testharness_add_test's
# ENVIRONMENT reaches the plug-in, LABELS select it, TIMEOUT ends a plug-in
# that never ends (testhost says so), a test without TIMEOUT is limited
# all the same, and wrong values of testharness_add_test's options are
# refused when configuring, naming the option.

cmake_minimum_required(VERSION 3.25)

include(${CMAKE_CURRENT_LIST_DIR}/ScriptChecks.cmake)

function(configure project)
  run(${CMAKE_COMMAND} -G ${GENERATOR} -C ${SETTINGS} -S ${SOURCES}/${project} -B ${WORK}/${project})
  expect("configuring ${project} failed" status EQUAL 0)
endfunction()

file(REMOVE_RECURSE ${WORK})

configure(missing_factory)
run(${CMAKE_COMMAND} --build ${WORK}/missing_factory)
expect("a plug-in without its factory built" NOT status EQUAL 0)
string(FIND "${output}" "ITest::create" named)
string(FIND "${output}" "_ZN5ITest6createEv" namedDecorated)
expect("the failed build does not name the factory" named GREATER -1 OR namedDecorated GREATER -1)

configure(test_options)
run(${CMAKE_COMMAND} --build ${WORK}/test_options)
expect("building test_options failed" status EQUAL 0)
run(${CTEST} --test-dir ${WORK}/test_options -L sdk_label --no-tests=error --output-on-failure)
expect("the labelled test with its environment failed" status EQUAL 0)
string(FIND "${output}" "environment" ranEnvironment)
string(FIND "${output}" "defaults" ranDefaults)
expect("LABELS did not select the test" ranEnvironment GREATER -1 AND ranDefaults EQUAL -1)
run(${CTEST} --test-dir ${WORK}/test_options -R "^defaults$" --no-tests=error --output-on-failure)
expect("a test without the environment passed" NOT status EQUAL 0)
run(${CTEST} --test-dir ${WORK}/test_options -R "^never_ends$" --no-tests=error --output-on-failure)
expect("a plug-in that never ends passed" NOT status EQUAL 0)
string(FIND "${output}" "timed out after 1 s" timedOut)
expect("testhost did not end the plug-in at its TIMEOUT" timedOut GREATER -1)

ctest_timeouts(${WORK}/test_options)
foreach(name IN LISTS tests)
  if(name STREQUAL "defaults")
    expect("the default time limit under ctest is not testhost's 60 s and 30 s more (${timeout_${name}})"
           timeout_${name} EQUAL 90)
  endif()
endforeach()

# Each wrong call: its options, "|", the words that must name the fault.
set(timeout "TIMEOUT is a number of seconds above 0 and at most 1000000000, not")
foreach(case "TIMEOUT,0|${timeout} '0'" "TIMEOUT,.|${timeout} '.'" "TIMEOUT,1.5.2|${timeout} '1.5.2'"
             "TIMEOUT,1000000000.5|${timeout} '1000000000.5'" "TIMEOUT,00000000001000000001|${timeout}"
             "TIMEOUT,ten|${timeout} 'ten'" "TIMEOUT|TIMEOUT needs a value" "JUNIT|JUNIT needs a value"
             "ARGS,--repeat,2,--timeout,5|give --timeout as TIMEOUT, not in ARGS"
             "ARGS,--junit=x.xml|give --junit as JUNIT, not in ARGS"
             "DISCOVER,JUNIT,x.xml|DISCOVER makes a test per case, which cannot share one JUNIT file")
  string(REPLACE "|" ";" parts "${case}")
  list(GET parts 0 options)
  list(GET parts 1 words)
  run(${CMAKE_COMMAND} -G ${GENERATOR} -C ${SETTINGS} -DBAD_TEST_OPTIONS=${options} -S ${SOURCES}/test_options
      -B ${WORK}/bad_options)
  string(REPLACE "\n  " " " sentence "${output}")
  string(FIND "${sentence}" "${words}" named)
  expect("testharness_add_test(${options}) was not refused naming it ('${words}')" NOT status EQUAL 0 AND named GREATER -1)
  file(REMOVE_RECURSE ${WORK}/bad_options)
endforeach()
