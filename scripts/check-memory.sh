#!/usr/bin/env bash
# check-memory.sh [BUILD_DIR]: whole-process peak memory (GNU time -v) of
# the built programs on huge files, from BUILD_DIR (default build/default,
# a Release build):
#  - tokenizing a 1 GiB file of ordinary tokens, named or through standard
#    input, stays within 64 MiB: the file is read a block at a time;
#  - tokenizing a 100 MB file that is one token holds that token twice (the
#    text being collected and the token handed out), and no more;
#  - the include scanner reads line by line: its peak does not grow with the
#    length of the file.
# Every measured run must also exit 0, print nothing on standard error and
# give the output it must give. The files are made here and removed after.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
source scripts/packages.sh
scripts/install-deps.sh "${MEMORY_PACKAGES[@]}"
cmake --build "$build" --target tokenize analyze >/dev/null

readonly MiB=$((1024 * 1024))
readonly SIZE=$((100 * 1000 * 1000))
readonly HUGE=$((1024 * MiB))
readonly TOKENIZER_LIMIT=$((64 * MiB))
# What a process of ours takes besides its data: code, C++ runtime, buffers.
readonly SLACK=$((16 * MiB))

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

source scripts/memory-measure.sh

# repeat FILE SIZE LINE...: FILE of exactly SIZE bytes, the lines repeated.
repeat() {
  local file=$1 size=$2
  shift 2
  printf '%s\n' "$@" >"$work/lines"
  while [ "$(stat -c %s "$work/lines")" -lt "$size" ]; do
    cat "$work/lines" "$work/lines" >"$work/lines.2"
    mv "$work/lines.2" "$work/lines"
  done
  head -c "$size" "$work/lines" >"$file"
  rm -f "$work/lines"
}

tokenize=$(realpath "$build/bin/tokenize")
analyze=$(realpath "$build/bin/analyze")

# 64 bytes a line, so that the huge file is whole lines and its count is
# known: 2^24 lines of the same tokens.
line='int value = compute(a, b) + "text"; /* note */ { x; }  // more.'
printf '%s\n' "$line" >"$work/line.c"
per_line=$("$tokenize" --count "$work/line.c")
repeat "$work/huge.c" "$HUGE" "$line"
tokens=$((per_line * HUGE / 64))
measure "$tokens" "'$tokenize' --count '$work/huge.c'"
check "tokenize, 1 GiB of ordinary tokens" "$TOKENIZER_LIMIT"
measure "$tokens" "'$tokenize' --count - < '$work/huge.c'"
check "tokenize -, 1 GiB of ordinary tokens on standard input" "$TOKENIZER_LIMIT"
rm -f "$work/huge.c"

head -c "$SIZE" /dev/zero | tr '\0' x >"$work/one-token.c"
measure "1" "'$tokenize' --count '$work/one-token.c'"
check "tokenize, 100 MB that are one token" $((2 * SIZE + SLACK))
rm -f "$work/one-token.c"

mkdir "$work/packages"
: >"$work/packages/dep.h"
: >"$work/packages/dep.cpp"
: >"$work/packages/big.cpp"
# The dependency the scanner must find, however long the header.
readonly FOUND=$'dependencies of big:\n  dep\n'
scanner_peak() {
  repeat "$work/packages/big.h" "$1" '#include "dep.h"' 'int filler = 0; // between the includes'
  measure "$FOUND" "'$analyze' '$work/packages'"
}
scanner_peak $((SIZE / 100))
small=$peak
check "include scanner, 1 MB header" $((SLACK + 4 * MiB))
scanner_peak "$SIZE"
check "include scanner, 100 MB header against 1 MB (+4 MiB)" $((small + 4 * MiB))

if [ "$failures" -gt 0 ]; then
  echo "memory check: $failures FAILED"
  exit 1
fi
echo "memory check passed"
