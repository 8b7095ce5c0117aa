"""Prints a JUnit file as Debian's python3-junitparser reads it, the way CI
servers' readers do: a line per suite, per case and per suite's output."""

import sys

from junitparser import JUnitXml


def one_line(text):
    return (text or "").replace("\\", "\\\\").replace("\n", "\\n")


def main(path):
    document = JUnitXml.fromfile(path)
    print(f"testsuites tests={document.tests} time={document.time}")
    for suite in document:
        print(f"suite {suite.name} tests={suite.tests} failures={suite.failures} errors={suite.errors} "
              f"skipped={suite.skipped} time={suite.time}")
        for case in suite:
            results = "".join(f" {type(r).__name__.lower()}({one_line(r.message)}: {one_line(r.text)})"
                              for r in case.result)
            print(f"case {one_line(case.name)} classname={case.classname} time={case.time}{results}")
        for tag in ("system-out", "system-err"):
            element = suite._elem.find(tag)
            if element is not None:
                print(f"{tag} {len(element.text or '')} characters")


if __name__ == "__main__":
    main(sys.argv[1])
