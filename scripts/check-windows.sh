#!/usr/bin/env bash
# The Windows leg: cross-builds the DLLs, the programs and every test
# executable with MinGW-w64 (preset windows, warnings as errors) and runs the
# tests under Wine. One wineserver serves the whole run, so no test pays
# Wine's start-up; it is shut down at the end, also when something fails.
set -euo pipefail
cd "$(dirname "$0")/.."

WINDOWS_PACKAGES=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 wine64 googletest libcli11-dev nlohmann-json3-dev)
scripts/install-deps.sh "${WINDOWS_PACKAGES[@]}"

# The environment that cmake/mingw-w64-x86_64.cmake gives the tests' Wine:
# its prefix inside the build tree, no display (no dialog can wait for a
# click), no Mono or Gecko to offer, no menu entries in the home directory,
# no debug channels.
export WINEPREFIX="$PWD/build/windows/wine"
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml,winemenubuilder.exe=d"
export WINESERVER=/usr/lib/wine/wineserver64
unset DISPLAY
wine=/usr/lib/wine/wine64
log="$PWD/build/windows/wine.log"

stop_wineserver() { "$WINESERVER" -k 2>/dev/null || true; }
trap stop_wineserver EXIT

# Wine's own services start with the first program of a session and keep
# its standard output and error open. Started here, they hold the log, not
# the pipe from which ctest reads a test's output and waits for its end.
mkdir -p "$WINEPREFIX"
"$WINESERVER" -p </dev/null >"$log" 2>&1
[ -f "$WINEPREFIX/system.reg" ] || echo "Creating the Wine prefix $WINEPREFIX"
"$wine" wineboot --init </dev/null >>"$log" 2>&1 || { cat "$log"; exit 1; }

cmake --preset windows -DHARNESS_WERROR=ON >/dev/null
cmake --build --preset windows
ctest --preset windows
echo "=== all Windows tests passed ==="
