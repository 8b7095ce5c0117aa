#!/usr/bin/env bash
# The Windows leg: cross-builds the DLLs, the programs and every test
# executable with MinGW-w64 (preset windows, warnings as errors) and runs the
# tests under Wine. One wineserver serves the whole run, so no test pays
# Wine's start-up; it is shut down at the end, also when something fails.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/packages.sh
scripts/install-deps.sh "${WINDOWS_PACKAGES[@]}"

# Configuring writes the environment the tests' Wine gets (see
# cmake/mingw-w64-x86_64.cmake): its prefix inside the build tree, no
# display, no debug channels, and which wine and wineserver.
cmake --preset windows -DHARNESS_WERROR=ON >/dev/null
environment=build/windows/wine-environment.sh
[ -f "$environment" ] || { echo "no $environment: cmake found no wine64"; exit 1; }
source "$environment"
log="$PWD/build/windows/wine.log"

stop_wineserver() { "$WINESERVER" -k 2>/dev/null || true; }
trap stop_wineserver EXIT

# Wine's own services start with the first program of a session and keep
# its standard output and error open. Started here, they hold the log, not
# the pipe from which ctest reads a test's output and waits for its end.
mkdir -p "$WINEPREFIX"
"$WINESERVER" -p </dev/null >"$log" 2>&1
[ -f "$WINEPREFIX/system.reg" ] || echo "Creating the Wine prefix $WINEPREFIX"
"$HARNESS_WINE" wineboot --init </dev/null >>"$log" 2>&1 || { cat "$log"; exit 1; }

cmake --build --preset windows
# Side by side, a Wine process now and then fails to start at all (it
# ends at once, before the test's first line); such a test is run once
# more. A test that fails twice fails the check.
ctest --preset windows --parallel "$(nproc)" --repeat until-pass:2
echo "=== all Windows tests passed ==="
