#!/usr/bin/env bash
# screenshot-report.sh [NODE]: makes docs/report.png, the README's picture of
# analyze's HTML page: this repository's own include graph (its tracked
# files, without any build folder's test trees), NODE (default
# include_analysis/questions/Questions) chosen in the page's search as a user
# chooses it, as headless Chromium shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/packages.sh
scripts/install-deps.sh "${BUILD_PACKAGES[@]}" "${SCREENSHOT_PACKAGES[@]}"
node=${1:-include_analysis/questions/Questions}

cmake --preset default >/dev/null
cmake --build --preset default --target analyze
analyze=$PWD/build/default/bin/analyze

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/testharness"
git ls-files -z | xargs -0 cp --parents -t "$work/testharness"
(cd "$work/testharness" && "$analyze" --tree . -I . --format html >"$work/page.html")

# The browser runs as tests/support/headless_chromium.py sets it up: a fresh
# profile, nothing fetched, no sandbox only as root.
/usr/bin/python3 - "$work/page.html" "$node" docs/report.png <<'PYTHON'
import pathlib
import sys

sys.path.insert(0, "tests/support")
from headless_chromium import HeadlessChromium

page, node, picture = sys.argv[1:]
with HeadlessChromium(width=1280, height=1200) as browser:
    driver = browser.driver
    driver.get(pathlib.Path(page).resolve().as_uri())
    if driver.execute_script("return document.documentElement.dataset.ready") != "true":
        sys.exit(f"the page's script did not finish: {browser.console_errors()}")
    search = driver.find_element("css selector", "#search")
    search.send_keys(node + "\n")
    chosen = driver.execute_script("return document.querySelector('#nodes [data-state~=selected]')?.dataset.node")
    if chosen != node:
        sys.exit(f"searching for {node} chose {chosen}, not {node}")
    # The whole list again, every node in the colour of its relation to the chosen one.
    search.send_keys("\b" * len(node))
    driver.save_screenshot(picture)
print(f"{picture}: {node} chosen on this repository's include graph")
PYTHON
