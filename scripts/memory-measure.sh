# Sourced by check-memory.sh (and its test): measuring the peak memory of a
# whole process with GNU time, and judging it. The caller sets `work`, a
# folder of its own for the logs.

failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}

# peak_from_log LOG: the peak resident set size in bytes that GNU time -v
# wrote to LOG; fails when LOG holds no positive peak.
peak_from_log() {
  local kbytes
  kbytes=$(sed -n 's/.*Maximum resident set size (kbytes): *\([0-9][0-9]*\)$/\1/p' "$1")
  [ -n "$kbytes" ] && [ "$kbytes" -gt 0 ] || return 1
  echo $((kbytes * 1024))
}

# measure EXPECTED COMMAND...: runs COMMAND (through sh -c, so that it may
# redirect) and sets `peak` to its peak resident set size in bytes. A run that
# fails, writes to standard error, whose output lacks EXPECTED or whose peak
# time did not see is reported with what it printed, and `peak` is then 0.
peak=0
measure() {
  local expected=$1
  shift
  peak=0
  if ! /usr/bin/time -v -o "$work/time.log" sh -c "$*" >"$work/out" 2>"$work/err"; then
    fail "$* exited non-zero"
    cat "$work/err" "$work/time.log"
    return
  fi
  if [ -s "$work/err" ]; then
    fail "$* wrote to standard error:"
    cat "$work/err"
    return
  fi
  if [[ "$(cat "$work/out")" != *"$expected"* ]]; then
    fail "$* did not print: $expected"
    head -c 2000 "$work/out"
    return
  fi
  if ! peak=$(peak_from_log "$work/time.log"); then
    peak=0
    fail "$*: GNU time reported no peak"
    cat "$work/time.log"
  fi
}

# check NAME LIMIT: the peak of the last measure against LIMIT.
check() {
  local verdict=ok
  if [ "$peak" -eq 0 ]; then
    verdict="FAILED (no measurement)"
    failures=$((failures + 1))
  elif [ "$peak" -gt "$2" ]; then
    verdict=FAILED
    failures=$((failures + 1))
  fi
  printf '%-56s peak %5d MiB, limit %5d MiB: %s\n' "$1" $((peak / (1024 * 1024))) $(($2 / (1024 * 1024))) "$verdict"
}
