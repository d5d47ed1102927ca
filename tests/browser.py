#!/usr/bin/env python3
"""Runs the program of the web build as wine or qemu runs the others: the page
beside PROGRAM (index.html) is opened from disk in headless Chromium, gets
this process's standard input as bytes, all of it and then the end of input,
and what the program writes comes back on this process's standard output and
error, with its exit status as this process's own.

    browser.py PROGRAM.js

The tests of the page itself, and its benchmarks, use opened_page() from here,
in any of the three engines (ENGINES): Chromium through ChromeDriver, Firefox
through its own WebDriver BiDi (bidi.py), WebKit through WebKitWebDriver and
MiniBrowser under an X server of its own (Xvfb). Each gives Selenium's
WebDriver interface; what only some engines can do is behind the functions
below (console, cdp, resize, paste, wheel), which raise Unsupported, with
the reason, where an engine cannot.
"""
import base64
import contextlib
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.actions.wheel_input import ScrollOrigin
from selenium.webdriver.common.keys import Keys

ENGINES = ("chromium", "firefox", "webkit")
# The page's files, as a host serves them: what a copy of the page holds.
PAGE_FILES = ("index.html", "strona.js", "strona.css", "rzymskie_cyfry.js", "sw.js",
              "manifest.webmanifest", "ikona.svg")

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


class Unsupported(Exception):
    """What an engine cannot do, and why: the test is skipped there."""


@contextlib.contextmanager
def opened_page(url, width=1280, height=900, dark=False, record=True, engine="chromium"):
    """A headless browser of engine with no network of its own, at url, its
    viewport width x height, for a with block, after which it is gone with
    its profile; with record, every byte the program writes and reads is
    kept for state(). Each engine's browser is found on PATH, or where
    RZYMSKIE_CYFRY_CHROMIUM, RZYMSKIE_CYFRY_FIREFOX or
    RZYMSKIE_CYFRY_MINIBROWSER says."""
    if engine == "firefox":
        with firefox_page(url, width, height, dark, record) as driver:
            yield driver
        return
    if engine == "webkit":
        with webkit_page(url, width, height, dark, record) as driver:
            yield driver
        return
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
    driver.engine = "chromium"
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


@contextlib.contextmanager
def firefox_page(url, width, height, dark, record):
    if not (os.environ.get("RZYMSKIE_CYFRY_FIREFOX") or shutil.which("firefox-esr")
            or shutil.which("firefox")):
        raise Unsupported("Firefox is not installed (Debian: firefox-esr)")
    try:
        import bidi  # python3-websockets, needed only here
    except ImportError:
        raise Unsupported("its client needs websockets for Python (Debian: python3-websockets)")
    driver = bidi.Firefox(width, height, RECORDER if record else None, dark)
    driver.engine = "firefox"
    try:
        driver.get(url)
        yield driver
    finally:
        driver.quit()


@contextlib.contextmanager
def x_server():
    """An X server of this process's own (Xvfb), as DISPLAY, for a with block."""
    read, write = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-nolisten", "tcp",
                               "-screen", "0", "1600x1200x24"], pass_fds=(write,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write)
    with os.fdopen(read) as display:
        number = display.readline().strip()
    if not number:
        server.kill()
        raise Unsupported("Xvfb did not start (Debian: xvfb)")
    try:
        yield f":{number}"
    finally:
        server.terminate()
        server.wait()


@contextlib.contextmanager
def webkit_page(url, width, height, dark, record):
    """WebKit has no way to run a script before the page's own, so a page
    from disk is opened from a folder of its own with a copy of index.html
    that loads the recorder first, beside links to the page's other files
    (which a test may add, cut or take away later); a page from a host,
    where that cannot be, is not."""
    for tool, package in (("WebKitWebDriver", "webkit2gtk-driver"), ("Xvfb", "xvfb")):
        if not shutil.which(tool):
            raise Unsupported(f"{tool} is not installed (Debian: {package})")
    from selenium.webdriver.webkitgtk.options import Options
    with contextlib.ExitStack() as stack:
        if record and url.startswith("file:"):
            folder = stack.enter_context(tempfile.TemporaryDirectory(prefix="rzymskie_cyfry_webkit."))
            source = pathlib.Path(url[len("file://"):]).parent
            for name in PAGE_FILES[1:]:
                os.symlink(source / name, pathlib.Path(folder, name))
            page = pathlib.Path(folder, "index.html")
            page.write_text((source / "index.html").read_text().replace(
                "<script src=\"strona.js", "<script src=\"rejestrator.js\"></script>\n"
                "<script src=\"strona.js", 1))
            pathlib.Path(folder, "rejestrator.js").write_text(RECORDER)
            url = page.as_uri()
        elif record:
            raise Unsupported("WebKitWebDriver cannot run a script before a hosted page's own")
        display = stack.enter_context(x_server())
        options = Options()
        options.binary_location = (os.environ.get("RZYMSKIE_CYFRY_MINIBROWSER") or next(
            (str(p) for p in pathlib.Path("/usr/lib").glob("*/webkit2gtk-4.*/MiniBrowser")), "MiniBrowser"))
        options.add_argument("--automation")
        if dark:
            options.add_argument("--dark-mode")
        environment = dict(os.environ, DISPLAY=display)
        saved = os.environ.copy()
        os.environ.update(environment)
        try:
            driver = webdriver.WebKitGTK(executable_path=shutil.which("WebKitWebDriver")
                                         or "/usr/bin/WebKitWebDriver", options=options)
        finally:
            os.environ.clear()
            os.environ.update(saved)
        driver.engine = "webkit"
        try:
            resize(driver, width, height)
            driver.get(url)
            yield driver
        finally:
            driver.quit()


