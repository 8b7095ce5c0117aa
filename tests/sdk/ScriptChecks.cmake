# What the SDK's check scripts share: run a command and keep its status and
# output; end the run, showing the output, when a condition is false.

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
