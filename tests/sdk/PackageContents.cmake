# cmake -DCPACK=path -DCONFIG=CPackConfig.cmake -DWORK=dir -DEXPECTED=path;path... -P PackageContents.cmake
# Makes the build's package with cpack in WORK, lists what it holds
# (dpkg-deb -c for a Debian package, cmake -E tar t for a ZIP) and fails
# unless every EXPECTED path, relative to the installation prefix, is in it.

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${CPACK} --config ${CONFIG} -B ${WORK} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cpack failed (${status}):\n${output}")
endif()
file(GLOB packages ${WORK}/*.deb ${WORK}/*.zip)
list(LENGTH packages count)
if(NOT count EQUAL 1)
  message(FATAL_ERROR "cpack made ${count} packages in ${WORK}, not one:\n${output}")
endif()

# Each entry as a path below the prefix: a Debian package holds
# ./usr/bin/testhost, a ZIP testharness-<version>-win64/bin/testhost.exe.
if(packages MATCHES "\\.deb$")
  execute_process(COMMAND dpkg-deb -c ${packages} RESULT_VARIABLE status OUTPUT_VARIABLE listing)
  set(root "^[^\n]* \\./usr/")
else()
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar t ${packages} RESULT_VARIABLE status OUTPUT_VARIABLE listing)
  set(root "^[^/\n]+/")
endif()
if(NOT status EQUAL 0)
  message(FATAL_ERROR "cannot list ${packages} (${status})")
endif()
string(REPLACE "\n" ";" entries "${listing}")
set(contents "")
foreach(entry IN LISTS entries)
  if(entry MATCHES "${root}(.+)$")
    list(APPEND contents "${CMAKE_MATCH_1}")
  endif()
endforeach()

set(missing "")
foreach(path IN LISTS EXPECTED)
  if(NOT path IN_LIST contents)
    list(APPEND missing ${path})
  endif()
endforeach()
if(missing)
  list(JOIN missing "\n  " missing)
  message(FATAL_ERROR "${packages} lacks:\n  ${missing}\nIt holds:\n${listing}")
endif()
list(LENGTH EXPECTED count)
message(STATUS "${packages} holds all ${count} expected files")
