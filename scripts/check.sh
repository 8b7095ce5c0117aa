#!/usr/bin/env bash
# Builds everything and runs every test: g++ Release, clang++ Release, and
# g++ under AddressSanitizer + UndefinedBehaviorSanitizer, with warnings as
# errors; then clang-tidy and cppcheck.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-deps.sh "${BUILD_PACKAGES[@]}"

for preset in default clang asan; do
  echo "=== $preset ==="
  cmake --preset "$preset" -DHARNESS_WERROR=ON >/dev/null
  cmake --build --preset "$preset"
  ctest --preset "$preset"
done
echo "=== static analysis ==="
scripts/check-static.sh build/clang
echo "=== all tests passed ==="
