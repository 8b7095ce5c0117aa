"""Headless Chromium driven over WebDriver (Debian's chromium, chromium-driver
and python3-selenium), for the tests and benchmarks of pages."""

import json
import os
import shutil
import tempfile


class BrowserMissing(Exception):
    """Chromium or its driver is not on this machine."""


def _find(setting, names):
    """The program that the environment variable `setting` names, else the
    first of `names` on PATH."""
    chosen = os.environ.get(setting)
    if chosen:
        if not os.access(chosen, os.X_OK):
            raise BrowserMissing(f"{setting}={chosen} is not an executable program")
        return chosen
    for name in names:
        found = shutil.which(name)
        if found:
            return found
    raise BrowserMissing(f"none of {', '.join(names)} is on PATH (or set {setting})")


def browser_programs():
    """Chromium and its WebDriver, found as HARNESS_CHROMIUM and HARNESS_CHROMEDRIVER
    say or on PATH; BrowserMissing when one is not there."""
    return (_find("HARNESS_CHROMIUM", ["chromium", "chromium-browser", "google-chrome"]),
            _find("HARNESS_CHROMEDRIVER", ["chromedriver"]))


class HeadlessChromium:
    """One Chromium with a fresh profile, closed (and its profile removed)
    by close() or at the end of a with block."""

    def __init__(self, width=1400, height=1000):
        chromium, chromedriver = browser_programs()
        # Imported here so that a machine without a browser can still say so.
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service

        self._profile = tempfile.mkdtemp(prefix="harness-chromium-")
        options = webdriver.ChromeOptions()
        options.binary_location = chromium
        for argument in ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                         "--disable-background-networking", "--disable-component-update", "--disable-sync",
                         f"--user-data-dir={self._profile}", f"--window-size={width},{height}"]:
            options.add_argument(argument)
        # Chromium's sandbox refuses to run as root.
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL", "performance": "ALL"})
        try:
            self.driver = webdriver.Chrome(service=Service(executable_path=chromedriver), options=options)
        except Exception:
            shutil.rmtree(self._profile, ignore_errors=True)
            raise

    def __enter__(self):
        return self

    def __exit__(self, *details):
        self.close()

    def close(self):
        self.driver.quit()
        shutil.rmtree(self._profile, ignore_errors=True)

    def console_errors(self):
        """The console messages of level SEVERE since the last call."""
        return [entry["message"] for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]

    def requested_urls(self, document):
        """Every URL that `document` (its own load included) asked for since
        the last call. The browser's own pages (a new tab's) are left out."""
        urls = []
        for entry in self.driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message.get("method") == "Network.requestWillBeSent" and \
                    message["params"].get("documentURL") == document:
                urls.append(message["params"]["request"]["url"])
        return urls
