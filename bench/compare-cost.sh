#!/usr/bin/env bash
# Usage: compare-cost.sh ANALYZE [ROOT COMPILE_COMMANDS]
# Wall seconds (best of three) of analyze --exact and of analyze --exact
# --cost over one compile database, both writing JSON, and their ratio.
# Without a database: over a generated tree of 400 units and 800 headers,
# each header with includes of later ones, some inside #ifdef that the
# units' -D options take or leave, and standard headers among them.
set -euo pipefail
analyze=$1
if [[ $# -ge 3 ]]; then
  root=$2
  database=$3
else
  root=$(mktemp -d)
  trap 'rm -rf "$root"' EXIT
  database=$root
  python3 - "$root" <<'GENERATE'
import json, pathlib, random, sys
root = pathlib.Path(sys.argv[1])
rng = random.Random(30)
headers, units = 800, 400
system = ["vector", "string", "map", "memory", "algorithm", "cstdio", "functional", "sstream"]
(root / "inc").mkdir()
for k in range(headers):
    lines = [f"#pragma once"] + [f"int v{k}_{n};" for n in range(rng.randrange(5, 60))]
    for _ in range(rng.randrange(1, 5)):
        if k + 1 < headers:
            lines.append(f'#include "h{rng.randrange(k + 1, headers)}.h"')
    if rng.random() < 0.3:
        lines += [f"#ifdef FEATURE_{rng.randrange(4)}", f'#include "h{rng.randrange(headers)}.h"', "#endif"]
    if rng.random() < 0.05:
        lines.append(f"#include <{rng.choice(system)}>")
    (root / "inc" / f"h{k}.h").write_text("\n".join(lines) + "\n")
entries = []
(root / "src").mkdir()
for u in range(units):
    lines = [f'#include "h{rng.randrange(headers)}.h"' for _ in range(rng.randrange(2, 8))] + [f"int main_{u};"]
    (root / "src" / f"u{u}.cpp").write_text("\n".join(lines) + "\n")
    flags = [f"-DFEATURE_{f}" for f in range(4) if rng.random() < 0.5]
    entries.append({"directory": str(root), "file": f"src/u{u}.cpp",
                    "arguments": ["g++", "-Iinc", *flags, "-c", f"src/u{u}.cpp"]})
(root / "compile_commands.json").write_text(json.dumps(entries))
GENERATE
fi

best_seconds() {
  local best=""
  for _ in 1 2 3; do
    local start end seconds
    start=$(date +%s.%N)
    "$@" > /dev/null
    end=$(date +%s.%N)
    seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", b - a }')
    if [[ -z $best ]] || awk -v a="$seconds" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$seconds; fi
  done
  echo "$best"
}

exact=$(best_seconds "$analyze" --tree "$root" --compile-commands "$database" --exact --format json)
cost=$(best_seconds "$analyze" --tree "$root" --compile-commands "$database" --exact --cost --format json)
echo "--exact:        $exact s"
echo "--exact --cost: $cost s"
awk -v a="$cost" -v b="$exact" 'BEGIN { printf "ratio:          %.2f\n", a / b }'