def console(driver):
    """What the page logged, as (level, message): WARNING and SEVERE are a
    warning and an error."""
    if driver.engine == "chromium":
        return [(e["level"], e["message"]) for e in driver.get_log("browser")]
    if driver.engine == "firefox":
        levels = {"warn": "WARNING", "error": "SEVERE"}
        return [(levels.get(e["level"], e["level"].upper()), e["message"]) for e in driver.console]
    raise Unsupported("WebKitWebDriver gives no console log")


def cdp(driver, method, params):
    """A command of Chromium's DevTools protocol."""
    if driver.engine != "chromium":
        raise Unsupported(f"{method} is Chromium's DevTools protocol, which {driver.engine} has not")
    return driver.execute_cdp_cmd(method, params)


def resize(driver, width, height):
    """The viewport width x height, as a phone's keyboard or a rotation
    changes it."""
    if driver.engine == "chromium":
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": width, "height": height, "deviceScaleFactor": 1,
                                "mobile": False})
    elif driver.engine == "firefox":
        driver.command("browsingContext.setViewport",
                       {"context": driver.context, "viewport": {"width": width, "height": height}})
    else:
        # The window around the viewport, whatever its frame takes.
        driver.set_window_size(width, height)
        inner = driver.execute_script("return [innerWidth, innerHeight];")
        driver.set_window_size(2 * width - inner[0], 2 * height - inner[1])
        inner = driver.execute_script("return [innerWidth, innerHeight];")
        if inner != [width, height]:
            raise Unsupported(f"MiniBrowser's viewport cannot be {width}x{height}: it is"
                              f" {inner[0]}x{inner[1]}")


def paste(driver, element_id, text):
    """text pasted into the element: a paste event with the text, where the
    engine takes one made by a script; in Firefox, which gives such an event
    no data, a real Ctrl+V of text put on the clipboard."""
    paste_made(driver, element_id, "return arguments[0];", text)


def paste_made(driver, element_id, script, *args):
    """The text that script (a function body, given args) returns, made in
    the page (a text too large to send through the driver), pasted into the
    element as paste() says."""
    driver.execute_script(f"window.rzymskieCyfryWklej = (function() {{ {script} }}).apply(null, arguments);",
                          *args)
    if driver.engine == "firefox":
        driver.execute_script("return navigator.clipboard.writeText(window.rzymskieCyfryWklej);")
        driver.find_element("id", element_id).send_keys(Keys.CONTROL, "v")
    else:
        driver.execute_script(
            "const data = new DataTransfer(); data.setData('text/plain', window.rzymskieCyfryWklej);"
            " document.getElementById(arguments[0]).dispatchEvent(new ClipboardEvent('paste',"
            " {clipboardData: data, bubbles: true, cancelable: true}));", element_id)
    driver.execute_script("window.rzymskieCyfryWklej = undefined;")


def wheel(driver, element, pixels):
    """The user's mouse wheel over the element, down by pixels (up if < 0)."""
    if driver.engine == "firefox":
        driver.wheel(element, pixels)
    else:
        ActionChains(driver).scroll_from_origin(ScrollOrigin.from_element(element), 0,
                                                pixels).perform()


def state(driver):
    """What the run has written (as the recorder kept it), how it ended
    (None while it runs), and whether it now waits for input."""
    return driver.execute_script(
        "const record = window.rzymskieCyfryZapis;"
        " return {...window.rzymskieCyfry.stan(), wyjscie: record.wyjscie.join(''),"
        "   bledy: record.bledy.join(''), wejscie: record.wejscie.join('')};")


def waits(driver):
    """The program waits for the user's input."""
    # (Not yet, while a page loads anew and its script has not run.)
    return driver.execute_script("return window.rzymskieCyfry?.czeka() ?? false;")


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
