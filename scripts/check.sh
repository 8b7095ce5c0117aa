#!/usr/bin/env bash
# Builds everything and runs every test: g++ Release, clang++ Release, and
# g++ under AddressSanitizer + UndefinedBehaviorSanitizer, with warnings as
# errors; the benchmarks built without the tests and each run once (a smoke
# run that judges no time); then the whole-process
# memory checks, the layout (clang-format), clang-tidy and cppcheck, a short
# run of every fuzz target, and the Windows build under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-deps.sh "${BUILD_PACKAGES[@]}"

# The tests of a build run side by side, as many at once as there are cores.
jobs=$(nproc)
for preset in default clang asan; do
  echo "=== $preset ==="
  cmake --preset "$preset" -DHARNESS_WERROR=ON >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset" --parallel "$jobs"
done
echo "=== benchmarks without the tests (built, each run once) ==="
cmake --preset benchmarks -DHARNESS_WERROR=ON >/dev/null
cmake --build --preset benchmarks
scripts/check-benchmarks.sh build/benchmarks
echo "=== memory ==="
scripts/check-memory.sh build/default
echo "=== format ==="
scripts/check-format.sh
echo "=== static analysis ==="
scripts/check-static.sh build/clang
echo "=== fuzz ==="
scripts/check-fuzz.sh
echo "=== windows (MinGW-w64 cross-build under Wine) ==="
scripts/check-windows.sh
echo "=== all tests passed ==="
