#!/usr/bin/env bash
# check-static.sh BUILD_DIR: clang-tidy (.clang-tidy) and cppcheck over the
# project's own sources, using BUILD_DIR's compile_commands.json. Any
# finding fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: check-static.sh BUILD_DIR}
source scripts/packages.sh
scripts/install-deps.sh "${STATIC_PACKAGES[@]}"

# The project's own folders, as .clang-tidy's header filter names them.
folders=$(sed -n "s|^HeaderFilterRegex: '\.\*/\(([^)]*)\)/.*|\1|p" .clang-tidy)
[ -n "$folders" ] || { echo "no folder list in .clang-tidy's HeaderFilterRegex"; exit 1; }
ours="$(pwd)/$folders/"
echo "--- clang-tidy"
run-clang-tidy -p "$build" -quiet -j "$(nproc)" "$ours" >"$build/clang-tidy.log" 2>&1 || {
  grep -E "(warning|error):" "$build/clang-tidy.log" | sort -u
  echo "clang-tidy found problems (full log: $build/clang-tidy.log)"
  exit 1
}
echo "--- cppcheck"
cppcheck --project="$build/compile_commands.json" --library=googletest \
  --enable=warning,performance,portability --inline-suppr --error-exitcode=1 -q \
  --suppress=missingIncludeSystem --suppress='*:/usr/*' -j "$(nproc)"
echo "static analysis clean"
