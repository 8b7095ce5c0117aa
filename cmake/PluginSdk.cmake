# The rules the installed TestHarness package gives a plug-in of one's own
# (find_package(TestHarness CONFIG REQUIRED)); they build on harness_plugin
# (Plugin.cmake), the rule of the project's own plug-ins.

# testharness_add_plugin(target SOURCES files... [FACTORY create|createTest]):
# an ITest plug-in whose sources define the factory ITest::FACTORY (by
# default create). It carries ITest's members and exports exactly those and
# the factory; the library is named after the target.
function(testharness_add_plugin target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "FACTORY" "SOURCES")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "testharness_add_plugin(${target}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_SOURCES)
    message(FATAL_ERROR "testharness_add_plugin(${target}): no SOURCES")
  endif()
  if(NOT DEFINED ARG_FACTORY)
    set(ARG_FACTORY create)
  endif()
  if(NOT ARG_FACTORY MATCHES "^(create|createTest)$")
    message(FATAL_ERROR "testharness_add_plugin(${target}): FACTORY is create or createTest, not '${ARG_FACTORY}'")
  endif()
  harness_plugin(${target} OUTPUT_NAME ${target} SOURCES ${ARG_SOURCES} CLASSES ITest::${ARG_FACTORY})
  target_link_libraries(${target} PRIVATE TestHarness::itest)
  set_target_properties(${target} PROPERTIES TESTHARNESS_FACTORY ${ARG_FACTORY})
endfunction()

# testharness_add_test(NAME name PLUGIN target [FACTORY name] [WORKDIR dir]):
# a test that runs the installed testhost on the plug-in `target`: it
# passes when the plug-in's test does. FACTORY defaults to the one the
# plug-in was declared with; a relative WORKDIR is taken from the current
# source folder.
function(testharness_add_test)
  cmake_parse_arguments(PARSE_ARGV 0 ARG "" "NAME;PLUGIN;FACTORY;WORKDIR" "")
  if(ARG_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "testharness_add_test(${ARG_NAME}): unknown arguments ${ARG_UNPARSED_ARGUMENTS}")
  endif()
  if(NOT ARG_NAME OR NOT ARG_PLUGIN)
    message(FATAL_ERROR "testharness_add_test needs NAME and PLUGIN")
  endif()
  if(NOT TARGET ${ARG_PLUGIN})
    message(FATAL_ERROR "testharness_add_test(${ARG_NAME}): PLUGIN ${ARG_PLUGIN} is not a target")
  endif()
  if(NOT TARGET TestHarness::testhost)
    message(FATAL_ERROR "testharness_add_test(${ARG_NAME}): the package has no TestHarness::testhost")
  endif()
  if(NOT ARG_FACTORY)
    get_target_property(ARG_FACTORY ${ARG_PLUGIN} TESTHARNESS_FACTORY)
  endif()
  set(options "")
  if(ARG_FACTORY)
    list(APPEND options --factory ${ARG_FACTORY})
  endif()
  if(ARG_WORKDIR)
    cmake_path(ABSOLUTE_PATH ARG_WORKDIR BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE)
    list(APPEND options --workdir ${ARG_WORKDIR})
  endif()
  add_test(NAME ${ARG_NAME} COMMAND TestHarness::testhost ${options} $<TARGET_FILE:${ARG_PLUGIN}>)
endfunction()
