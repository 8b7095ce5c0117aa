# harness_plugin(target OUTPUT_NAME name SOURCES ... [DEF_FILE file]): a test
# plug-in library that exports its interface classes and nothing else. On
# Windows DEF_FILE lists the exports (by default cmake/<name>-exports.def).
function(harness_plugin target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "OUTPUT_NAME;DEF_FILE" "SOURCES")
  if(NOT ARG_DEF_FILE)
    set(ARG_DEF_FILE ${PROJECT_SOURCE_DIR}/cmake/${ARG_OUTPUT_NAME}-exports.def)
  endif()
  add_library(${target} SHARED ${ARG_SOURCES})
  set_target_properties(${target} PROPERTIES OUTPUT_NAME ${ARG_OUTPUT_NAME})
  if(WIN32)
    # test.dll and Rootline1.dll, without MinGW's "lib" prefix. The library's
    # module-definition file names every export (see PluginExport.h).
    set_target_properties(${target} PROPERTIES PREFIX "")
    target_sources(${target} PRIVATE ${ARG_DEF_FILE})
  else()
    # Visibility hides our own code; the version script also hides the
    # standard-library template instances the compiler marks as default.
    set(map ${PROJECT_SOURCE_DIR}/cmake/plugin-exports.map)
    target_link_options(${target} PRIVATE "LINKER:--version-script=${map}")
    set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${map})
  endif()
  target_link_libraries(${target} PRIVATE plugin_interfaces)
  harness_warnings(${target})
endfunction()
