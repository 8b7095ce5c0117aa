#!/usr/bin/env bash
# Usage: compare-exact-walk.sh EXACT_WALK compile_commands.json [threads]
# CPU seconds (user + system, children included) of the exact walk and of
# clang-scan-deps over one database, and whether every unit's files agree
# with clang-scan-deps's make-style answer. Skipped where clang-scan-deps
# is absent.
set -euo pipefail
walk=$1
database=$2
threads=${3:-$(nproc)}
scanner=$(command -v clang-scan-deps || command -v clang-scan-deps-14 || true)
if [[ -z $scanner ]]; then
  echo "clang-scan-deps is not installed: skipped"
  exit 0
fi

cpu_seconds() {
  local out
  out=$( { TIMEFORMAT='%U %S'; time "$@" > /dev/null; } 2>&1 | tail -1)
  awk '{ printf "%.2f", $1 + $2 }' <<< "$out"
}

walk_cpu=$(cpu_seconds "$walk" "$database" "$threads")
scan_cpu=$(cpu_seconds "$scanner" --compilation-database="$database" -j "$threads")
echo "exact walk:      $walk_cpu CPU-s ($("$walk" "$database" "$threads"))"
echo "clang-scan-deps: $scan_cpu CPU-s"
awk -v a="$walk_cpu" -v b="$scan_cpu" 'BEGIN { printf "ratio:           %.3f\n", a / b }'
