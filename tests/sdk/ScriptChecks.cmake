# What the SDK's check scripts share: run a command and keep its status and
# output; end the run, showing the output, when a condition is false; run
# one ctest test alone; read the time limit ctest gives each test.

# run(command...): sets `status` and `output` (standard output and error).
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  set(status "${status}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

# expect(description condition...): ends the run when the condition is false.
function(expect description)
  if(NOT (${ARGN}))
    message(FATAL_ERROR "${description}:\n${output}")
  endif()
endfunction()

# ctest_run(directory name): runs the test of `directory` that `name` (a
# regular expression) names alone, with its output.
function(ctest_run directory name)
  run(${CTEST} --test-dir ${directory} -R "^${name}$" --no-tests=error -V)
  set(status "${status}" PARENT_SCOPE)
  set(output "${output}" PARENT_SCOPE)
endfunction()

# ctest_timeouts(directory): sets `tests`, the names of the tests of
# `directory`, and `timeout_NAME`, the TIMEOUT ctest gives each (empty for none).
function(ctest_timeouts directory)
  run(${CTEST} --test-dir ${directory} --show-only=json-v1)
  expect("ctest --show-only failed" status EQUAL 0)
  set(names "")
  string(JSON count LENGTH "${output}" tests)
  math(EXPR last "${count} - 1")
  foreach(i RANGE ${last})
    string(JSON name GET "${output}" tests ${i} name)
    string(JSON properties GET "${output}" tests ${i} properties)
    string(JSON propertyCount LENGTH "${properties}")
    math(EXPR lastProperty "${propertyCount} - 1")
    set(limit "")
    foreach(j RANGE ${lastProperty})
      string(JSON property GET "${properties}" ${j} name)
      if(property STREQUAL "TIMEOUT")
        string(JSON limit GET "${properties}" ${j} value)
      endif()
    endforeach()
    list(APPEND names ${name})
    set(timeout_${name} "${limit}" PARENT_SCOPE)
  endforeach()
  set(tests "${names}" PARENT_SCOPE)
endfunction()
