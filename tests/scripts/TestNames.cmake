# cmake -DCTEST=path -DBUILD=dir -P TestNames.cmake
# The names ctest gives the tests of BUILD are readable and stay the same
# from one build to the next: no GoogleTest print of a case's value (it
# holds heap addresses), no case known only by its index, none twice.

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${CTEST} --test-dir ${BUILD} --show-only=json-v1 RESULT_VARIABLE status
                OUTPUT_VARIABLE listing ERROR_VARIABLE errors)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "ctest --show-only failed (${status}): ${errors}")
endif()
string(JSON count LENGTH "${listing}" tests)
if(count LESS 2)
  message(FATAL_ERROR "ctest lists ${count} tests in ${BUILD}: nothing to judge")
endif()
set(seen "")
set(bad "")
math(EXPR last "${count} - 1")
foreach(index RANGE ${last})
  string(JSON name GET "${listing}" tests ${index} name)
  if(name MATCHES "GetParam|#" OR name MATCHES "/[0-9]+$" OR name MATCHES " ")
    string(APPEND bad "\n  unreadable: ${name}")
  endif()
  if(name IN_LIST seen)
    string(APPEND bad "\n  twice: ${name}")
  endif()
  list(APPEND seen "${name}")
endforeach()
if(bad)
  message(FATAL_ERROR "ctest names that change from build to build or say nothing:${bad}")
endif()
message(STATUS "${count} test names, each readable and once")
