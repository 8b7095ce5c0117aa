include(${CMAKE_CURRENT_LIST_DIR}/PluginExports.cmake)

# harness_plugin(target OUTPUT_NAME name [SOURCES ...]
#                CLASSES Interface::factory... [COPY_ASSIGNMENTS Interface...] [CASE_TABLE]):
# a test plug-in library that exports its interface classes and nothing
# else. CLASSES, COPY_ASSIGNMENTS and CASE_TABLE say what it exports (see
# harness_plugin_exports); the list is kept on the target as the property
# HARNESS_EXPORTS for the tests that check it. The caller links the
# interface members the plug-in carries (interface_members,
# interfaces/CMakeLists.txt).
#
# The installed TestHarness package ships this file with PluginExports.cmake,
# so a plug-in built against the package is built exactly as the project's
# own. Why the export list alone decides what a plug-in exports: see
# PluginExports.cmake.
function(harness_plugin target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "CASE_TABLE" "OUTPUT_NAME" "SOURCES;CLASSES;COPY_ASSIGNMENTS")
  add_library(${target} SHARED ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME} CXX_VISIBILITY_PRESET hidden
                                             VISIBILITY_INLINES_HIDDEN ON)
  set(case_table "")
  if(ARG_CASE_TABLE)
    set(case_table CASE_TABLE)
  endif()
  harness_plugin_exports(exports CLASSES ${ARG_CLASSES} COPY_ASSIGNMENTS ${ARG_COPY_ASSIGNMENTS} ${case_table})
  set_target_properties(${target} PROPERTIES HARNESS_EXPORTS "${exports}")
  if(WIN32)
    # test.dll and Rootline1.dll, without MinGW's "lib" prefix.
    set_target_properties(${target} PROPERTIES PREFIX "")
    harness_module_definition(${target} ${exports})
  else()
    harness_version_script(${target} ${exports})
  endif()
  target_link_libraries(${target} PRIVATE TestHarness::interfaces)
endfunction()
