#!/usr/bin/env bash
# check-memory.sh [BUILD_DIR]: whole-process peak memory (GNU time -v) of
# the built programs on huge files, from BUILD_DIR (default build/default,
# a Release build):
#  - tokenizing a 100 MB file of ordinary tokens stays within the file's size
#    plus a small constant;
#  - tokenizing a 100 MB file that is one token holds the file's text and the
#    token, and no more;
#  - the include scanner reads line by line: its peak does not grow with the
#    length of the file.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
source scripts/packages.sh
scripts/install-deps.sh "${MEMORY_PACKAGES[@]}"
cmake --build "$build" --target tokenize analyze >/dev/null

readonly MiB=$((1024 * 1024))
readonly SIZE=$((100 * 1000 * 1000))
# What a process of ours takes besides its data: code, C++ runtime, buffers.
readonly SLACK=$((16 * MiB))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# peak_bytes COMMAND...: the command's peak resident set size, in bytes.
peak_bytes() {
  /usr/bin/time -v "$@" >/dev/null 2>"$work/time.log" || {
    cat "$work/time.log"
    echo "FAILED: $*"
    exit 1
  }
  echo $(($(sed -n 's/.*Maximum resident set size (kbytes): //p' "$work/time.log") * 1024))
}

failures=0
# check NAME PEAK LIMIT
check() {
  local verdict=ok
  if [ "$2" -gt "$3" ]; then
    verdict=FAILED
    failures=$((failures + 1))
  fi
  printf '%-52s peak %5d MiB, limit %5d MiB: %s\n' "$1" $(($2 / MiB)) $(($3 / MiB)) "$verdict"
}

# fill FILE SIZE LINE...: FILE of exactly SIZE bytes, the lines repeated.
fill() {
  local file=$1 size=$2
  shift 2
  printf '%s\n' "$@" >"$work/lines"
  while [ "$(stat -c %s "$work/lines")" -lt "$size" ]; do
    cat "$work/lines" "$work/lines" >"$work/lines.2"
    mv "$work/lines.2" "$work/lines"
  done
  head -c "$size" "$work/lines" >"$file"
}

fill "$work/tokens.c" "$SIZE" 'int value = compute(a, b) + "text"; /* note */ // more'
peak=$(peak_bytes "$build/bin/tokenize" --count "$work/tokens.c")
check "tokenize, 100 MB of ordinary tokens" "$peak" $((SIZE + SLACK))

head -c "$SIZE" /dev/zero | tr '\0' x >"$work/one-token.c"
peak=$(peak_bytes "$build/bin/tokenize" --count "$work/one-token.c")
check "tokenize, 100 MB that are one token" "$peak" $((2 * SIZE + SLACK))

mkdir "$work/packages"
: >"$work/packages/dep.h"
: >"$work/packages/dep.cpp"
: >"$work/packages/big.cpp"
scanner_peak() {
  fill "$work/packages/big.h" "$1" '#include "dep.h"' 'int filler = 0; // between the includes'
  peak_bytes "$build/bin/analyze" "$work/packages"
}
small=$(scanner_peak $((SIZE / 100)))
large=$(scanner_peak "$SIZE")
check "include scanner, 100 MB header against 1 MB (+4 MiB)" "$large" $((small + 4 * MiB))

if [ "$failures" -gt 0 ]; then
  echo "memory check: $failures FAILED"
  exit 1
fi
echo "memory check passed"
