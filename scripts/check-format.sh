#!/usr/bin/env bash
# check-format.sh: every C++ source of the project is laid out as
# .clang-format says. Prints the files that are not and fails.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-deps.sh "${FORMAT_PACKAGES[@]}"

log=$(mktemp)
trap 'rm -f "$log"' EXIT
mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if ! clang-format --dry-run --Werror "${sources[@]}" 2>"$log"; then
  grep -o '^[^:]*:[0-9]*' "$log" | sort -u
  echo "these lines differ from .clang-format; run: clang-format -i FILE..."
  exit 1
fi
echo "format clean"
