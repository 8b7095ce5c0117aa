# cmake -DOBJDUMP=... -DLIBRARY=... -DEXPECTED=a;b;... -P ExportTable.cmake
# Fails unless the DLL's export name table holds exactly EXPECTED: a missing
# export breaks hosts, an extra one shows what the library should keep.

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND ${OBJDUMP} -p ${LIBRARY} OUTPUT_VARIABLE dump RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${OBJDUMP} -p ${LIBRARY} failed (${status})")
endif()

# The names follow "[Ordinal/Name Pointer] Table", one "[ n] name" a line,
# up to the next empty line.
string(FIND "${dump}" "[Ordinal/Name Pointer] Table" start)
set(actual "")
if(NOT start EQUAL -1)
  string(SUBSTRING "${dump}" ${start} -1 table)
  string(REGEX REPLACE "\n[ \t]*\n.*" "" table "${table}")
  string(REGEX MATCHALL "\\[ *[0-9]+\\] [^\n]+" entries "${table}")
  foreach(entry IN LISTS entries)
    string(REGEX REPLACE "^\\[ *[0-9]+\\] " "" name "${entry}")
    list(APPEND actual "${name}")
  endforeach()
endif()

set(missing ${EXPECTED})
set(extra ${actual})
if(actual)
  list(REMOVE_ITEM missing ${actual})
  list(REMOVE_ITEM extra ${EXPECTED})
endif()
if(missing OR extra)
  list(JOIN missing "\n  " missing)
  list(JOIN extra "\n  " extra)
  message(FATAL_ERROR "${LIBRARY}'s exports differ from its list.\nMissing:\n  ${missing}\nExtra:\n  ${extra}")
endif()
list(LENGTH actual count)
message(STATUS "${LIBRARY}: exactly the ${count} listed exports")
