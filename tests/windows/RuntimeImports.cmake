# cmake -DOBJDUMP=... -DBINARY=... -DALLOWED=a;b -P RuntimeImports.cmake
# Fails unless the DLL or EXE imports exactly ALLOWED, the DLLs every
# Windows has: each of them and nothing else. One that needs the compiler's
# runtime DLLs (libstdc++-6.dll, libgcc_s_seh-1.dll, libwinpthread-1.dll) or
# another deliverable does not run alone, and one that seems to import none
# of them was not read right.

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${BINARY} failed (${status})")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${dump}")
set(imported "")
foreach(line IN LISTS lines)
  string(REPLACE "DLL Name: " "" dll "${line}")
  list(APPEND imported "${dll}")
endforeach()

set(foreign ${imported})
set(missing ${ALLOWED})
if(imported)
  list(REMOVE_ITEM foreign ${ALLOWED})
  list(REMOVE_ITEM missing ${imported})
endif()
list(JOIN ALLOWED ", " allowed)
if(foreign)
  list(JOIN foreign ", " foreign)
  message(FATAL_ERROR "${BINARY} imports ${foreign}; it may import only ${allowed}")
endif()
if(missing)
  list(JOIN missing ", " missing)
  message(FATAL_ERROR "${BINARY} does not import ${missing} (objdump -p shows no such DLL Name line); "
                      "it must import ${allowed}")
endif()
message(STATUS "${BINARY}: imports exactly ${allowed}")
