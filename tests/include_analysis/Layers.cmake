# cmake -DSOURCE=dir -P Layers.cmake
# The layers of the include-graph analysis depend one way: a file of a
# layer includes only its own layer, the layers below it and the folders
# the library stands on, never a layer above nor a tool, a test or a
# plug-in.

cmake_minimum_required(VERSION 3.25)

get_filename_component(SOURCE "${SOURCE}" ABSOLUTE)
set(below "common/" "platform/")
set(layers graph preprocessor scan questions reports)
# What each layer may include beyond the layers below it.
set(extra_scan "rootline/")

set(allowed ${below})
set(bad "")
foreach(layer IN LISTS layers)
  list(APPEND allowed "include_analysis/${layer}/" ${extra_${layer}})
  file(GLOB files "${SOURCE}/include_analysis/${layer}/*.h" "${SOURCE}/include_analysis/${layer}/*.cpp")
  list(LENGTH files count)
  if(count LESS 2)
    message(FATAL_ERROR "include_analysis/${layer} holds ${count} sources: nothing to judge")
  endif()
  foreach(file IN LISTS files)
    file(STRINGS ${file} includes REGEX "^#include \"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" included "${line}")
      set(fits FALSE)
      foreach(prefix IN LISTS allowed)
        string(FIND "${included}" "${prefix}" at)
        if(at EQUAL 0)
          set(fits TRUE)
        endif()
      endforeach()
      if(NOT fits)
        file(RELATIVE_PATH name ${SOURCE} ${file})
        list(APPEND bad "${name} includes ${included}")
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n  " lines)
  message(FATAL_ERROR "includes against the layers:\n  ${lines}")
endif()
