# The rules the installed TestHarness package gives a plug-in of one's own
# (find_package(TestHarness CONFIG REQUIRED)); they build on harness_plugin
# (Plugin.cmake), the rule of the project's own plug-ins.

set(_TESTHARNESS_SDK_DIR ${CMAKE_CURRENT_LIST_DIR})

# testharness_add_plugin(target SOURCES files... [FACTORY create|createTest] [CASES]):
# an ITest plug-in whose sources define the factory ITest::FACTORY (by
# default create). It carries ITest's members and exports exactly those and
# the factory; the library is named after the target. With CASES the
# plug-in is made of named cases (interfaces/Cases.h) and defines no
# factory: the SDK gives it ITest::create and the table of its cases, which
# it exports as well.
function(testharness_add_plugin target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "CASES" "FACTORY" "SOURCES")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "testharness_add_plugin(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "testharness_add_plugin(${target}): no SOURCES")
  endif()
  if(ARG_CASES AND DEFINED ARG_FACTORY)
    message(FATAL_ERROR "testharness_add_plugin(${target}): a plug-in of CASES has the SDK's factory, no FACTORY")
  endif()
  if(NOT DEFINED ARG_FACTORY)
    set(ARG_FACTORY create)
  endif()
  if(NOT ARG_FACTORY MATCHES "^(create|createTest)$")
    message(FATAL_ERROR "testharness_add_plugin(${target}): FACTORY is create or createTest, not '${ARG_FACTORY}'")
  endif()
  if(ARG_CASES)
    harness_plugin(${target} OUTPUT_NAME ${target} SOURCES ${ARG_SOURCES} CLASSES ITest::create CASE_TABLE)
    target_link_libraries(${target} PRIVATE TestHarness::cases)
  else()
    harness_plugin(${target} OUTPUT_NAME ${target} SOURCES ${ARG_SOURCES} CLASSES ITest::${ARG_FACTORY})
    target_link_libraries(${target} PRIVATE TestHarness::itest)
    _testharness_check_factory(${target} ${ARG_FACTORY})
  endif()
  set_target_properties(${target} PROPERTIES TESTHARNESS_FACTORY ${ARG_FACTORY})
endfunction()

# A plug-in whose sources do not define its factory fails to build, naming
# it. A DLL fails by itself: its module-definition file exports the factory,
# which the linker must find. An ELF library links with the name undefined,
# so a small program that calls the factory is linked against it; its link
# fails with "undefined reference to `ITest::FACTORY()'" under a target
# named <target>_defines_ITest_<FACTORY>.
function(_testharness_check_factory target factory)
  if(WIN32)
    return()
  endif()
  set(check ${target}_defines_ITest_${factory})
  set(source ${CMAKE_CURRENT_BINARY_DIR}/${check}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT [==[
// Made by testharness_add_plugin(@target@): it links only when the plug-in's
// sources define the factory ITest::@factory@ that it exports.
#include "interfaces/ITest.h"

int main() {
    ITest* (*volatile factory)() = &ITest::@factory@;
    return factory == nullptr ? 1 : 0;
}
]==] @ONLY)
  add_executable(${check} ${source})
  target_link_libraries(${check} PRIVATE ${target} TestHarness::interfaces)
endfunction()

