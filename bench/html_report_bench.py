"""How fast analyze's HTML page answers, in headless Chromium, measured as a
user meets it: from the input event to the next frame the browser renders.

html_report_bench.py --analyze PROGRAM [--tree ROOT] [-I DIR]... [--repeat N] [--goal-ms MS]
html_report_bench.py --analyze PROGRAM --smoke

Two answers are timed on the page of `analyze --tree ROOT -I DIR... --format
html` (default: /usr/include, itself the include folder): a click on the
node most depended on in the node list, and each keystroke of a search typed
into the search box. A time runs from the event's own timestamp to a message
posted from the next animation frame, which runs once that frame's style,
layout and paint are done: the moment the answer is on screen. --goal-ms
fails (exit 1) when a median is over it. --smoke times each answer once on a
small generated tree and judges no time. Exit 77 (skipped) when Chromium is
not on the machine.
"""

import argparse
import pathlib
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "tests" / "support"))
from headless_chromium import BrowserMissing, HeadlessChromium, browser_programs  # noqa: E402

SKIPPED = 77
QUERY = "stdio"

# Arms the timer for the next event of a type: the time from the event to a
# message posted from the next animation frame lands in window.frameTime.
ARM = """
window.frameTime = null;
window.addEventListener(arguments[0], (event) => {
  const start = event.timeStamp;
  requestAnimationFrame(() => {
    const channel = new MessageChannel();
    channel.port1.onmessage = () => { window.frameTime = performance.now() - start; };
    channel.port2.postMessage(null);
  });
}, {capture: true, once: true});
"""

MOST_DEPENDED_ON = """
const nodes = JSON.parse(document.getElementById('graph-data').textContent).graph.nodes;
let best = nodes[0];
for (const node of nodes) if (node.dependentCount > best.dependentCount) best = node;
return best.name;
"""

# The node's item in the list: the list sorted by dependents where a page
# shows only the items in view.
LIST_ITEM = """
const name = arguments[0];
const find = () => Array.from(document.querySelectorAll('#nodes [data-node]')).find((e) => e.dataset.node === name);
const sort = document.getElementById('sort');
if (!find() && sort) {
  sort.value = 'dependents';
  sort.dispatchEvent(new Event('change'));
}
const item = find();
if (item) item.scrollIntoView({block: 'center'});
return item ? name : null;
"""

FOUND_ITEM = """
return Array.from(document.querySelectorAll('#nodes [data-node]')).find((e) => e.dataset.node === arguments[0]);
"""


def small_tree(folder):
    """A tree of 600 headers in 20 folders, each including the next few and a
    common few, some a standard header: every list of the page is long."""
    for number in range(600):
        folder_name = folder / f"part{number % 20}"
        folder_name.mkdir(exist_ok=True)
        includes = [f"part{other % 20}/h{other}.h" for other in range(number + 1, min(number + 4, 600))]
        includes += [f"part{common % 20}/h{common}.h" for common in (590, 595, 599) if common > number]
        lines = [f'#include "{name}"' for name in includes] + ["#include <stdio.h>"]
        (folder_name / f"h{number}.h").write_text("\n".join(lines) + "\n")


def timed(driver, event_type, act):
    driver.execute_script(ARM, event_type)
    act()
    for _ in range(600):
        measured = driver.execute_script("return window.frameTime")
        if measured is not None:
            return measured
        driver.execute_script("return new Promise((done) => setTimeout(done, 10))")
    raise RuntimeError(f"no frame followed the {event_type} event")


def measure(page, repeat):
    with HeadlessChromium() as browser:
        driver = browser.driver
        driver.set_script_timeout(30)
        driver.get(page.as_uri())
        if driver.execute_script("return document.documentElement.dataset.ready") != "true":
            raise RuntimeError(f"the page's script did not finish: {browser.console_errors()}")
        target = driver.execute_script(MOST_DEPENDED_ON)
        clicks = []
        for _ in range(repeat):
            driver.execute_script("includeGraphReport.select(arguments[0])",
                                  driver.execute_script("return document.querySelector('#nodes [data-node]').dataset.node"))
            if driver.execute_script(LIST_ITEM, target) is None:
                raise RuntimeError(f"{target} is not in the node list")
            # The list draws its rows for the new place in the next frame.
            driver.execute_script("return new Promise((done) => setTimeout(done, 100))")
            item = driver.execute_script(FOUND_ITEM, target)
            clicks.append(timed(driver, "click", item.click))
        search = driver.find_element("css selector", "#search")
        keystrokes = []
        for _ in range(repeat):
            search.clear()
            for character in QUERY:
                keystrokes.append(timed(driver, "keydown", lambda: search.send_keys(character)))
        errors = browser.console_errors()
        if errors:
            raise RuntimeError(f"the page logged errors: {errors}")
        return target, {"click": clicks, "keystroke": keystrokes}


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--analyze", required=True)
    parser.add_argument("--tree", default="/usr/include")
    parser.add_argument("-I", dest="include", action="append")
    parser.add_argument("--repeat", type=int, default=5)
    parser.add_argument("--goal-ms", type=float)
    parser.add_argument("--smoke", action="store_true")
    options = parser.parse_args()
    try:
        browser_programs()
    except BrowserMissing as missing:
        print(f"SKIPPED: no headless Chromium to time the page in: {missing}")
        return SKIPPED
    with tempfile.TemporaryDirectory(prefix="harness-html-bench-") as scratch:
        scratch = pathlib.Path(scratch)
        tree, include, repeat = options.tree, options.include or [options.tree], options.repeat
        if options.smoke:
            tree, include, repeat = scratch / "tree", [scratch / "tree"], 1
            tree.mkdir()
            small_tree(tree)
        page = scratch / "report.html"
        command = [options.analyze, "--tree", str(tree)] + [f"-I{folder}" for folder in include] + ["--format", "html"]
        with page.open("wb") as output:
            subprocess.run(command, stdout=output, check=True)
        size = page.stat().st_size
        target, times = measure(page, repeat)
    print(f"page of {tree}: {size} bytes; click on {target}")
    over = False
    for answer, measured in times.items():
        median = statistics.median(measured)
        print(f"{answer}: median {median:.1f} ms, max {max(measured):.1f} ms over {len(measured)} "
              f"(event to the next rendered frame)")
        over = over or (options.goal_ms is not None and median > options.goal_ms)
    if over:
        print(f"a median is over the goal of {options.goal_ms} ms")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
