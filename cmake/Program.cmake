# harness_program(name SOURCES ... LIBS ...): one of the programs that check
# the system (tests, benchmarks, fuzz targets), with the project root on its
# include path and the warning set.
function(harness_program name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "SOURCES;LIBS")
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  harness_warnings(${name})
endfunction()