# testharness_add_test(NAME name PLUGIN target [FACTORY name] [WORKDIR dir]
#                      [TIMEOUT seconds] [ARGS arguments...] [JUNIT file]
#                      [LABELS labels...] [ENVIRONMENT VAR=value...]
#                      [DISCOVER]):
# a test that runs the installed testhost on the plug-in `target`: it
# passes when the plug-in's test does. FACTORY defaults to the one the
# plug-in was declared with; a relative WORKDIR is taken from the current
# source folder. A run still going after TIMEOUT seconds (default 60; a
# fraction, such as 1.5, as testhost takes it) is ended by testhost, which
# reports it as timed out; ctest's own limit comes 30 s later, for a
# testhost that cannot end. ARGS go to testhost as they are (--repeat 2,
# --quiet); JUNIT has testhost write the results as JUnit XML to `file`, a
# relative one taken from the current build folder. LABELS and ENVIRONMENT
# become the test's ctest properties; the plug-in's process inherits the
# environment.
# With DISCOVER the plug-in is one of CASES and there is a test per case,
# named NAME.CASE (NAME defaults to the plug-in's target), running testhost
# with --filter CASE and the options above; the cases are found when the
# plug-in is built (_testharness_discover). JUNIT is refused there, as the
# tests would write one file.
set(TESTHARNESS_DEFAULT_TIMEOUT 60)
function(testharness_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "DISCOVER" "NAME;PLUGIN;FACTORY;WORKDIR;TIMEOUT;JUNIT" "ARGS;LABELS;ENVIRONMENT")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "testharness_add_test(${ARG_NAME}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(ARG_DISCOVER AND NOT ARG_NAME)
    set(ARG_NAME ${ARG_PLUGIN})
  endif()
  if(NOT ARG_NAME OR NOT ARG_PLUGIN)
    message(FATAL_ERROR "testharness_add_test needs NAME and PLUGIN")
  endif()
  if(ARG_DISCOVER AND DEFINED ARG_JUNIT)
    message(FATAL_ERROR "testharness_add_test(${ARG_NAME}): DISCOVER makes a test per case, which cannot share one JUNIT file")
  endif()
  foreach(keyword IN LISTS ARG_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "testharness_add_test(${ARG_NAME}): ${keyword} needs a value")
  endforeach()
  if(NOT TARGET ${ARG_PLUGIN})
    message(FATAL_ERROR "testharness_add_test(${ARG_NAME}): PLUGIN ${ARG_PLUGIN} is not a target")
  endif()
  if(NOT TARGET TestHarness::testhost)
    message(FATAL_ERROR "testharness_add_test(${ARG_NAME}): the package has no TestHarness::testhost")
  endif()
  if(NOT DEFINED ARG_TIMEOUT)
    set(ARG_TIMEOUT ${TESTHARNESS_DEFAULT_TIMEOUT})
  endif()
  _testharness_ctest_timeout(ctest_timeout "${ARG_TIMEOUT}")
  if(NOT ctest_timeout)
    message(FATAL_ERROR "testharness_add_test(${ARG_NAME}): TIMEOUT is a number of seconds above 0 and at most "
                        "1000000000, not '${ARG_TIMEOUT}'")
  endif()
  foreach(argument IN LISTS ARG_ARGS)
    if(argument MATCHES "^(--timeout|--factory|--workdir|--junit)(=.*)?$")
      string(TOUPPER "${CMAKE_MATCH_1}" keyword)
      string(SUBSTRING "${keyword}" 2 -1 keyword)
      message(FATAL_ERROR "testharness_add_test(${ARG_NAME}): give ${CMAKE_MATCH_1} as ${keyword}, not in ARGS")
    endif()
  endforeach()
  if(NOT ARG_FACTORY)
    get_target_property(ARG_FACTORY ${ARG_PLUGIN} TESTHARNESS_FACTORY)
  endif()
  set(options --timeout ${ARG_TIMEOUT})
  if(ARG_FACTORY)
    list(APPEND options --factory ${ARG_FACTORY})
  endif()
  if(ARG_WORKDIR)
    cmake_path(ABSOLUTE_PATH ARG_WORKDIR BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND options --workdir ${ARG_WORKDIR})
  endif()
  if(ARG_JUNIT)
    cmake_path(ABSOLUTE_PATH ARG_JUNIT BASE_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR} NORMALIZE)
    list(APPEND options --junit ${ARG_JUNIT})
  endif()
  if(ARG_DISCOVER)
    _testharness_discover(${ARG_NAME} ${ARG_PLUGIN} "${options}" "${ARG_ARGS}" ${ctest_timeout} "${ARG_LABELS}"
                          "${ARG_ENVIRONMENT}")
    return()
  endif()
  add_test(NAME ${ARG_NAME} COMMAND TestHarness::testhost ${options} ${ARG_ARGS} $<TARGET_FILE:${ARG_PLUGIN}>)
  set_tests_properties(${ARG_NAME} PROPERTIES TIMEOUT ${ctest_timeout})
  if(ARG_LABELS)
    set_tests_properties(${ARG_NAME} PROPERTIES LABELS "${ARG_LABELS}")
  endif()
  if(ARG_ENVIRONMENT)
    set_tests_properties(${ARG_NAME} PROPERTIES ENVIRONMENT "${ARG_ENVIRONMENT}")
  endif()
