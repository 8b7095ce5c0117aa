#!/usr/bin/env bash
# The main job: builds the plug-ins and runs the tokenizer test plug-in on the
# shipped sample TestInputs.txt through testhost, then states the verdict.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-deps.sh "${BUILD_PACKAGES[@]}"

cmake --preset default >/dev/null
cmake --build --preset default

# The plug-in reads "..\TestInputs.txt": run it one level below the sample.
status=0
build/default/bin/testhost --workdir build build/default/lib/libtest.so || status=$?
case $status in
  0) echo "Verdict: every case passed" ;;
  1) echo "Verdict: some cases failed" ;;
  *) echo "Verdict: the plug-in could not be run (exit $status)" ;;
esac
exit $status
