"""The HTML report in headless Chromium, as a user sees it.

report_browser_test.py --page-command "PROGRAM ARGS..." (--graph FILE | --graph-command "PROGRAM ARGS...") CASE

The page command writes the page to standard output; the graph is the same
graph as JSON, from which the expected answers are worked out here,
independently of the page. Exit 77 (skipped) when Chromium is not on the
machine.
"""

import argparse
import json
import os
import pathlib
import shlex
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from headless_chromium import BrowserMissing, HeadlessChromium, browser_programs  # noqa: E402

SKIPPED = 77
SETTINGS = {}

# The shown elements of every node, grouped by name, with their states.
SHOWN_STATES = """
const shown = {};
for (const element of document.querySelectorAll('[data-node]')) {
  const name = element.getAttribute('data-node');
  (shown[name] = shown[name] || []).push(element.getAttribute('data-state') || '');
}
return shown;
"""


def run(command):
    """The standard output of command; exit status 1 (analyze's failed gate, a broken rule) writes it too."""
    finished = subprocess.run(shlex.split(command), stdout=subprocess.PIPE)
    if finished.returncode not in (0, 1):
        raise subprocess.CalledProcessError(finished.returncode, command)
    return finished.stdout


def reachable(start, next_of):
    """Every name reachable from start over next_of (start itself only over a cycle)."""
    seen = set()
    todo = list(next_of.get(start, ()))
    while todo:
        name = todo.pop()
        if name not in seen:
            seen.add(name)
            todo.extend(next_of.get(name, ()))
    return seen


class ReportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.graph = json.loads(SETTINGS["graph"])
        cls.names = [node["name"] for node in cls.graph["nodes"]]
        cls.successors, cls.predecessors = {}, {}
        for edge in cls.graph["edges"]:
            cls.successors.setdefault(edge["from"], set()).add(edge["to"])
            cls.predecessors.setdefault(edge["to"], set()).add(edge["from"])
        cls.folder = tempfile.TemporaryDirectory(prefix="harness-report-")
        cls.page = pathlib.Path(cls.folder.name) / "report.html"
        cls.page.write_bytes(SETTINGS["page"])
        cls.browser = HeadlessChromium()
        cls.driver = cls.browser.driver

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.folder.cleanup()

    def setUp(self):
        # What the browser itself loaded before the page does not count.
        self.browser.requested_urls(self.page.as_uri())
        self.browser.console_errors()
        self.driver.get(self.page.as_uri())
        self.assertEqual(self.driver.execute_script("return document.documentElement.dataset.ready"), "true",
                         "the page's script did not finish: " + repr(self.browser.console_errors()))

    def list_item(self, name):
        for item in self.driver.find_elements("css selector", "#nodes li"):
            if item.get_attribute("data-node") == name:
                return item
        self.fail(f"no list item for {name!r}")

    def names_with(self, shown, word):
        return {name for name, states in shown.items() if any(word in state.split() for state in states)}

    def testLoadsWithoutErrorsOrRequests(self):
        self.assertEqual(self.browser.console_errors(), [])
        self.assertEqual(self.browser.requested_urls(self.page.as_uri()), [self.page.as_uri()])
        self.assertEqual(self.driver.execute_script("return performance.getEntriesByType('resource').length"), 0)
        listed = [item.get_attribute("data-node") for item in self.driver.find_elements("css selector", "#nodes li")]
        self.assertEqual(listed, self.names)
        shown = {key: self.driver.find_element("css selector", f"#summary-{key} dd").text
                 for key in ["nodes", "edges", "cycles", "violations"]}
        self.assertEqual(shown, {"nodes": str(len(self.names)), "edges": str(len(self.graph["edges"])),
                                 "cycles": str(len(self.graph["cycles"])),
                                 "violations": str(len(self.graph["violations"]))})

    def testSearchFindsNodes(self):
        search = self.driver.find_element("css selector", "#search")
        for query in ["core/", "PARSER", self.names[len(self.names) // 2], "no such node"]:
            with self.subTest(query=query):
                search.clear()
                search.send_keys(query)
                visible = [item.get_attribute("data-node")
                           for item in self.driver.find_elements("css selector", "#nodes li") if item.is_displayed()]
                self.assertEqual(visible, [name for name in self.names if query.lower() in name.lower()])

    def testClickMarksReachableNodes(self):
        closure = {node["name"]: node for node in self.graph["nodes"] if "dependencies" in node}
        for name in self.names:
            with self.subTest(node=name):
                self.list_item(name).click()
                shown = self.driver.execute_script(SHOWN_STATES)
                dependencies = reachable(name, self.successors)
                dependents = reachable(name, self.predecessors)
                if name in closure:
                    self.assertEqual(dependencies, set(closure[name]["dependencies"]))
                    self.assertEqual(dependents, set(closure[name]["dependents"]))
                self.assertEqual(self.names_with(shown, "selected"), {name})
                self.assertEqual(self.names_with(shown, "dependency"), dependencies)
                self.assertEqual(self.names_with(shown, "dependent"), dependents)
                # Every element of one node shows the same state.
                self.assertEqual({other: len(set(states)) for other, states in shown.items()},
                                 {other: 1 for other in shown})

    def testShowsWhereEachIncludeIs(self):
        for name in self.names:
            located = [edge for edge in self.graph["edges"] if edge["from"] == name and "file" in edge]
            if not located:
                continue
            with self.subTest(node=name):
                self.list_item(name).click()
                text = self.driver.find_element("css selector", "#selection-includes").text
                for edge in located:
                    self.assertIn(f"{edge['file']}:{edge['line']}", text)

    def testShowsEachCycle(self):
        self.assertGreater(len(self.graph["cycles"]), 0, "the graph has no cycle to show")
        shown = self.driver.execute_script("""
          return Array.from(document.querySelectorAll('#cycles li.cycle')).map((item) => ({
            members: Array.from(item.querySelectorAll('.members [data-node]'), (e) => e.getAttribute('data-node')),
            chain: Array.from(item.querySelectorAll('.shortest-cycle [data-node]'), (e) => e.getAttribute('data-node')),
          }));""")
        self.assertEqual(shown, [{"members": cycle["nodes"], "chain": cycle["shortestCycle"]}
                                 for cycle in self.graph["cycles"]])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page-command", required=True)
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--graph")
    source.add_argument("--graph-command")
    parser.add_argument("case")
    options = parser.parse_args()
    try:
        browser_programs()
    except BrowserMissing as missing:
        print(f"SKIPPED: no headless Chromium to test the page in: {missing}")
        return SKIPPED
    SETTINGS["page"] = run(options.page_command)
    SETTINGS["graph"] = (pathlib.Path(options.graph).read_bytes() if options.graph else run(options.graph_command))
    suite = unittest.defaultTestLoader.loadTestsFromName(f"ReportTest.test{options.case}", sys.modules[__name__])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
