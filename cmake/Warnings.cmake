# The warning set every target of ours builds with (g++ and clang++), with
# -Werror when HARNESS_WERROR is on.
set(HARNESS_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion)
if(HARNESS_WERROR)
  list(APPEND HARNESS_WARNING_FLAGS -Werror)
endif()

# harness_warnings(target): the warning set on `target`.
function(harness_warnings target)
  if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    target_compile_options(${target} PRIVATE ${HARNESS_WARNING_FLAGS})
  endif()
endfunction()
