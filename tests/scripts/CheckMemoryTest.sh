#!/usr/bin/env bash
# CheckMemoryTest.sh SCRIPTS_DIR CASE: the measuring and judging of
# check-memory.sh (SCRIPTS_DIR/memory-measure.sh) on small commands, in a
# temporary folder. No case may pass a measurement that saw nothing:
#   seen           a run that prints what it must is measured and within its limit
#   overTheLimit   a peak above the limit fails
#   noMeasurement  a check without a measured peak fails
#   logWithoutPeak a GNU time log without a positive peak gives none
#   wrongOutput    a run that lacks its output is no measurement, and its check fails
#   failingRun     a run that exits non-zero is no measurement, and its check fails
set -euo pipefail
scripts=${1:?usage: CheckMemoryTest.sh SCRIPTS_DIR CASE}
case_name=${2:?usage: CheckMemoryTest.sh SCRIPTS_DIR CASE}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck source=../../scripts/memory-measure.sh
source "$scripts/memory-measure.sh"

readonly LIMIT=$((1024 * 1024 * 1024))
problems=0
expect() {
  if ! eval "$1"; then
    echo "expected: $1 (failures $failures, peak $peak)"
    problems=$((problems + 1))
  fi
}

case $case_name in
  seen)
    measure hello "echo hello"
    check "echo hello" "$LIMIT" >"$work/report"
    report=$(cat "$work/report")
    expect '[ "$peak" -gt 0 ]'
    expect '[ "$failures" -eq 0 ]'
    expect '[[ "$report" == *": ok" ]]'
    ;;
  overTheLimit)
    measure hello "echo hello"
    check "echo hello" 1
    expect '[ "$failures" -eq 1 ]'
    ;;
  noMeasurement)
    peak=0
    check "nothing measured" "$LIMIT" >"$work/report"
    report=$(cat "$work/report")
    expect '[ "$failures" -eq 1 ]'
    expect '[[ "$report" == *"FAILED (no measurement)" ]]'
    ;;
  logWithoutPeak)
    printf '\tCommand being timed: "true"\n\tExit status: 0\n' >"$work/empty.log"
    printf '\tMaximum resident set size (kbytes): 0\n' >"$work/zero.log"
    printf '\tMaximum resident set size (kbytes): 2048\n' >"$work/some.log"
    expect '! peak_from_log "$work/empty.log"'
    expect '! peak_from_log "$work/zero.log"'
    expect '[ "$(peak_from_log "$work/some.log")" -eq $((2048 * 1024)) ]'
    ;;
  wrongOutput)
    measure absent "echo hello"
    check "echo hello" "$LIMIT"
    expect '[ "$peak" -eq 0 ]'
    expect '[ "$failures" -eq 2 ]'
    ;;
  failingRun)
    measure "" "exit 4"
    check "exit 4" "$LIMIT"
    expect '[ "$peak" -eq 0 ]'
    expect '[ "$failures" -eq 2 ]'
    ;;
  *) echo "unknown case $case_name"; exit 2 ;;
esac
[ "$problems" -eq 0 ] || exit 1
echo "$case_name: judged as it must be"
