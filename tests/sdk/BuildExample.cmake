# cmake -DBUILD_TREE=dir -DEXAMPLE=dir -DWORK=dir -DSETTINGS=file -DGENERATOR=name -DCTEST=path
#       -P BuildExample.cmake
# What a plug-in author does with the package: installs BUILD_TREE into
# WORK/staging, which is then moved to WORK/prefix (nothing may depend on
# where it was installed), configures the example that the prefix holds in
# its folder EXAMPLE (relative to the prefix) in WORK/build with the initial
# cache SETTINGS (which point it at the moved prefix), builds it and runs its
# tests. The first step that fails ends the run with its output.

cmake_minimum_required(VERSION 3.25)

# step(description command...): runs the command; shows its output when it
# fails, and always for the example's tests.
function(step description)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "${description} failed (${status}):\n${output}")
  endif()
  message(STATUS "${description}: done")
  set(output "${output}" PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK})
step("installing ${BUILD_TREE}" ${CMAKE_COMMAND} --install ${BUILD_TREE} --prefix ${WORK}/staging)
file(RENAME ${WORK}/staging ${WORK}/prefix)
step("configuring ${EXAMPLE}" ${CMAKE_COMMAND} -G ${GENERATOR} -C ${SETTINGS} -S ${WORK}/prefix/${EXAMPLE}
     -B ${WORK}/build)
step("building the example" ${CMAKE_COMMAND} --build ${WORK}/build)
step("running the example's tests" ${CTEST} --test-dir ${WORK}/build --output-on-failure --no-tests=error -V)
message("${output}")
# Each case, written with the installed ResultBlock.h, is a case of testhost's.
string(FIND "${output}" "5 passed, 0 failed" counted)
if(counted EQUAL -1)
  message(FATAL_ERROR "testhost did not count the example's five result blocks")
endif()
# Each named case, found by DISCOVER, is a ctest test of its own that passed.
foreach(case CapitalizesEveryWord LeavesCapitalsAndSpacesAsTheyAre TakesEmptyText RefusesMoreThanOneLine)
  if(NOT output MATCHES "Test +#[0-9]+: capitalize_cases\\.${case} \\.+ +Passed")
    message(FATAL_ERROR "the example's case ${case} is not a ctest test that passed")
  endif()
endforeach()
