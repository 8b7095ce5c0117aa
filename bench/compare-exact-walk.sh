#!/usr/bin/env bash
# Usage: compare-exact-walk.sh EXACT_WALK compile_commands.json [threads]
# CPU seconds (user + system, children included) of the exact walk and of
# clang-scan-deps over one database, each the median of RUNS runs (5 unless
# set), and the ratio of the two. The walk runs on as many threads as
# analyze --exact gives the database unless THREADS is given;
# clang-scan-deps runs on every core. Skipped where clang-scan-deps is
# absent.
set -euo pipefail
walk=$1
database=$2
threads=${3:-}
runs=${RUNS:-5}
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

median_cpu_seconds() {
  local i
  for ((i = 0; i < runs; ++i)); do
    cpu_seconds "$@"
    echo
  done | sort -n | awk '{ all[NR] = $1 } END { print all[int((NR + 1) / 2)] }'
}

walk_command=("$walk" "$database")
[[ -n $threads ]] && walk_command+=("$threads")
walk_cpu=$(median_cpu_seconds "${walk_command[@]}")
scan_cpu=$(median_cpu_seconds "$scanner" --compilation-database="$database" -j "${threads:-$(nproc)}")
echo "exact walk:      $walk_cpu CPU-s ($("${walk_command[@]}"))"
echo "clang-scan-deps: $scan_cpu CPU-s"
awk -v a="$walk_cpu" -v b="$scan_cpu" 'BEGIN { printf "ratio:           %.3f\n", a / b }'
