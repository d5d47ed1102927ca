#!/usr/bin/env python3
"""Runs the program of the web build as wine or qemu runs the others: the page
beside PROGRAM (index.html) is opened from disk in headless Chromium, gets
this process's standard input as bytes, all of it and then the end of input,
and what the program writes comes back on this process's standard output and
error, with its exit status as this process's own.

    browser.py PROGRAM.js

The tests of the page itself, and its benchmarks, use opened_page() from here.
"""
import base64
import contextlib
import os
import pathlib
import shutil
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

TIMEOUT = 60.0  # for a whole run, generous for a loaded machine


# Set before the page's script runs: a listener that the page calls with
# each run's start and each write and read, which keeps every byte for
# state() below, since the page keeps none beyond its screen.
RECORDER = """
const bytes = (data) => {
  const parts = [];
  for (let i = 0; i < data.length; i += 8192) parts.push(String.fromCharCode(...data.subarray(i, i + 8192)));
  return parts.join("");
};
window.rzymskieCyfryZapis = {wyjscie: [], bledy: [], wejscie: []};
window.rzymskieCyfry = {sluchacze: [(event) => {
  const record = window.rzymskieCyfryZapis;
  if (event.rodzaj === "bieg") {
    record.wyjscie = []; record.bledy = []; record.wejscie = [];
  } else if (event.rodzaj === "pisz") {
    (event.fd === 2 ? record.bledy : record.wyjscie).push(bytes(event.bajty));
  } else if (event.rodzaj === "czytaj") {
    record.wejscie.push(bytes(event.bajty));
  }
}]};
"""


@contextlib.contextmanager
def opened_page(url, width=1280, height=900, dark=False, record=True):
    """A headless Chromium with no network of its own, at url, for a with
    block, after which it is gone with its profile; with record, every byte
    the program writes and reads is kept for state(). Chromium is found on
    PATH, or where RZYMSKIE_CYFRY_CHROMIUM says."""
    options = webdriver.ChromeOptions()
    options.binary_location = (os.environ.get("RZYMSKIE_CYFRY_CHROMIUM")
                               or shutil.which("chromium") or shutil.which("chromium-browser"))
    profile = tempfile.mkdtemp(prefix="rzymskie_cyfry_chromium.")
    for flag in ("--headless=new", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--disable-dev-shm-usage", f"--user-data-dir={profile}",
                 f"--window-size={width},{height}"):
        options.add_argument(flag)
    if dark:
        options.add_argument("--force-dark-mode")
        options.add_argument("--blink-settings=preferredColorScheme=0")
    # Chromium's sandbox will not start as root; nobody else needs it off.
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    # Every request the page makes and everything it logs, for the tests that
    # none leaves it and that nothing is logged.
    options.set_capability("goog:loggingPrefs", {"performance": "ALL", "browser": "ALL"})
    driver = webdriver.Chrome(
        service=Service(shutil.which("chromedriver") or "/usr/bin/chromedriver"),
        options=options)
    driver.profile = profile
    try:
        # The window's size is the viewport's, so that 320 means 320 CSS
        # pixels.
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": 1,
                                "mobile": False})
        if record:
            driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": RECORDER})
        driver.get(url)
        yield driver
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)


def state(driver):
    """What the run has written (as the recorder kept it), how it ended
    (None while it runs), and whether it now waits for input."""
    return driver.execute_script(
        "const record = window.rzymskieCyfryZapis;"
        " return {...window.rzymskieCyfry.stan(), wyjscie: record.wyjscie.join(''),"
        "   bledy: record.bledy.join(''), wejscie: record.wejscie.join('')};")


def waits(driver):
    """The program waits for the user's input."""
    return driver.execute_script("return window.rzymskieCyfry.czeka();")


def run(program, stdin):
    page = pathlib.Path(program).resolve().with_name("index.html")
    with opened_page(page.as_uri()) as driver:
        driver.execute_script(
            "const b = atob(arguments[0]); window.rzymskieCyfry.podaj(b);"
            " window.rzymskieCyfry.zamknijWejscie();",
            base64.b64encode(stdin).decode("ascii"))
        deadline = time.monotonic() + TIMEOUT
        now = state(driver)
        while now["status"] is None and time.monotonic() < deadline:
            time.sleep(0.02)
            now = state(driver)
        if now["status"] is None:
            now["bledy"] += "browser.py: the program did not end in the page\n"
            now["status"] = 124
        return now


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: browser.py PROGRAM.js")
    done = run(sys.argv[1], sys.stdin.buffer.read())
    sys.stdout.buffer.write(done["wyjscie"].encode("latin-1"))
    sys.stderr.buffer.write(done["bledy"].encode("latin-1"))
    return done["status"]


if __name__ == "__main__":
    sys.exit(main())
