#!/usr/bin/env bash
# check-benchmarks.sh BUILD_DIR: a smoke run of every benchmark program in
# BUILD_DIR/bin (*_bench): each benchmark once, at its first (smallest)
# size, for the shortest time, with its files in memory, so that the whole
# run takes seconds; then bench/html_report_bench.py once on a small tree.
# No time is judged. It fails when a program fails, when
# a benchmark reports an error (state.SkipWithError, on which Google
# Benchmark still exits 0) and when a benchmark it chose did not run.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:?usage: check-benchmarks.sh BUILD_DIR}

shopt -s nullglob
programs=("$build"/bin/*_bench)
[ ${#programs[@]} -gt 0 ] || { echo "no benchmark programs (*_bench) in $build/bin"; exit 1; }

# The programs write their inputs below TMPDIR: here a fresh folder that no
# other run shares, in memory where the machine has /dev/shm, so that
# writing many small files takes seconds, not minutes.
scratch_parent=/dev/shm
[ -d "$scratch_parent" ] && [ -w "$scratch_parent" ] || scratch_parent=${TMPDIR:-/tmp}
scratch=$(mktemp -d -p "$scratch_parent" harness-bench.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
export TMPDIR=$scratch

for program in "${programs[@]}"; do
  name=$(basename "$program")
  # A benchmark's instances are listed FAMILY/ARGUMENTS..., smallest first
  # as registered; the first of each family stands for it.
  listed=$("$program" --benchmark_list_tests=true)
  mapfile -t chosen < <(awk -F/ 'NF && !seen[$1]++' <<<"$listed")
  [ ${#chosen[@]} -gt 0 ] || { echo "$name lists no benchmarks"; exit 1; }
  filter="^($(IFS='|'; echo "${chosen[*]}"))\$"
  results="$build/$name-smoke.json"
  rm -f "$results"
  echo "--- $name: ${chosen[*]}"
  status=0
  "$program" --benchmark_filter="$filter" --benchmark_min_time=0.001 \
    --benchmark_out="$results" --benchmark_out_format=json || status=$?
  [ "$status" -eq 0 ] || { echo "$name exited $status"; exit 1; }
  if grep -q '"error_occurred": true' "$results"; then
    awk -F'"' '$2 == "name" { benchmark = $4 } $2 == "error_message" { print benchmark ": " $4 }' "$results"
    echo "$name: a benchmark reported an error (results: $results)"
    exit 1
  fi
  for benchmark in "${chosen[@]}"; do
    grep -qF "\"name\": \"$benchmark\"," "$results" || { echo "$name: $benchmark did not run (results: $results)"; exit 1; }
  done
done
# The HTML page's answers, timed in headless Chromium on a small tree: it
# needs analyze from this build, and says "skipped" (77) without Chromium.
if [ -x "$build/bin/analyze" ]; then
  echo "--- html_report_bench.py"
  status=0
  "${HARNESS_BROWSER_PYTHON:-/usr/bin/python3}" -B bench/html_report_bench.py --smoke --analyze "$build/bin/analyze" ||
    status=$?
  [ "$status" -eq 0 ] || [ "$status" -eq 77 ] || { echo "html_report_bench.py exited $status"; exit 1; }
fi
echo "every benchmark ran once without an error"