endfunction()

# The tests of the plug-in `target`'s cases, as gtest_discover_tests makes
# them: after each build of the plug-in, DiscoverCases.cmake runs
# `testhost --list` on it and writes <prefix>_tests.cmake, a test per case,
# which the folder's ctest file includes. Until the plug-in is built, a
# test <prefix>_NOT_BUILT stands in for them and fails.
function(_testharness_discover prefix target options arguments ctest_timeout labels environment)
  set(base ${CMAKE_CURRENT_BINARY_DIR}/${prefix})
  set(emulator "")
  if(CMAKE_CROSSCOMPILING)
    set(emulator ${CMAKE_CROSSCOMPILING_EMULATOR})
  endif()
  set(settings "")
  set(value_TESTHOST "${emulator};$<TARGET_FILE:TestHarness::testhost>")
  set(value_LIBRARY "$<TARGET_FILE:${target}>")
  set(value_PREFIX "${prefix}")
  set(value_OPTIONS "${options}")
  set(value_ARGS "${arguments}")
  set(value_CTEST_TIMEOUT "${ctest_timeout}")
  set(value_LABELS "${labels}")
  set(value_ENVIRONMENT "${environment}")
  set(value_OUTPUT "${base}_tests.cmake")
  foreach(setting TESTHOST LIBRARY PREFIX OPTIONS ARGS CTEST_TIMEOUT LABELS ENVIRONMENT OUTPUT)
    string(APPEND settings "set(${setting} [==[${value_${setting}}]==])\n")
  endforeach()
  file(GENERATE OUTPUT ${base}_discover.cmake CONTENT "${settings}")
  add_custom_command(TARGET ${target} POST_BUILD
                     COMMAND ${CMAKE_COMMAND} -DSETTINGS=${base}_discover.cmake
                             -P ${_TESTHARNESS_SDK_DIR}/DiscoverCases.cmake
                     COMMENT "Finding the cases of ${target}" VERBATIM)
  file(CONFIGURE OUTPUT ${base}_include.cmake CONTENT [==[
if(EXISTS "@base@_tests.cmake")
  include("@base@_tests.cmake")
else()
  add_test(@prefix@_NOT_BUILT "@CMAKE_COMMAND@" -E false)
endif()
]==] @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${base}_include.cmake)
endfunction()

# ctest's limit for a testhost limited to `seconds` (digits with at most one
# point, above 0 and at most 1000000000, as testhost takes them): 30 s
# more, its fraction kept as its digits, as CMake's arithmetic is whole
# numbers only. Empty when `seconds` is no such number.
function(_testharness_ctest_timeout out seconds)
  set(${out} "" PARENT_SCOPE)
  if(NOT seconds MATCHES "^([0-9]*)(\\.([0-9]*))?$")
    return()
  endif()
  set(whole "${CMAKE_MATCH_1}")
  set(fraction "${CMAKE_MATCH_3}")
  # Without its leading zeros, a whole part of more than ten digits is
  # beyond the limit, and too long for math().
  string(REGEX REPLACE "^0+" "" whole "${whole}")
  string(REGEX REPLACE "0+$" "" fraction "${fraction}")
  string(LENGTH "${whole}" digits)
  if(digits GREATER 10 OR (whole STREQUAL "" AND fraction STREQUAL ""))
    return()
  endif()
  if(whole STREQUAL "")
    set(whole 0)
  endif()
  if(whole GREATER 1000000000 OR (whole EQUAL 1000000000 AND NOT fraction STREQUAL ""))
    return()
  endif()
  math(EXPR limit "${whole} + 30")
  if(NOT fraction STREQUAL "")
    string(APPEND limit ".${fraction}")
  endif()
  set(${out} "${limit}" PARENT_SCOPE)
endfunction()
