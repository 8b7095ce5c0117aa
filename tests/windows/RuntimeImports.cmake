# cmake -DOBJDUMP=... -DBINARY=... -DALLOWED=a;b -P RuntimeImports.cmake
# Fails when the DLL or EXE imports anything but ALLOWED, the DLLs every
# Windows has: one that needs the compiler's runtime DLLs (libstdc++-6.dll,
# libgcc_s_seh-1.dll, libwinpthread-1.dll) or another deliverable does not
# run alone.

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p ${BINARY} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${BINARY} failed (${status})")
endif()

string(REGEX MATCHALL "DLL Name: [^\n]+" lines "${dump}")
set(foreign "")
foreach(line IN LISTS lines)
  string(REPLACE "DLL Name: " "" dll "${line}")
  if(NOT dll IN_LIST ALLOWED)
    list(APPEND foreign "${dll}")
  endif()
endforeach()
if(foreign)
  list(JOIN foreign ", " foreign)
  list(JOIN ALLOWED ", " allowed)
  message(FATAL_ERROR "${BINARY} imports ${foreign}; it may import only ${allowed}")
endif()
