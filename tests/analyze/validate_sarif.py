#!/usr/bin/env python3
"""Runs a command and checks that what it writes is a SARIF log the schema
accepts, with at least one result, each located.

usage: validate_sarif.py SCHEMA COMMAND [ARGUMENT...]

The schema's "uri" and "uri-reference" formats are checked too (the
jsonschema module checks them only with packages Debian does not install
here), by the characters RFC 3986 allows."""

import json
import re
import subprocess
import sys

import jsonschema

URI_CHARACTERS = r"(?:[A-Za-z0-9\-._~!$&'()*+,;=:@/?#\[\]]|%[0-9A-Fa-f]{2})*"
URI_REFERENCE = re.compile(URI_CHARACTERS + r"\Z")
URI = re.compile(r"[A-Za-z][A-Za-z0-9+.\-]*:" + URI_CHARACTERS + r"\Z")


def format_checker():
    checker = jsonschema.FormatChecker()

    @checker.checks("uri")
    def is_uri(value):
        return not isinstance(value, str) or URI.match(value) is not None

    @checker.checks("uri-reference")
    def is_uri_reference(value):
        return not isinstance(value, str) or URI_REFERENCE.match(value) is not None

    return checker


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    with open(sys.argv[1], encoding="utf-8") as file:
        schema = json.load(file)
    # Exit status 1 is a failed gate (a broken rule): the log is written all the same.
    producer = subprocess.run(sys.argv[2:], stdout=subprocess.PIPE)
    if producer.returncode not in (0, 1):
        sys.exit(f"{sys.argv[2]} ended with exit status {producer.returncode}")
    produced = producer.stdout
    log = json.loads(produced)
    validator = jsonschema.Draft4Validator(schema, format_checker=format_checker())
    errors = sorted(validator.iter_errors(log), key=lambda error: list(error.absolute_path))
    for error in errors:
        path = "/".join(str(part) for part in error.absolute_path)
        print(f"{path}: {error.message}")
    results = [result for run in log.get("runs", []) for result in run.get("results", [])]
    if not results:
        print("the log holds no result to check")
    unlocated = [result for result in results if not result.get("locations")]
    if unlocated:
        print(f"{len(unlocated)} results without a location")
    if errors or not results or unlocated:
        sys.exit(1)
    print(f"{len(results)} results, valid SARIF 2.1.0")


if __name__ == "__main__":
    main()
