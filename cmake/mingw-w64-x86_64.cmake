# Cross-builds for 64-bit Windows with Debian's MinGW-w64 (the POSIX-threads
# variant, g++-mingw-w64-x86-64-posix). Every DLL and EXE carries its own
# copy of libgcc, libstdc++ and winpthread, so each runs alone, without the
# compiler's DLLs beside it; what remains is Windows's own msvcrt.dll.
#
# When Debian's wine64 is installed, built programs run under it: tests,
# test discovery and try_run alike. Its prefix lives in the build tree, and
# so does wine-environment.sh, the same environment for a shell.

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(HARNESS_MINGW_TRIPLE x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${HARNESS_MINGW_TRIPLE}-gcc-posix REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${HARNESS_MINGW_TRIPLE}-g++-posix REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${HARNESS_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${HARNESS_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

# Debian keeps the wine64 launcher off PATH.
find_program(HARNESS_WINE NAMES wine64 wine PATHS /usr/lib/wine)
find_program(HARNESS_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine)
get_property(harness_in_try_compile GLOBAL PROPERTY IN_TRY_COMPILE)
if(HARNESS_WINE AND HARNESS_WINESERVER AND NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  # No display (so no dialog can wait for a click), no Mono or Gecko to
  # offer, no menu entries written to the home directory, no debug channels:
  # a test sees only what the program writes.
  set(harness_wine_environment
      WINEPREFIX=${CMAKE_BINARY_DIR}/wine
      WINEARCH=win64
      WINEDEBUG=-all
      WINEDLLOVERRIDES=mscoree,mshtml,winemenubuilder.exe=d
      WINESERVER=${HARNESS_WINESERVER})
  set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/env -u DISPLAY ${harness_wine_environment} ${HARNESS_WINE})
  # The same environment for a shell (scripts/check-windows.sh starts the
  # one wineserver of a test run with it): build-tree/wine-environment.sh.
  if(NOT harness_in_try_compile)
    set(script "# Made by cmake/mingw-w64-x86_64.cmake: the Wine the tests run under.\nunset DISPLAY\n")
    foreach(assignment IN LISTS harness_wine_environment ITEMS HARNESS_WINE=${HARNESS_WINE})
      string(REGEX REPLACE "^([A-Z_]+)=(.*)$" "export \\1='\\2'\n" line "${assignment}")
      string(APPEND script "${line}")
    endforeach()
    file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/wine-environment.sh CONTENT "${script}" @ONLY)
  endif()
endif()
