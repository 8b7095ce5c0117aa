#!/usr/bin/env bash
# screenshot-report.sh [NODE]: makes docs/report.png, the README's picture of
# analyze's HTML page: this repository's own include graph (its tracked
# files, without any build folder's test trees), NODE (default
# include_analysis/questions/Questions) chosen in the page's search as a user
# chooses it, as headless Chromium shows it. Then the pictures of the page's
# views: docs/report-why.png (why NODE includes the farthest of what it
# includes), and, on the page of /usr/include (which has cycles and long
# lists), docs/report-cycles.png and docs/report-lists.png (the node most
# depended on, the list sorted by dependents, a long list filtered).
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
"$analyze" --tree /usr/include -I /usr/include --format html >"$work/system.html"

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

/usr/bin/python3 - "$work/page.html" "$work/system.html" "$node" <<'PYTHON'
import pathlib
import sys

sys.path.insert(0, "tests/support")
from headless_chromium import HeadlessChromium

page, system, node = sys.argv[1:]


def load(driver, path):
    driver.get(pathlib.Path(path).resolve().as_uri())
    if driver.execute_script("return document.documentElement.dataset.ready") != "true":
        sys.exit(f"the page's script did not finish on {path}")


def show(driver, selector):
    driver.execute_script("document.querySelector(arguments[0]).scrollIntoView({block: 'start'})", selector)


with HeadlessChromium(width=1280, height=1000) as browser:
    driver = browser.driver
    load(driver, page)
    driver.execute_script("includeGraphReport.select(arguments[0])", node)
    # The longest of the chains from the node: the last why control of its
    # farthest dependency.
    farthest = driver.execute_script("""
      const chains = Array.from(document.querySelectorAll('#selection-dependencies [data-why]'),
          (control) => [control, includeGraphReport.why(arguments[0], control.dataset.why).length]);
      chains.sort((a, b) => b[1] - a[1]);
      chains[0][0].click();
      return chains[0][0].dataset.why;""", node)
    show(driver, "#selection-section")
    driver.save_screenshot("docs/report-why.png")
    print(f"docs/report-why.png: why {node} includes {farthest}")

    load(driver, system)
    show(driver, "#cycles-section")
    driver.save_screenshot("docs/report-cycles.png")
    print("docs/report-cycles.png: the cycles of /usr/include")

    load(driver, system)
    driver.execute_script("""
      const sort = document.getElementById('sort');
      sort.value = 'dependents';
      sort.dispatchEvent(new Event('change'));""")
    driver.find_element("css selector", "#nodes li").click()
    driver.find_element("css selector", "#selection-dependents").find_element(
        "xpath", "..").find_element("css selector", "input.list-filter").send_keys("stdio")
    show(driver, "#selection-section")
    driver.save_screenshot("docs/report-lists.png")
    print("docs/report-lists.png: the node most depended on in /usr/include, its dependents filtered")
PYTHON
