"""The HTML report in headless Chromium, as a user sees it.

report_browser_test.py --page-command "PROGRAM ARGS..." (--graph FILE | --graph-command "PROGRAM ARGS...")
                       [--question-command "PROGRAM ARGS..."] CASE

The page command writes the page to standard output; the graph is the same
graph as JSON, from which the expected answers are worked out here,
independently of the page; the question command, given --why or --cycles,
prints analyze's own answers, which the page must show alike. Exit 77
(skipped) when Chromium is not on the machine.
"""

import argparse
import json
import pathlib
import re
import shlex
import subprocess
import sys
import tempfile
import unittest
import urllib.parse

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "support"))
from headless_chromium import BrowserMissing, HeadlessChromium, browser_programs  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

SKIPPED = 77
SETTINGS = {}
# As many entries as the page's lists show before "show more", and the
# length from which they have a filter box.
LIST_PAGE = 200
FILTER_FROM = 10

# The shown elements of every node, grouped by name, with their states.
SHOWN_STATES = """
const shown = {};
for (const element of document.querySelectorAll('[data-node]')) {
  const name = element.getAttribute('data-node');
  (shown[name] = shown[name] || []).push(element.getAttribute('data-state') || '');
}
return shown;
"""

LISTED = "return Array.from(document.querySelectorAll('#nodes li'), (item) => item.getAttribute('data-node'));"
SELECTED = "return Array.from(document.querySelectorAll('[data-node][data-state~=selected]'), (e) => e.dataset.node);"
STEPS = "return Array.from(document.querySelectorAll(arguments[0] + ' [data-step]'), (step) => step.textContent);"
# Whether an element's box lies within another's.
INSIDE = """
const inner = arguments[0].getBoundingClientRect();
const outer = arguments[1].getBoundingClientRect();
return inner.top >= outer.top - 1 && inner.bottom <= outer.bottom + 1 &&
    inner.left >= outer.left - 1 && inner.right <= outer.right + 1;
"""


def run(command, *arguments):
    """The standard output of command; exit status 1 (analyze's failed gate, a broken rule) writes it too."""
    finished = subprocess.run(shlex.split(command) + list(arguments), stdout=subprocess.PIPE)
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


def search_rank(name, query):
    """How well a name matches a search, best first (None: no match): the
    name itself (an external one also without its brackets), a last part
    that is the query with or without its extension, a last part that
    starts with it, any other name that holds it."""
    whole = name.lower()
    bare = whole[1:-1] if whole.startswith("<") and whole.endswith(">") else whole
    last = bare.rsplit("/", 1)[-1]
    stem = last.rsplit(".", 1)[0] if "." in last[1:] else last
    if query not in whole:
        return None
    if query in (whole, bare):
        return 0
    if query in (last, stem):
        return 1
    return 2 if last.startswith(query) else 3


class ReportTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.graph = json.loads(SETTINGS["graph"])
        cls.names = [node["name"] for node in cls.graph["nodes"]]
        cls.kinds = {node["name"]: node["kind"] for node in cls.graph["nodes"]}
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
        self.driver.set_window_size(1400, 1000)
        # What the browser itself loaded before the page does not count.
        self.browser.requested_urls(self.page.as_uri())
        self.browser.console_errors()
        self.load(self.page.as_uri())

    def load(self, url):
        # A new document, even where only the address's fragment differs.
        self.driver.get("about:blank")
        self.driver.get(url)
        self.assertEqual(self.driver.execute_script("return document.documentElement.dataset.ready"), "true",
                         "the page's script did not finish: " + repr(self.browser.console_errors()))

    def tearDown(self):
        self.assertEqual(self.browser.console_errors(), [])

    def question(self, *arguments):
        """analyze's answer, a line each (which only "\\n" ends: a name may hold U+2028)."""
        text = run(SETTINGS["question"], *arguments).decode("utf-8")
        return text.split("\n")[:-1] if text else []

    def list_item(self, name):
        for item in self.driver.find_elements("css selector", "#nodes li"):
            if item.get_attribute("data-node") == name:
                return item
        self.fail(f"no list item for {name!r}")

    def names_with(self, shown, word):
        return {name for name, states in shown.items() if any(word in state.split() for state in states)}

    def select(self, name):
        self.assertTrue(self.driver.execute_script("return includeGraphReport.select(arguments[0])", name))

    def selected(self):
        return set(self.driver.execute_script(SELECTED))

    def search(self):
        return self.driver.find_element("css selector", "#search")

    def ranked(self, query):
        """The names a search shows, in the order it must show them."""
        matches = [(search_rank(name, query), position) for position, name in enumerate(self.names)]
        return [self.names[position] for rank, position in sorted(m for m in matches if m[0] is not None)]

    def testLoadsWithoutErrorsOrRequests(self):
        self.assertEqual(self.browser.console_errors(), [])
        self.assertEqual(self.browser.requested_urls(self.page.as_uri()), [self.page.as_uri()])
        self.assertEqual(self.driver.execute_script("return performance.getEntriesByType('resource').length"), 0)
        self.assertEqual(self.driver.execute_script(LISTED), self.names)
        shown = {key: self.driver.find_element("css selector", f"#summary-{key} dd").text
                 for key in ["nodes", "edges", "cycles", "violations"]}
        self.assertEqual(shown, {"nodes": str(len(self.names)), "edges": str(len(self.graph["edges"])),
                                 "cycles": str(len(self.graph["cycles"])),
                                 "violations": str(len(self.graph["violations"]))})

    def testSearchFindsNodes(self):
        search = self.search()
        for query in ["core/", "PARSER", self.names[len(self.names) // 2], "no such node"]:
            with self.subTest(query=query):
                search.clear()
                search.send_keys(query)
                self.assertEqual(self.driver.execute_script(LISTED), self.ranked(query.lower()))

    def testSearchRanksAndKeys(self):
        search = self.search()
        for query in ["stdio", "src/lib/stdio", "widget", "core", "h", "<string>", "string", "stdio.h"]:
            with self.subTest(query=query):
                search.clear()
                search.send_keys(query)
                expected = self.ranked(query)
                self.assertEqual(self.driver.execute_script(LISTED), expected)
                search.send_keys("\n")
                self.assertEqual(self.selected(), {expected[0]})
        self.assertEqual(self.ranked("stdio")[:4], ["<stdio.h>", "old/src/lib/stdio", "src/lib/stdio",
                                                    "<bits/stdio-ldbl.h>"],
                         "the tree lacks the names that show the order")
        self.assertEqual(self.ranked("src/lib/stdio"), ["src/lib/stdio", "old/src/lib/stdio"])
        # From the search box the arrows move through the list, Enter takes
        # the one reached, Escape clears the search.
        search.clear()
        search.send_keys("core")
        expected = self.ranked("core")
        search.send_keys("\ue015\ue015\ue015\ue013\n")
        self.assertEqual(self.selected(), {expected[1]})
        search.send_keys("\ue00c")
        self.assertEqual(search.get_attribute("value"), "")
        self.assertEqual(self.driver.execute_script(LISTED), self.names)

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
          return Array.from(document.querySelectorAll('#cycles [data-cycle]')).map((item) => ({
            members: Array.from(item.querySelectorAll('.members [data-node]'), (e) => e.getAttribute('data-node')),
            steps: Array.from(item.querySelectorAll('[data-step]'), (step) => step.textContent),
          }));""")
        # analyze --cycles: "cycle group:", its names, "shortest cycle:", its steps.
        printed = []
        for line in self.question("--cycles"):
            if line == "cycle group:":
                printed.append({"members": [], "steps": []})
                part = "members"
            elif line == "shortest cycle:":
                part = "steps"
            else:
                printed[-1][part].append(line.strip())
        self.assertEqual(shown, printed)
        self.assertEqual([cycle["members"] for cycle in shown], [cycle["nodes"] for cycle in self.graph["cycles"]])
        # Each location selects the node that includes, each name the one included.
        first = self.driver.find_element("css selector", "#cycles [data-step]")
        for part, expected in [(".location", self.graph["cycles"][0]["shortestCycle"][0]),
                               (".name", self.graph["cycles"][0]["shortestCycle"][1])]:
            with self.subTest(part=part):
                first.find_element("css selector", part).click()
                self.assertEqual(self.selected(), {expected})
                first = self.driver.find_element("css selector", "#cycles [data-step]")

    def testWhyShowsTheShortestChain(self):
        for start in self.names:
            for end in self.names:
                with self.subTest(start=start, end=end):
                    printed = self.question("--why", start, end)
                    answer = self.driver.execute_script("return includeGraphReport.why(arguments[0], arguments[1])",
                                                        start, end)
                    if not printed:
                        self.assertIsNone(answer)
                        continue
                    self.assertEqual([f"{step['file']}:{step['line']}: includes {step['to']}" for step in answer],
                                     printed)
                    self.assertEqual([answer[0]["from"]] + [step["to"] for step in answer[:-1]],
                                     [step["from"] for step in answer])
        self.assertIsNone(self.driver.execute_script("return includeGraphReport.why('no such node', arguments[0])",
                                                     self.names[0]))
        # The why control of each name reached, either way, shows the chain in #why.
        asked = 0
        for name in self.names:
            self.select(name)
            for list_id, ends in [("selection-dependencies", lambda other: (name, other)),
                                  ("selection-dependents", lambda other: (other, name))]:
                controls = self.driver.find_elements("css selector", f"#{list_id} [data-why]")
                self.assertEqual({control.get_attribute("data-why") for control in controls},
                                 reachable(name, self.successors if "dependencies" in list_id else self.predecessors))
                for index in range(len(controls)):
                    control = self.driver.find_elements("css selector", f"#{list_id} [data-why]")[index]
                    start, end = ends(control.get_attribute("data-why"))
                    with self.subTest(start=start, end=end):
                        control.click()
                        self.assertEqual(self.driver.execute_script(STEPS, "#why"),
                                         self.question("--why", start, end))
                        asked += 1
        self.assertGreater(asked, 0)
        # Its first location selects where the chain starts, its last name where it ends.
        self.driver.find_element("css selector", "#why [data-step] .location").click()
        start = self.driver.execute_script(STEPS, "#why")[0].split(":")[0]
        self.assertEqual(self.selected(), {node["name"] for node in self.graph["nodes"] if start in node["files"]})
        self.driver.find_elements("css selector", "#why [data-step] .name")[-1].click()
        self.assertEqual(self.selected(), {self.driver.execute_script(STEPS, "#why")[-1].split(" includes ")[-1]})

    def testNamesTakeKeysAndTheAddress(self):
        widest = max(self.names, key=lambda name: len(reachable(name, self.successors)))
        self.select(widest)
        self.driver.find_element("css selector", "#selection-dependencies [data-why]").click()
        # Every shown name, in each place it is shown, is focused by Tab and selected by Enter.
        places = ["#nodes", "#selection", "#why", "#picture", "#cycles", "#levels"]
        for place in places:
            shown = self.driver.find_elements("css selector", f"{place} [data-node]")
            with self.subTest(place=place):
                self.assertGreater(len(shown), 0)
                self.assertEqual({element.get_attribute("tabindex") for element in shown}, {"0"})
                target = shown[-1]
                name = target.get_attribute("data-node")
                self.driver.execute_script("arguments[0].focus()", target)
                self.assertTrue(self.driver.execute_script("return document.activeElement === arguments[0]", target))
                ActionChains(self.driver).send_keys(Keys.ENTER).perform()
                self.assertEqual(self.selected(), {name})
                self.select(widest)
        # The address names the selection: Back returns, a link opens on it, the title names it.
        first, second = self.names[1], self.names[-2]
        self.select(first)
        self.list_item(second).click()
        self.assertEqual(urllib.parse.unquote(self.driver.execute_script("return location.hash")), "#node=" + second)
        self.assertIn(second, self.driver.title)
        self.driver.back()
        self.assertEqual(self.selected(), {first})
        self.assertIn(first, self.driver.title)
        odd = max(self.names, key=lambda name: sum(not character.isalnum() for character in name))
        self.load(self.page.as_uri() + "#node=" + urllib.parse.quote(odd, safe=""))
        self.assertEqual(self.selected(), {odd})
        # A name clicked far down the page brings the selection into view, as
        # a node selected far down the node list brings its row.
        self.driver.set_window_size(900, 420)
        self.load(self.page.as_uri())
        content = self.driver.find_element("css selector", "#content")
        self.driver.execute_script("arguments[0].scrollTop = arguments[0].scrollHeight", content)
        level_name = self.driver.find_elements("css selector", "#levels [data-node]")[-1]
        level_name.click()
        heading = self.driver.find_element("css selector", "#selection h3")
        self.assertTrue(self.driver.execute_script(INSIDE, heading, content), "the selection is out of view")
        self.select(self.names[-1])
        row = self.driver.find_element("css selector", "#nodes [data-state~=selected]")
        self.assertTrue(self.driver.execute_script(INSIDE, row, self.driver.find_element("css selector", "#nodes")),
                        "the selected row is out of the node list's view")

    def testPictureDrawsNamesWholeAndExplainsEveryMark(self):
        self.driver.set_window_size(900, 1000)
        depth = self.driver.find_element("css selector", "#depth")
        drawn_marks = set()
        for name in self.names:
            with self.subTest(node=name):
                self.select(name)
                self.driver.execute_script(
                    "arguments[0].value = '3'; arguments[0].dispatchEvent(new Event('change'))", depth)
                boxes = self.driver.execute_script("""
                  return Array.from(document.querySelectorAll('#picture g[data-node]'), (g) => ({
                    name: g.dataset.node, text: g.querySelector('text').textContent,
                    textWidth: g.querySelector('text').getComputedTextLength(),
                    width: g.querySelector('rect').width.baseVal.value}));""")
                for box in boxes:
                    label = box["name"] if self.kinds[box["name"]] == "external" else box["name"].rsplit("/", 1)[-1]
                    self.assertEqual(box["text"].removesuffix(" \u21bb"), label)
                    self.assertLessEqual(box["textWidth"], box["width"], box["name"])
                picture = self.driver.find_element("css selector", "#picture")
                selected = self.driver.find_element("css selector", "#picture g[data-state~=selected] rect")
                self.assertTrue(self.driver.execute_script(INSIDE, selected, picture), "the selection is out of view")
                drawn_marks |= set(map(tuple, self.driver.execute_script(MARKS, "#picture svg")))
        legend = set(map(tuple, self.driver.execute_script(MARKS, "#legend")))
        self.assertIn(("text", "italic"), drawn_marks, "the tree has no external name to draw")
        self.assertEqual(drawn_marks - legend, set(), "marks drawn that the legend does not explain")
        self.assertEqual({mark[2] == "none" for mark in drawn_marks if mark[0] == "path"}, {True, False},
                         "not both an include and a back arc were drawn")
        cycle_colour = self.driver.execute_script(
            "return getComputedStyle(document.querySelector('#legend .cycle-mark')).color")
        self.assertNotIn(cycle_colour, {mark[1] for mark in drawn_marks if mark[0] == "path"},
                         "an arc in the cycle mark's colour")

    def testLongListsAreCountedSortedAndFiltered(self):
        nodes = {node["name"]: node for node in self.graph["nodes"]}
        counts = {name: (len(reachable(name, self.predecessors)), len(reachable(name, self.successors)))
                  for name in self.names}
        self.assertEqual(counts, {name: (node["dependentCount"], node["dependencyCount"])
                                  for name, node in nodes.items()})
        shown_counts = """
          return Array.from(document.querySelectorAll('#nodes li'),
                            (item) => [item.dataset.node, ...Array.from(item.querySelectorAll('.count'),
                                                                        (count) => Number(count.textContent))]);"""
        sort = self.driver.find_element("css selector", "#sort")
        for key, index in [("dependents", 0), ("dependencies", 1)]:
            with self.subTest(sort=key):
                self.driver.execute_script(
                    "arguments[0].value = arguments[1]; arguments[0].dispatchEvent(new Event('change'))", sort, key)
                order = sorted(self.names, key=lambda name: (-counts[name][index], self.names.index(name)))
                shown = self.driver.execute_script(shown_counts)
                self.assertEqual([row[0] for row in shown], order[:len(shown)])
                self.assertGreater(len(shown), 0)
                self.assertEqual({row[0]: tuple(row[1:]) for row in shown}, {row[0]: counts[row[0]] for row in shown})
        # The hub's lists: counted, paged, each long one filtered.
        hub = max(self.names, key=lambda name: counts[name][0] + counts[name][1])
        self.driver.set_window_size(760, 1000)
        self.select(hub)
        for box in self.driver.find_elements("css selector", "#selection details"):
            entries = box.find_elements("css selector", "li [data-node]:first-child")
            title, total = re.fullmatch(r"(.*) \((\d+)\)", box.find_element("css selector", "summary").text).groups()
            total = int(total)
            with self.subTest(list=title):
                self.assertEqual(len(entries), min(total, LIST_PAGE))
                if total > LIST_PAGE:
                    box.find_element("css selector", "button.more").click()
                    self.assertEqual(len(box.find_elements("css selector", "li [data-node]:first-child")),
                                     min(total, 2 * LIST_PAGE))
                filters = box.find_elements("css selector", "input.list-filter")
                self.assertEqual(len(filters), 1 if total > FILTER_FROM else 0)
                if not filters:
                    continue
                everything = [item.text for item in box.find_elements("css selector", "li")]
                self.assertEqual(len(everything), total)
                query = "9"
                filters[0].send_keys(query)
                shown = [item.text for item in box.find_elements("css selector", "li")]
                self.assertEqual(shown, [text for text in everything if query in text.lower()])
                self.assertGreater(len(shown), 0)
                self.assertRegex(box.find_element("css selector", "summary").text, rf"\({len(shown)} of {total}\)")
        # A location stays on its name's line, whole.
        located = self.driver.find_elements("css selector", "#selection-includes li")
        self.assertGreater(len(located), 0)
        for item in located:
            lines = self.driver.execute_script("""
              const rects = (e) => Array.from(e.getClientRects(), (r) => Math.round(r.top));
              return [rects(arguments[0].querySelector('.name')), rects(arguments[0].querySelector('.location'))];""",
                                               item)
            self.assertEqual(lines[1], lines[0], item.text)

    def testCostTablesSortByEachColumn(self):
        cost = self.graph["cost"]
        summary = {key: self.driver.find_element("css selector", f"#cost-{key} dd").text
                   for key in ("translationUnits", "totalLines")}
        self.assertEqual(summary, {key: str(cost[key]) for key in summary})
        shown_rows = "return Array.from(document.querySelectorAll(arguments[0] + ' tbody tr'), " \
                     "(row) => Array.from(row.cells, (cell) => cell.textContent));"
        for key, columns in COST_COLUMNS.items():
            rows = cost[key]
            self.assertGreater(len({str(row) for row in rows}), 1, key)

            def cells(ordered):
                return [[str(row[column]) for column in columns] for row in ordered][:LIST_PAGE]

            with self.subTest(table=key):
                self.assertEqual(self.driver.execute_script(shown_rows, f"#cost-{key}"), cells(rows))
            for column in columns:
                figure = isinstance(rows[0][column], int)
                button = self.driver.find_element("css selector", f'#cost-{key} button[data-column="{column}"]')
                # Figures largest first, names in byte order, and the other way round at the second click.
                for largest_first in (figure, not figure):
                    with self.subTest(table=key, column=column, descending=largest_first):
                        button.click()
                        expected = sorted(rows, key=lambda row: row[column], reverse=largest_first)
                        self.assertEqual(self.driver.execute_script(shown_rows, f"#cost-{key}"), cells(expected))
                        heading = button.find_element("xpath", "..")
                        self.assertEqual(heading.get_attribute("aria-sort"),
                                         "descending" if largest_first else "ascending")


# The columns of the page's tables of --cost, as the data names them.
COST_COLUMNS = {
    "files": ["name", "lines", "bytes", "translationUnits", "parsedLines"],
    "includes": ["file", "line", "target", "translationUnits", "saving"],
}

# Each kind of mark an element draws: a path's stroke and dashes, a box's
# fill and outline, a text's slant, read from the computed style so that
# a picture and its legend compare alike.
MARKS = """
const marks = [];
const root = document.querySelector(arguments[0]);
for (const path of root.querySelectorAll('path.edge')) {
  const style = getComputedStyle(path);
  marks.push(['path', style.stroke, style.strokeDasharray]);
}
for (const rect of root.querySelectorAll('rect')) {
  const style = getComputedStyle(rect);
  marks.push(['rect', style.fill, style.stroke]);
}
for (const text of root.querySelectorAll('.picture-node text, .sample-name')) {
  marks.push(['text', getComputedStyle(text).fontStyle]);
}
for (const cycle of root.querySelectorAll('.cycle-mark')) marks.push(['cycle', getComputedStyle(cycle).fill]);
return marks;
"""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--page-command", required=True)
    source = parser.add_mutually_exclusive_group(required=True)
    source.add_argument("--graph")
    source.add_argument("--graph-command")
    parser.add_argument("--question-command")
    parser.add_argument("case")
    options = parser.parse_args()
    try:
        browser_programs()
    except BrowserMissing as missing:
        print(f"SKIPPED: no headless Chromium to test the page in: {missing}")
        return SKIPPED
    SETTINGS["page"] = run(options.page_command)
    SETTINGS["graph"] = (pathlib.Path(options.graph).read_bytes() if options.graph else run(options.graph_command))
    SETTINGS["question"] = options.question_command
    suite = unittest.defaultTestLoader.loadTestsFromName(f"ReportTest.test{options.case}", sys.modules[__name__])
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
