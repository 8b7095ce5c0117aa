#!/usr/bin/env bash
# check-fuzz.sh: builds the libFuzzer targets (preset `fuzz`, clang++ with
# AddressSanitizer and UndefinedBehaviorSanitizer, warnings as errors) and
# runs each for a short fixed time over its seed corpus (ctest label fuzz).
# HARNESS_FUZZ_SECONDS in the environment changes that time.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${FUZZ_PACKAGES[@]}"

configure=(-DHARNESS_WERROR=ON)
[ -n "${HARNESS_FUZZ_SECONDS:-}" ] && configure+=(-DHARNESS_FUZZ_SECONDS="$HARNESS_FUZZ_SECONDS")
cmake --preset fuzz "${configure[@]}" >/dev/null
cmake --build --preset fuzz
ctest --preset fuzz
