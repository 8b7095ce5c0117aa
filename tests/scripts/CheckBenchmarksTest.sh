#!/usr/bin/env bash
# CheckBenchmarksTest.sh SCRIPTS_DIR CASE: runs SCRIPTS_DIR/check-benchmarks.sh
# on a build folder of its own, in a temporary folder, whose one benchmark
# program is a fake that behaves as CASE says, and checks the verdict:
#   passing     both benchmarks ran without an error: exit 0
#   error       one reports "error_occurred": true (Google Benchmark still
#               exits 0): exit 1, naming the benchmark and its message
#   notRun      a chosen benchmark is missing from the results: exit 1
#   failing     the program exits 3: exit 1, saying so
#   noPrograms  no *_bench program at all: exit 1
set -euo pipefail
scripts=${1:?usage: CheckBenchmarksTest.sh SCRIPTS_DIR CASE}
case_name=${2:?usage: CheckBenchmarksTest.sh SCRIPTS_DIR CASE}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/build/bin"

# fake_bench MODE: a program that lists BM_Fake/8, BM_Fake/64 and BM_Other/1
# and writes its results as Google Benchmark's JSON does.
fake_bench() {
  cat >"$work/build/bin/fake_bench" <<FAKE
#!/usr/bin/env bash
mode=$1
out=
for argument in "\$@"; do
  case \$argument in
    --benchmark_list_tests=true) printf 'BM_Fake/8\nBM_Fake/64\nBM_Other/1\n'; exit 0 ;;
    --benchmark_out=*) out=\${argument#*=} ;;
  esac
done
[ "\$mode" != failing ] || exit 3
entry() {
  printf '    {\n      "name": "%s",\n      "run_name": "%s",\n      "run_type": "iteration",\n' "\$1" "\$1"
  if [ "\$2" = error ]; then
    printf '      "error_occurred": true,\n      "error_message": "input not written",\n'
  fi
  printf '      "iterations": 1,\n      "real_time": 1.0,\n      "time_unit": "ns"\n    }'
}
{
  printf '{\n  "context": {\n    "executable": "fake_bench"\n  },\n  "benchmarks": [\n'
  entry BM_Fake/8 ok
  if [ "\$mode" != notRun ]; then
    printf ',\n'
    entry BM_Other/1 "\$mode"
  fi
  printf '\n  ]\n}\n'
} >"\$out"
FAKE
  chmod +x "$work/build/bin/fake_bench"
}

expected_status=1
expected_text=
case $case_name in
  passing) fake_bench ok; expected_status=0; expected_text="every benchmark ran once without an error" ;;
  error) fake_bench error; expected_text="BM_Other/1: input not written" ;;
  notRun) fake_bench notRun; expected_text="fake_bench: BM_Other/1 did not run" ;;
  failing) fake_bench failing; expected_text="fake_bench exited 3" ;;
  noPrograms) expected_text="no benchmark programs (*_bench) in $work/build/bin" ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac

status=0
output=$("$scripts/check-benchmarks.sh" "$work/build" 2>&1) || status=$?
echo "$output"
if [ "$status" -ne "$expected_status" ]; then
  echo "check-benchmarks.sh exited $status, not $expected_status"
  exit 1
fi
if [ -n "$expected_text" ] && [[ "$output" != *"$expected_text"* ]]; then
  echo "check-benchmarks.sh did not say: $expected_text"
  exit 1
fi
echo "$case_name: exit $status as it must"
