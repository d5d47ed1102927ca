#!/usr/bin/env python3
"""The web page as a person uses it, in headless Chromium.

    page.py typed PROGRAM.js            a session typed one line at a time
    page.py page PROGRAM.js             from a static host: 320 pixels, the
                                        keyboard alone, pasted lines, no
                                        request leaving the page, a fresh
                                        program when started again; dark mode
    page.py missing_program PROGRAM.js  the page without its program says so

Expected screens are written from the program's texts (dialog_texts.py); the
screen shows each line sent, as a terminal echoes it, between them.
"""
import http.server
import json
import pathlib
import shutil
import sys
import tempfile
import threading
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

from browser import close_page, open_page, state
from dialog_texts import COMPLAINT, MENU, NUMBER_PROMPT, NUMERAL_PROMPT, OUT_OF_RANGE, result

TIMEOUT = 10.0

# (line typed, the program's whole reply before it waits again)
SESSION = [
    ("1", NUMERAL_PROMPT),
    ("XIV", result(b"14") + MENU),
    ("2", NUMBER_PROMPT),
    ("1994", result(b"MCMXCIV") + MENU),
    ("2 5000", NUMBER_PROMPT + result(OUT_OF_RANGE) + MENU),
    ("", b""),
    ("abc", MENU),
    # Polish letters reach the program as UTF-8: a word like any other.
    ("1 ŻÓŁW", NUMERAL_PROMPT + COMPLAINT + MENU),
    ("1XIV 2", NUMERAL_PROMPT + result(b"14") + MENU + NUMBER_PROMPT),
    ("7", result(b"VII") + MENU),
]

ENDED = "Program zakończył działanie."


def wait_for(what, condition):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        got = condition()
        if got:
            return got
        time.sleep(0.02)
    raise AssertionError(f"timed out waiting for {what}")


def waiting(driver):
    """The program waits for a line, with everything it wrote on the screen."""
    wait_for("the program to wait for input", lambda: state(driver)["czeka"])
    return driver.find_element(By.ID, "ekran").text


def screen_text(driver):
    # textContent, not .text: the screen's bytes as they stand, spaces and
    # line ends included.
    return driver.execute_script("return document.getElementById('ekran').textContent;")


def typed(program):
    """Every prompt and reply is on the screen before the page waits for the
    next line, and the end of input (Ctrl-D in the line) ends the program
    with status 0."""
    failures = []
    driver = open_page(page_url(program))
    try:
        line = driver.find_element(By.ID, "odpowiedz")
        expected = MENU.decode()
        waiting(driver)
        if screen_text(driver) != expected:
            failures.append(f"before any line: screen {screen_text(driver)!r}")
        for typed_line, reply in SESSION:
            if failures:
                break
            line.send_keys(typed_line + Keys.ENTER)
            expected += typed_line + "\n" + reply.decode()
            waiting(driver)
            if screen_text(driver) != expected:
                failures.append(f"after {typed_line!r}: expected screen {expected!r},\n"
                                f"  got {screen_text(driver)!r}")
        line.send_keys(Keys.CONTROL, "d")
        status = wait_for("the program to end", lambda: state(driver)["status"] is not None)
        now = state(driver)
        if now["status"] != 0:
            failures.append(f"exit status {now['status']} after Ctrl-D, expected 0")
        if ENDED not in driver.find_element(By.ID, "stan").text:
            failures.append(f"the page does not say the program ended: {status!r}")
        if now["bledy"]:
            failures.append(f"standard error {now['bledy']!r}")
    finally:
        close_page(driver)
    return failures


def requests_made(driver, url):
    """The URL of every request made from the page's own load on, from
    Chromium's log (which also holds what the blank tab before it loaded)."""
    urls = []
    for entry in driver.get_log("performance"):
        message = json.loads(entry["message"])["message"]
        if message["method"] == "Network.requestWillBeSent":
            urls.append(message["params"]["request"]["url"])
    return urls[urls.index(url):] if url in urls else urls


