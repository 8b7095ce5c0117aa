# The header-only libraries the tools use, as imported targets:
#   harness::cli11 (command-line options), harness::json (nlohmann-json).
# Debian installs them for the build machine only. A cross build cannot put
# the build machine's /usr/include on its include path (its C library
# headers would shadow the target's), so the library's own header folder is
# copied into the build tree and that copy is what every build includes.

# harness_header_library(target HEADER relative/path/of/a/header FOLDER folder-to-copy PACKAGE debian-package)
function(harness_header_library target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "HEADER;FOLDER;PACKAGE" "")
  find_path(${target}_INCLUDE_DIR ${ARG_HEADER} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH)
  if(NOT ${target}_INCLUDE_DIR)
    message(FATAL_ERROR "${ARG_HEADER} not found: install the Debian package ${ARG_PACKAGE}")
  endif()
  set(staged ${CMAKE_BINARY_DIR}/header-libraries/${target})
  file(COPY ${${target}_INCLUDE_DIR}/${ARG_FOLDER} DESTINATION ${staged})
  add_library(harness_${target} INTERFACE)
  target_include_directories(harness_${target} SYSTEM INTERFACE ${staged})
  add_library(harness::${target} ALIAS harness_${target})
endfunction()

harness_header_library(cli11 HEADER CLI/CLI.hpp FOLDER CLI PACKAGE libcli11-dev)
harness_header_library(json HEADER nlohmann/json.hpp FOLDER nlohmann PACKAGE nlohmann-json3-dev)