class StaticHost:
    """The page's folder on a static web server of this machine's loopback,
    which notes the path of every request."""

    def __init__(self, folder):
        paths = self.paths = []

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=folder, **kwargs)

            def log_message(self, *args):
                paths.append(self.path)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def page(program):
    failures = []
    host = StaticHost(pathlib.Path(program).resolve().parent)
    url = host.url + "index.html"
    driver = open_page(url, width=320, height=640)
    try:
        waiting(driver)
        # With the keyboard alone: the input line has the focus from the
        # start, Enter sends, Tab reaches the end-of-input button.
        active = driver.switch_to.active_element
        if active.get_attribute("id") != "odpowiedz":
            failures.append(f"the focus starts on {active.get_attribute('id')!r}")
        active.send_keys("2" + Keys.ENTER)
        waiting(driver)
        active.send_keys("14" + Keys.ENTER)
        waiting(driver)
        active.send_keys(Keys.TAB)
        button = driver.switch_to.active_element
        if button.get_attribute("id") != "koniec":
            failures.append(f"Tab goes to {button.get_attribute('id')!r}, not the end of input")
        # Pasted lines are all sent, and a last one without its line end
        # waits in the input line.
        driver.execute_script(
            "const line = document.getElementById('odpowiedz');"
            " const data = new DataTransfer(); data.setData('text/plain', '2 7\\r\\n1 IX\\n1 I');"
            " line.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data,"
            " bubbles: true, cancelable: true}));")
        waiting(driver)
        button.send_keys(Keys.SPACE)
        wait_for("the program to end", lambda: state(driver)["status"] is not None)
        expected = (MENU + NUMBER_PROMPT + result(b"XIV") + MENU + NUMBER_PROMPT + result(b"VII")
                    + MENU + NUMERAL_PROMPT + result(b"9") + MENU + NUMERAL_PROMPT
                    + result(b"1") + MENU)
        if state(driver)["wyjscie"].encode("latin-1") != expected:
            failures.append(f"the session by keyboard and paste wrote {state(driver)['wyjscie']!r}")
        # 320 pixels wide without sideways scrolling, the screen included.
        wide = driver.execute_script(
            "const e = document.getElementById('ekran');"
            " return [document.documentElement.scrollWidth, window.innerWidth,"
            " e.scrollWidth, e.clientWidth];")
        if wide[0] > wide[1] or wide[2] > wide[3]:
            failures.append(f"at 320 pixels the page scrolls sideways: {wide}")
        # Started again: a fresh program, on a clear screen, from the menu.
        again = driver.switch_to.active_element
        if again.get_attribute("id") != "ponownie":
            failures.append(f"at the end the focus is on {again.get_attribute('id')!r}")
        again.send_keys(Keys.ENTER)
        waiting(driver)
        if screen_text(driver) != MENU.decode():
            failures.append(f"started again, the screen is {screen_text(driver)!r}")
        driver.switch_to.active_element.send_keys("1 XIV" + Keys.ENTER)
        waiting(driver)
        if state(driver)["wyjscie"].encode("latin-1") != MENU + NUMERAL_PROMPT + result(b"14") + MENU:
            failures.append(f"the fresh program wrote {state(driver)['wyjscie']!r}")
        stray = [u for u in requests_made(driver, url)
                 if not (u.startswith(host.url) or u.startswith("data:"))]
        if stray:
            failures.append(f"requests outside the page's folder: {stray}")
        files = {"/index.html", "/strona.css", "/strona.js", "/rzymskie_cyfry.js"}
        if not set(host.paths) <= files:
            failures.append(f"the host was asked for {sorted(set(host.paths) - files)}")
    finally:
        close_page(driver)
        host.close()
    # Dark mode: the page follows the system's colours.
    driver = open_page(page_url(program), dark=True)
    try:
        waiting(driver)
        background = driver.execute_script(
            "return getComputedStyle(document.body).backgroundColor;")
        rgb = [int(c) for c in background[background.index("(") + 1:-1].split(",")[:3]]
        if sum(rgb) > 3 * 128:
            failures.append(f"in dark mode the background is {background}")
    finally:
        close_page(driver)
    return failures


def missing_program(program):
    """The page without its program says so, in Polish, on the page."""
    failures = []
    folder = pathlib.Path(tempfile.mkdtemp(prefix="rzymskie_cyfry_page."))
    try:
        for name in ("index.html", "strona.js", "strona.css"):
            shutil.copy(pathlib.Path(program).resolve().with_name(name), folder)
        driver = open_page((folder / "index.html").as_uri())
        try:
            said = wait_for("the page to give up",
                            lambda: "Nie udało się" in driver.find_element(By.ID, "stan").text
                            and driver.find_element(By.ID, "stan").text)
            if not driver.find_element(By.ID, "odpowiedz").get_attribute("disabled"):
                failures.append(f"the input line stays open with no program: {said!r}")
        finally:
            close_page(driver)
    finally:
        shutil.rmtree(folder)
    return failures


def page_url(program):
    return pathlib.Path(program).resolve().with_name("index.html").as_uri()


def main():
    tests = {"typed": typed, "page": page, "missing_program": missing_program}
    if len(sys.argv) != 3 or sys.argv[1] not in tests:
        sys.exit(f"usage: page.py {'|'.join(tests)} PROGRAM.js")
    try:
        failures = tests[sys.argv[1]](sys.argv[2])
    except AssertionError as error:
        failures = [str(error)]
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
