#!/usr/bin/env python3
"""The web page as a person uses it, in each engine (browser.ENGINES): every
test runs as ENGINE.NAME, and is skipped (status 77, saying why) in an
engine that cannot drive it.

    page.py typed PROGRAM.js            a session typed one line at a time,
                                        the input line describing the last
                                        question, Ctrl-D after a number
    page.py page PROGRAM.js             from a static host: 320 pixels, the
                                        keyboard alone, pasted lines, no
                                        request leaving the page, a fresh
                                        program under the transcript when
                                        started again, the version in the
                                        footer; dark mode
    page.py missing_program PROGRAM.js  the page without its program says so,
                                        and loads it once it is there
    page.py broken_page PROGRAM.js      without its script, without its
                                        stylesheet, with its program cut short
    page.py clean PROGRAM.js            nothing in the console, from disk and
                                        from a static host, and no violation
                                        axe-core finds, fresh, mid-dialogue and
                                        after the end
    page.py batch PROGRAM.js            10,000 pasted requests: answered in
                                        full while the page draws, announced
                                        once, kept on a bounded screen
    page.py memory PROGRAM.js           300,000 pasted requests: the page
                                        keeps its screen, history and queue
                                        alone, a listener gets every byte
    page.py echo PROGRAM.js             a pasted batch reads as a typed one
    page.py stop PROGRAM.js             a batch stopped by the button and by
                                        Ctrl-C, and not by Ctrl-C on a
                                        selection
    page.py reflexes PROGRAM.js         a line sent shows the end, a click on
                                        the screen focuses the input line,
                                        Shift+PageUp and Shift+PageDown scroll
    page.py scrollback PROGRAM.js       the last 200,000 characters, to within
                                        a short line, and a longer line shown
                                        from a mark
    page.py place PROGRAM.js            the screen's end stays in view at the
                                        end, after a resize and after each of
                                        20 lines typed at 320x200, and a user
                                        who scrolled up is left reading
    page.py print PROGRAM.js            printed, the whole transcript and no
                                        controls, dark on white in either
                                        colour scheme
    page.py history PROGRAM.js          Up and Down bring back the lines sent
    page.py small_screen PROGRAM.js     at 320x200 the input line, its label,
                                        the copy button and the screen's end
                                        in view, touch targets
    page.py no_script PROGRAM.js        without JavaScript the page says so and
                                        shows no control; its metadata
    page.py copy PROGRAM.js             the copy button puts the transcript on
                                        the clipboard, and says so
    page.py offline PROGRAM.js          from a static host, installable and
                                        working offline; from disk, neither
    page.py worker_cut_then_repaired PROGRAM.js
                                        a program cut short is not kept, and
                                        a repaired host heals the page
    page.py worker_new_version_old_files PROGRAM.js
                                        a new version over files 10 days old
                                        is said, and loads whole when taken
    page.py worker_changed_file PROGRAM.js
                                        the same for a file changed under the
                                        same version

axe-core comes from npm, pinned by tests/package-lock.json, installed into
the build folder beside the program (the test page.npm_ci). Expected screens
are written from the program's texts (dialog_texts.py); the screen shows each
line sent, as a terminal echoes it, between them. What the program writes
and reads comes from a listener that browser.py gives the page before it
starts; the page itself keeps no copy.
"""
import base64
import hashlib
import http.server
import json
import os
import pathlib
import re
import shutil
import sys
import tempfile
import threading
import time

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

import browser
from browser import ENGINES, Unsupported, cdp, opened_page, state, waits
import driver
from dialog_texts import COMPLAINT, MENU, NUMBER_PROMPT, NUMERAL_PROMPT, OUT_OF_RANGE, result
from dialogue import NUMERAL_REFUSED, OUT_OF_RANGE_FOR, number_for, numeral_for

TIMEOUT = 10.0
# The engine the test runs in (main sets it from the test's name).
ENGINE = "chromium"


def opened(url, **options):
    """The page at url in the test's engine (browser.opened_page)."""
    return opened_page(url, engine=ENGINE, **options)
# The version's name, as the manual pages' footers give it (set by ctest).
VERSION = os.environ.get("RZYMSKIE_CYFRY_VERSION_NAME", "")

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
RESTARTED = "[Program uruchomiony od nowa.]\n"
# The screen keeps this many characters, and says once that it dropped
# older lines.
SCROLLBACK = 200000
NOTE = "[Starsze wiersze usunięto z ekranu.]\n"


def wait_for(what, condition, timeout=TIMEOUT):
    """condition's first true value; a condition that fails (on a page
    between two documents, say) is asked again, until the time is up."""
    deadline = time.monotonic() + timeout
    failed = None
    while time.monotonic() < deadline:
        try:
            got = condition()
        except Exception as error:  # noqa: BLE001 - told at the end, if it lasts
            got, failed = None, error
        if got:
            return got
        time.sleep(0.02)
    raise AssertionError(f"timed out waiting for {what}" + (f" ({failed})" if failed else ""))


def waiting(driver):
    """The program waits for a line, with everything it wrote on the screen."""
    wait_for("the program to wait for input", lambda: waits(driver))
    return driver.find_element(By.ID, "ekran").text


def screen_text(driver):
    # textContent, not .text: the screen's bytes as they stand, spaces and
    # line ends included.
    return driver.execute_script("return document.getElementById('ekran').textContent;")


def last_question(output):
    """The program's last line that asks something: it ends with a colon."""
    return [line for line in output.split("\n") if line.endswith(":")][-1]


def description(driver, element_id):
    return driver.execute_script(
        "const e = document.getElementById(arguments[0]);"
        " return (e.getAttribute('aria-describedby') || '').split(' ')"
        ".map((i) => document.getElementById(i)?.textContent || '').join(' ');", element_id)


def leaving_asks(driver):
    """Leaving the page now would ask the user first (beforeunload)."""
    return driver.execute_script(
        "const leave = new Event('beforeunload', {cancelable: true});"
        " dispatchEvent(leave); return leave.defaultPrevented;")


def typed(program):
    """Every prompt and reply is on the screen before the page waits for the
    next line, the input line's description names the question last asked,
    and Ctrl-D in the line does as at a terminal: with a number in it, the
    number goes without a line end and the input goes on; on the empty line
    the input ends, the program ends with status 0, and the screen ends the
    number's line before the answer. Once a line is sent, leaving the page
    asks first, until the program ends."""
    failures = []
    with opened(page_url(program)) as driver:
        line = driver.find_element(By.ID, "odpowiedz")
        expected = MENU.decode()
        waiting(driver)
        if screen_text(driver) != expected:
            failures.append(f"before any line: screen {screen_text(driver)!r}")
        if leaving_asks(driver):
            failures.append("before any line, leaving the page asks first")
        for typed_line, reply in SESSION + [("2", NUMBER_PROMPT)]:
            if failures:
                break
            line.send_keys(typed_line + Keys.ENTER)
            expected += typed_line + "\n" + reply.decode()
            waiting(driver)
            if screen_text(driver) != expected:
                failures.append(f"after {typed_line!r}: expected screen {expected!r},\n"
                                f"  got {screen_text(driver)!r}")
            question = last_question(expected)
            if question not in description(driver, "odpowiedz"):
                failures.append(f"after {typed_line!r} the input line is described as "
                                f"{description(driver, 'odpowiedz')!r}, not by {question!r}")
        if not leaving_asks(driver):
            failures.append("with the program running after lines sent, leaving the page does not ask")
        line.send_keys("1994")
        line.send_keys(Keys.CONTROL, "d")
        waiting(driver)
        now = state(driver)
        if (not now["wejscie"].endswith("\n2\n1994") or now["status"] is not None
                or line.get_attribute("value") or not line.is_enabled()):
            failures.append(f"Ctrl-D after 1994: the program read {now['wejscie'][-12:]!r},"
                            f" status {now['status']}, the line holds"
                            f" {line.get_attribute('value')!r}")
        line.send_keys(Keys.CONTROL, "d")
        wait_for_end(driver)
        if leaving_asks(driver):
            failures.append("after the program's end, leaving the page asks first")
        expected += "1994\n" + (result(b"MCMXCIV") + MENU).decode()
        wait_for("the answer on the screen", lambda: screen_text(driver) == expected or None)
        now = state(driver)
        if now["status"] != 0:
            failures.append(f"exit status {now['status']} after Ctrl-D, expected 0")
        said = driver.find_element(By.ID, "stan").text
        if ENDED not in said:
            failures.append(f"the page does not say the program ended: {said!r}")
        if now["bledy"]:
            failures.append(f"standard error {now['bledy']!r}")
    return failures


def requests_made(driver, url):
    """The URL of every request made from the page's own load on, from
    Chromium's log (which also holds what the blank tab before it loaded)
    or Firefox's network events."""
    urls = []
    if driver.engine == "firefox":
        urls = list(driver.requests)
    elif driver.engine == "chromium":
        for entry in driver.get_log("performance"):
            message = json.loads(entry["message"])["message"]
            if message["method"] == "Network.requestWillBeSent":
                urls.append(message["params"]["request"]["url"])
    else:
        raise Unsupported("WebKitWebDriver gives no log of requests")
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

    def __enter__(self):
        return self

    def stop(self):
        """The host goes away, as when the network is lost."""
        if self.server:
            self.server.shutdown()
            self.server.server_close()
            self.server = None

    def __exit__(self, *exception):
        self.stop()


def page(program):
    failures = []
    with (StaticHost(pathlib.Path(program).resolve().parent) as host,
          opened(host.url + "index.html", width=320, height=640) as driver):
        url = host.url + "index.html"
        waiting(driver)
        footer = driver.find_element(By.TAG_NAME, "footer").text
        if footer != f"rzymskie_cyfry {VERSION}":
            failures.append(f"the footer reads {footer!r}, not the version {VERSION}")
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
        paste(driver, "2 7\r\n1 IX\n1 I")
        waiting(driver)
        button.send_keys(Keys.SPACE)
        wait_for_end(driver)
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
        # Started again: a fresh program from the menu, under the earlier
        # run's transcript and a line that says so, as a terminal keeps its
        # scrollback.
        again = driver.switch_to.active_element
        if again.get_attribute("id") != "ponownie":
            failures.append(f"at the end the focus is on {again.get_attribute('id')!r}")
        before = screen_text(driver)
        again.send_keys(Keys.ENTER)
        waiting(driver)
        if screen_text(driver) != before + RESTARTED + MENU.decode():
            failures.append(f"started again, the screen is {screen_text(driver)[-300:]!r}")
        driver.switch_to.active_element.send_keys("1 XIV" + Keys.ENTER)
        waiting(driver)
        if state(driver)["wyjscie"].encode("latin-1") != MENU + NUMERAL_PROMPT + result(b"14") + MENU:
            failures.append(f"the fresh program wrote {state(driver)['wyjscie']!r}")
        stray = [u for u in requests_made(driver, url)
                 if not (u.startswith(host.url) or u.startswith("data:"))]
        if stray:
            failures.append(f"requests outside the page's folder: {stray}")
        files = {"/"} | {f"/{name}" for name in browser.PAGE_FILES}
        # The page asks for its script and stylesheet by their hash.
        asked = {path.split("?v=")[0] for path in host.paths}
        if not asked <= files:
            failures.append(f"the host was asked for {sorted(asked - files)}")
    # Dark mode: the page follows the system's colours.
    with opened(page_url(program), dark=True) as driver:
        waiting(driver)
        background = driver.execute_script(
            "return getComputedStyle(document.body).backgroundColor;")
        rgb = [int(c) for c in background[background.index("(") + 1:-1].split(",")[:3]]
        if sum(rgb) > 3 * 128:
            failures.append(f"in dark mode the background is {background}")
    return failures


# What a page from disk needs.
LAID_OUT = ("index.html", "strona.js", "strona.css", "rzymskie_cyfry.js")


def laid_out(program, folder, leave_out=(), cut_program=False):
    """The page's files in folder, but those left out, and the program cut
    to half its size where asked: the page's index.html there."""
    for name in LAID_OUT:
        if name not in leave_out:
            shutil.copy(pathlib.Path(program).resolve().with_name(name), folder)
    if cut_program:
        target = pathlib.Path(folder) / "rzymskie_cyfry.js"
        target.write_bytes(target.read_bytes()[:target.stat().st_size // 2])
    return (pathlib.Path(folder) / "index.html").as_uri()


def status_text(driver, what):
    return wait_for(what, lambda: "Nie udało się" in driver.find_element(By.ID, "stan").text
                    and driver.find_element(By.ID, "stan").text)


def missing_program(program):
    """The page without its program says so, in Polish, to the person at it,
    and "Uruchom od nowa" loads the file again once it is there."""
    failures = []
    with tempfile.TemporaryDirectory(prefix="rzymskie_cyfry_page.") as folder:
        with opened(laid_out(program, folder, leave_out={"rzymskie_cyfry.js"})) as driver:
            said = status_text(driver, "the page to give up")
            if "pobrać" not in said or "uszkodzony" in said:
                failures.append(f"with no program the page says {said!r}")
            if not driver.find_element(By.ID, "odpowiedz").get_attribute("disabled"):
                failures.append(f"the input line stays open with no program: {said!r}")
            shutil.copy(pathlib.Path(program).resolve(), folder)
            driver.find_element(By.ID, "ponownie").click()
            waiting(driver)
            if not screen_text(driver).endswith(MENU.decode()):
                failures.append(f"tried again with the program there: {screen_text(driver)!r}")
    return failures


def broken_page(program):
    """A page whose script is missing says so in a sentence; one without its
    stylesheet keeps the screen's line ends and its hidden texts hidden; a
    program file cut short is told apart from a missing one."""
    failures = []
    with tempfile.TemporaryDirectory(prefix="rzymskie_cyfry_page.") as folder:
        with opened(laid_out(program, folder, leave_out={"strona.js"})) as driver:
            text = driver.find_element(By.TAG_NAME, "body").text
            if "nie wczytał się jej skrypt" not in text:
                failures.append(f"without its script the page reads {text!r}")
    with tempfile.TemporaryDirectory(prefix="rzymskie_cyfry_page.") as folder:
        with opened(laid_out(program, folder, leave_out={"strona.css"})) as driver:
            waiting(driver)
            type_line(driver, "2")
            lines = driver.execute_script(
                "return document.getElementById('ekran').innerText.trim().split('\\n');")
            if lines[:4] != MENU.decode().splitlines():
                failures.append(f"without its stylesheet the screen reads {lines[:6]}")
            # The controls as the next frame sets them.
            next_frames(driver)
            shown = [name for name in ("pytanie", "przerwij", "skopiowano")
                     if driver.find_element(By.ID, name).is_displayed()]
            if shown:
                failures.append(f"without its stylesheet the page shows {shown}")
    with tempfile.TemporaryDirectory(prefix="rzymskie_cyfry_page.") as folder:
        with opened(laid_out(program, folder, cut_program=True)) as driver:
            said = status_text(driver, "the page to give up on a program cut short")
            if "uszkodzony" not in said:
                failures.append(f"with its program cut short the page says {said!r}")
    return failures


def console_entries(driver):
    """What the page logged at the level of a warning or worse."""
    return [f"{level}: {message}" for level, message in browser.console(driver)
            if level in ("WARNING", "SEVERE")]


def axe_violations(driver, program):
    """axe-core's violations on the page as it stands, one line each."""
    axe = pathlib.Path(program).resolve().parent / "node_modules" / "axe-core" / "axe.min.js"
    if not axe.is_file():
        raise AssertionError(f"no {axe}: the test page.npm_ci installs it with npm")
    if not driver.execute_script("return typeof axe !== 'undefined';"):
        driver.execute_script(axe.read_text())
    return driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        " axe.run(document, {resultTypes: ['violations'], preload: false}).then((r) => done(r.violations.map("
        "   (v) => `${v.id}: ${v.help} at ${v.nodes.map((n) => n.target.join(' ')).join(', ')}`)));")


def type_line(driver, text):
    driver.find_element(By.ID, "odpowiedz").send_keys(text + Keys.ENTER)
    waiting(driver)


def wait_for_end(driver):
    return wait_for("the program to end", lambda: state(driver)["status"] is not None)


def clean(program):
    """Nothing in the console through a whole session, opened from disk or
    from a static host; axe-core finds no violation on a fresh page,
    mid-dialogue and after the end."""
    failures = []
    with StaticHost(pathlib.Path(program).resolve().parent) as host:
        for url in (page_url(program), host.url + "index.html"):
            with opened(url) as driver:
                waiting(driver)
                stages = [("a fresh page", lambda: None),
                          ("mid-dialogue", lambda: type_line(driver, "2")),
                          ("after the end", lambda: (type_line(driver, "1994"),
                                                     driver.find_element(By.ID, "koniec").click(),
                                                     wait_for_end(driver)))]
                for stage, reach in stages:
                    reach()
                    if url.startswith("file:"):
                        failures += [f"{stage}: {v}" for v in axe_violations(driver, program)]
                failures += [f"{url}: {e}" for e in console_entries(driver)]
    return failures


# A pasted batch: its requests, and what the program owes each.
BATCH = [("2 1994", numeral_for(b"MCMXCIV")), ("1 MCMXCIV", number_for(b"1994")),
         ("2 5000", OUT_OF_RANGE_FOR), ("1 IIII", NUMERAL_REFUSED)]


def paste(driver, text):
    browser.paste(driver, "odpowiedz", text)


def batch(program):
    """10,000 pasted requests: the page draws frames while the program
    answers them, and the end button pressed meanwhile ends the input after
    them; the program's output is complete and exact, the screen keeps a
    bounded scrollback that says once that earlier lines were dropped, the
    paste is announced as one message, and a line typed after it is
    answered."""
    failures = []
    count = 10000
    requests = [BATCH[i % len(BATCH)] for i in range(count)]
    with opened(page_url(program)) as driver:
        waiting(driver)
        # Frames drawn while the program still works on the batch; the end
        # button is clicked at the first of them.
        driver.execute_script(
            "window.framesMidBatch = 0;"
            " const tick = () => { if (window.rzymskieCyfry.stan().status !== null) return;"
            "   if (!window.rzymskieCyfry.czeka?.()) {"
            "     if (window.framesMidBatch++ === 0) document.getElementById('koniec').click(); }"
            "   requestAnimationFrame(tick); };"
            " requestAnimationFrame(tick);")
        paste(driver, "".join(request + "\n" for request, _ in requests))
        announced = driver.find_element(By.ID, "ogloszenie").get_attribute("textContent")
        live = driver.find_element(By.ID, "ekran").get_attribute("aria-live")
        if "10000 wierszy" not in announced or live != "off":
            failures.append(f"the paste is announced as {announced!r}, the screen's live region {live!r}")
        wait_for_end(driver)
        frames = driver.execute_script("return window.framesMidBatch;")
        if not frames:
            failures.append("the page drew no frame while the batch ran")
        expected = MENU + b"".join(answer for _, answer in requests)
        got = state(driver)
        if got["wyjscie"].encode("latin-1") != expected or got["status"] != 0:
            failures.append(f"the batch's output differs from the expected one "
                            f"({len(got['wyjscie'])} bytes, {len(expected)} expected), "
                            f"status {got['status']}")
        screen = screen_text(driver)
        if len(screen) > SCROLLBACK + len(NOTE):
            failures.append(f"the screen holds {len(screen)} characters")
        if not screen.endswith(typed_screen(requests)[-5000:]):
            failures.append(f"the screen does not end with the batch's last answers: {screen[-300:]!r}")
        notes = driver.find_elements(By.CSS_SELECTOR, "#ekran .pominiete")
        if len(notes) != 1 or "usunięto" not in notes[0].text:
            failures.append(f"the screen says {len(notes)} times that earlier lines were dropped")
        # Started again, the same requests in ten pastes, each of which the
        # screen holds whole: the oldest lines go as later ones come. Then a
        # typed line is answered.
        driver.find_element(By.ID, "ponownie").click()
        waiting(driver)
        for tenth in range(10):
            paste(driver, "".join(request + "\n" for request, _ in requests[tenth::10]))
            waiting(driver)
        type_line(driver, "2 7")
        screen = screen_text(driver)
        if not screen.endswith("2 7\n" + (NUMBER_PROMPT + result(b"VII") + MENU).decode()):
            failures.append(f"a line typed after the batch got {screen[-200:]!r}")
        if len(screen) > SCROLLBACK + len(NOTE) or screen.count("usunięto") != 1:
            failures.append(f"after ten pastes the screen holds {len(screen)} characters")
    return failures


def typed_screen(requests):
    """The screen of a session that types these (request, reply) pairs one
    by one: each line echoed, then the reply."""
    return (MENU + b"".join(request.encode() + b"\n" + reply for request, reply in requests)).decode()


def memory(program):
    """A page that 300,000 pasted requests went through keeps its screen
    (the scrollback and the note), its history and its queue (then empty),
    and no copy of the output: what a driving script needs it gets from its
    own listener, every byte."""
    failures = []
    count = 300000
    requests = [BATCH[i % len(BATCH)] for i in range(count)]
    with opened(page_url(program)) as driver:
        waiting(driver)
        paste(driver, "".join(request + "\n" for request, _ in requests))
        wait_for("the batch to be answered", lambda: waits(driver), 120)
        held = driver.execute_script("return window.rzymskieCyfry.trzyma();")
        if (held["ekran"] > SCROLLBACK or held["notka"] > len(NOTE) or held["zalegle"]
                or held["kolejka"] or held["historia"] > 500):
            failures.append(f"after {count} requests the page holds {held}")
        keys = driver.execute_script("return Object.keys(window.rzymskieCyfry.stan());")
        if sorted(keys) != ["czeka", "status"]:
            failures.append(f"the page's state gives {keys}, more than how the run stands")
        got = state(driver)
        expected = MENU + b"".join(reply for _, reply in requests)
        if got["wyjscie"].encode("latin-1") != expected:
            failures.append(f"the listener got {len(got['wyjscie'])} bytes of output,"
                            f" {len(expected)} expected")
        sent = "".join(request + "\n" for request, _ in requests)
        if got["wejscie"] != sent:
            failures.append(f"the listener got {len(got['wejscie'])} bytes read, {len(sent)} sent")
    return failures


def echo(program):
    """Twenty pasted lines give the screen of the same lines typed one by
    one: each line echoed as the program reads it, right before its answer;
    the program reads exactly the bytes pasted."""
    failures = []
    requests = [BATCH[i % len(BATCH)] for i in range(20)]
    with opened(page_url(program)) as driver:
        waiting(driver)
        text = "".join(request + "\n" for request, _ in requests)
        paste(driver, text)
        waiting(driver)
        if screen_text(driver) != typed_screen(requests):
            failures.append(f"after a paste the screen is {screen_text(driver)[:400]!r}")
        if state(driver)["wejscie"] != text:
            failures.append(f"the program read {state(driver)['wejscie']!r}")
    return failures


def answered(driver):
    return state(driver)["wyjscie"].count(result(b"VII").decode())


def stop(program):
    """A batch stopped by the button, then by Ctrl-C in the input line: the
    lines the program has not read are dropped and counted on the screen,
    and the program waits for the next line, which it answers. With text
    selected in the input line, Ctrl-C copies and stops nothing; text
    selected on the screen stays selected while a batch runs. A stop in a
    long line that the program has read part of ends that line for it, and
    a request typed next is answered as a request of its own."""
    failures = []
    count = 200000
    with opened(page_url(program)) as driver:
        waiting(driver)
        line = driver.find_element(By.ID, "odpowiedz")
        for how in ("the button", "Ctrl-C"):
            before = answered(driver)
            paste(driver, "2 7\n" * count)
            if how == "the button":
                driver.find_element(By.ID, "przerwij").click()
            else:
                line.send_keys(Keys.CONTROL, "c")
            waiting(driver)
            # The note, as the next frame draws it.
            try:
                note = wait_for("the stop's note", lambda: re.findall(
                    r"\[Przerwano: pominięto (\d+) wiersz[a-z]*\.\]", screen_text(driver)))
            except AssertionError:
                note = []
            done = answered(driver) - before
            if not note or int(note[-1]) + done != count or done == count:
                failures.append(f"stopped by {how}: {done} of {count} answered, the screen says"
                                f" {note}")
            if driver.find_element(By.ID, "przerwij").is_displayed():
                failures.append(f"stopped by {how}, the stop button still shows")
            type_line(driver, "2 8")
            if not screen_text(driver).endswith("2 8\n" + (NUMBER_PROMPT + result(b"VIII") + MENU).decode()):
                failures.append(f"after a stop by {how} a typed line got {screen_text(driver)[-200:]!r}")
        before = answered(driver)
        paste(driver, "2 7\n" * 20000 + "abc")
        line.send_keys(Keys.CONTROL, "a")
        line.send_keys(Keys.CONTROL, "c")
        waiting(driver)
        # The batch's answers have pushed every earlier note off the screen.
        if answered(driver) - before != 20000 or "[Przerwano" in screen_text(driver):
            failures.append(f"Ctrl-C with a selection stopped the batch:"
                            f" {answered(driver) - before} of 20000 answered")
        line.clear()
        browser.paste_made(driver, "odpowiedz", "return '2 7\\n'.repeat(1000000);")
        selected = driver.execute_script(SELECT_ON_SCREEN)
        time.sleep(0.3)
        kept, running = driver.execute_script(
            "return [getSelection().toString(), window.rzymskieCyfry.trzyma().kolejka > 0];")
        if not selected or kept != selected or not running:
            failures.append(f"{len(selected)} characters selected on the screen during a batch,"
                            f" {len(kept)} selected 0.3 s later (the batch still running: {running})")
        driver.find_element(By.ID, "przerwij").click()
        waiting(driver)
        read = len(state(driver)["wejscie"])
        browser.paste_made(driver, "odpowiedz", "return '1 ' + 'X'.repeat(64 << 20) + '\\n';")
        driver.find_element(By.ID, "przerwij").click()
        waiting(driver)
        type_line(driver, "1 XIV")
        got = state(driver)["wejscie"][read:]
        if (not re.fullmatch(r"1 X+\n1 XIV\n", got) or not 65536 <= len(got) < (64 << 20)
                or "[Przerwano: ucięto bieżący wiersz.]\n" not in screen_text(driver)
                or not screen_text(driver).endswith(
                    "1 XIV\n" + (NUMERAL_PROMPT + result(b"14") + MENU).decode())):
            failures.append(f"stopped in a long line, the program read {got[:8]!r}…{got[-12:]!r}"
                            f" ({len(got)} bytes), and the screen ends {screen_text(driver)[-200:]!r}")
    return failures


# Selects the screen's newest block, as a user who wants to copy it; gives
# the text selected.
SELECT_ON_SCREEN = """
const range = document.createRange();
range.selectNodeContents(document.getElementById('ekran').lastElementChild);
getSelection().removeAllRanges();
getSelection().addRange(range);
return getSelection().toString();
"""


def reflexes(program):
    """As at a terminal: a line sent brings the screen's end into view, a
    click on the screen that selects nothing puts the focus in the input
    line, and Shift+PageUp and Shift+PageDown there scroll the screen."""
    failures = []
    with opened(page_url(program), width=390, height=600) as driver:
        waiting(driver)
        paste(driver, "".join(f"2 {n}\n" for n in range(1, 40)))
        waiting(driver)
        next_frames(driver)
        line = driver.find_element(By.ID, "odpowiedz")
        bottom = driver.execute_script("return document.getElementById('ekran').scrollTop;")
        line.send_keys(Keys.SHIFT, Keys.PAGE_UP)
        next_frames(driver)
        up = driver.execute_script("return document.getElementById('ekran').scrollTop;")
        line.send_keys(Keys.SHIFT, Keys.PAGE_DOWN)
        next_frames(driver)
        down = driver.execute_script("return document.getElementById('ekran').scrollTop;")
        if not up < bottom - 100 or down != bottom:
            failures.append(f"Shift+PageUp and Shift+PageDown: scrollTop {bottom}, {up}, {down}")
        driver.execute_script("document.getElementById('ekran').scrollTop = 0;")
        next_frames(driver)
        type_line(driver, "2 4000")
        next_frames(driver)
        if not at_end(driver):
            failures.append("a line sent while scrolled up leaves the screen's end out of view")
        driver.find_element(By.ID, "koniec").send_keys("")  # the focus on the end button
        driver.find_element(By.ID, "ekran").click()
        focused = driver.switch_to.active_element.get_attribute("id")
        if focused != "odpowiedz":
            failures.append(f"a click on the screen leaves the focus on {focused!r}")
    return failures


def scrollback(program):
    """The screen keeps the last 200,000 characters to within a line, not
    whole blocks less, and says once that older lines were removed; a line
    longer than that, the newest, still shows, its start cut with a mark."""
    failures = []
    with opened(page_url(program)) as driver:
        waiting(driver)
        paste(driver, "".join(f"2 {n % 4999 + 1}\n" for n in range(3000)))
        waiting(driver)
        screen = screen_text(driver)
        kept = len(screen) - len(NOTE)
        if not screen.startswith(NOTE) or not SCROLLBACK - 256 <= kept <= SCROLLBACK:
            failures.append(f"the screen keeps {kept} characters after its note"
                            f" ({screen[:60]!r}), not the last {SCROLLBACK} to within a line")
        paste(driver, "x" * 250000 + "\n")
        waiting(driver)
        screen = screen_text(driver)
        tail = "\n" + MENU.decode()
        if (not screen.endswith(tail) or len(screen) > SCROLLBACK + len(NOTE)
                or not re.search("…x{100000,}" + re.escape(tail) + "$", screen)):
            failures.append(f"a line of 250,000 characters shows as {screen[:80]!r}…"
                            f"{screen[-120:]!r} ({len(screen)} characters)")
    return failures


def at_end(driver):
    return driver.execute_script(
        "const e = document.getElementById('ekran');"
        " return e.scrollHeight - e.scrollTop - e.clientHeight <= 2;")


def next_frames(driver):
    driver.execute_async_script(
        "const done = arguments[arguments.length - 1];"
        " requestAnimationFrame(() => requestAnimationFrame(() => done()));")


def wheel(driver, pixels):
    """The user's mouse wheel over the screen, down by pixels (up if < 0)."""
    browser.wheel(driver, driver.find_element(By.ID, "ekran"), pixels)


# After the stop button showed (as while a line is queued) and the page
# brought the end of the screen into view: the button hidden again, more
# output, and only then the screen's scroll event, come late.
LATE_SCROLL = """
const screen = document.getElementById('ekran');
document.getElementById('przerwij').hidden = true;
void screen.clientHeight;
screen.lastElementChild.append('\\n\\n\\n');
void screen.scrollHeight;
screen.dispatchEvent(new Event('scroll'));
"""


def place(program):
    """The end of the screen stays in view when the program ends, when the
    window shrinks, and at 320x200 after each of 20 lines typed at a
    driver's speed, while the stop button comes and goes; a user who has
    scrolled up during a batch is not pulled down by its output until back
    at the end."""
    failures = []
    with opened(page_url(program), width=320, height=200) as driver:
        waiting(driver)
        for n in range(1, 21):
            type_line(driver, f"2 {n}")
            next_frames(driver)
            if not at_end(driver):
                failures.append(f"at 320x200 the end of the screen is out of view after line {n}")
                break
        # As when a scroll event comes late (which a driver's timing makes
        # rare here, and users' devices do not).
        driver.execute_script("document.getElementById('przerwij').hidden = false;")
        next_frames(driver)
        driver.execute_script(LATE_SCROLL)
        next_frames(driver)
        if not at_end(driver):
            failures.append("at 320x200 a scroll event that comes after the stop button showed"
                            " takes the end of the screen out of view")
    lines = "".join(f"2 {n}\n" for n in range(1, 40))
    with opened(page_url(program), width=320, height=640) as driver:
        waiting(driver)
        paste(driver, lines)
        waiting(driver)
        driver.find_element(By.ID, "koniec").click()
        wait_for_end(driver)
        next_frames(driver)
        if not at_end(driver):
            failures.append("at 320x640 the end of the screen is out of view after the end")
        # A phone's keyboard comes up: 390x844 shrinks to 390x450.
        size = lambda height: browser.resize(driver, 390, height)
        size(844)
        driver.find_element(By.ID, "ponownie").click()
        waiting(driver)
        paste(driver, lines)
        waiting(driver)
        next_frames(driver)
        size(450)
        next_frames(driver)
        if not at_end(driver):
            failures.append("after a resize to 390x450 the end of the screen is out of view")
        # Scrolled up to read while a batch runs: its output leaves the
        # reader where they are.
        paste(driver, "2 7\n" * 20000)
        wheel(driver, -10 ** 7)
        waiting(driver)
        next_frames(driver)
        top = driver.execute_script("return document.getElementById('ekran').scrollTop;")
        if top != 0:
            failures.append(f"new output pulled a reader who scrolled up to {top}")
        wheel(driver, 10 ** 7)
        next_frames(driver)
        type_line(driver, "2 8")
        next_frames(driver)
        if not at_end(driver):
            failures.append("back at the end, new output leaves the end out of view")
    return failures


def print_media(program):
    """Printed, the page is the whole transcript over as many pages as it
    takes, without the input line and the buttons."""
    failures = []
    with opened(page_url(program)) as driver:
        waiting(driver)
        paste(driver, "".join(f"2 {n}\n" for n in range(1, 60)))
        waiting(driver)
        cdp(driver, "Emulation.setEmulatedMedia", {"media": "print"})
        shown = driver.execute_script(
            "const e = document.getElementById('ekran');"
            " return [e.scrollHeight - e.clientHeight,"
            " [...document.querySelectorAll('input, button')].filter((c) => c.offsetParent !== null)"
            "   .map((c) => c.id)];")
        if shown[0] > 1:
            failures.append(f"printed, the screen hides {shown[0]} pixels of the transcript")
        if shown[1]:
            failures.append(f"printed, the page shows {shown[1]}")
        pdf = base64.b64decode(driver.print_page())
        pages = len(re.findall(rb"/Type\s*/Page\b", pdf))
        if pages < 2:
            failures.append(f"59 requests print on {pages} page(s)")
    # Printed in the dark scheme, still dark text on white.
    with opened(page_url(program), dark=True) as driver:
        waiting(driver)
        type_line(driver, "2 14")
        cdp(driver, "Emulation.setEmulatedMedia", {"media": "print"})
        colours = driver.execute_script(
            "const c = (s, p) => getComputedStyle(document.querySelector(s))[p];"
            " return [c('body', 'backgroundColor'), c('#ekran', 'color'), c('#ekran .wpis', 'color'),"
            "   c('footer', 'color')];")
        background = luminance(colours[0])
        for what, colour in zip(("the screen's text", "a line sent", "the footer"), colours[1:]):
            ratio = (max(background, luminance(colour)) + 0.05) / (min(background, luminance(colour)) + 0.05)
            if background < 0.9 or ratio < 7:
                failures.append(f"printed in the dark scheme, {what} is {colour} on {colours[0]}")
    return failures


def luminance(colour):
    """The relative luminance of a CSS rgb() or rgba() colour (WCAG)."""
    red, green, blue = (int(c) / 255 for c in re.findall(r"[\d.]+", colour)[:3])
    linear = [c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4 for c in (red, green, blue)]
    return 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2]


def history(program):
    """Up and Down in the input line walk the lines sent in this run, newest
    first, and Down past the newest gives back the line being written. As
    at a terminal, Ctrl-C drops the line being written, and keys typed with
    the focus on the screen (Shift+Tab from the line) go to the line."""
    failures = []
    with opened(page_url(program)) as driver:
        waiting(driver)
        for text in ("2", "14", "1", "XIV"):
            type_line(driver, text)
        line = driver.find_element(By.ID, "odpowiedz")
        line.send_keys("MM")
        walk = []
        for key in (Keys.UP, Keys.UP, Keys.UP, Keys.DOWN, Keys.DOWN, Keys.DOWN, Keys.DOWN):
            line.send_keys(key)
            walk.append(line.get_attribute("value"))
        if walk != ["XIV", "1", "14", "1", "XIV", "MM", "MM"]:
            failures.append(f"Up, Up, Up, Down, Down, Down, Down give {walk}")
        line.clear()
        line.send_keys(Keys.UP, Keys.UP, Keys.ENTER)
        waiting(driver)
        if not screen_text(driver).endswith("1\n" + NUMERAL_PROMPT.decode()):
            failures.append(f"a line from the history sent: {screen_text(driver)[-80:]!r}")
        read = len(state(driver)["wejscie"])
        line.send_keys("MMXX", Keys.CONTROL, "c")
        if line.get_attribute("value"):
            failures.append(f"Ctrl-C leaves {line.get_attribute('value')!r} in the line")
        line.send_keys(Keys.SHIFT, Keys.TAB)
        on = driver.switch_to.active_element
        if on.get_attribute("id") != "ekran":
            failures.append(f"Shift+Tab from the line goes to {on.get_attribute('id')!r}")
        on.send_keys("XIVV", Keys.BACKSPACE, Keys.ENTER)
        waiting(driver)
        if (state(driver)["wejscie"][read:] != "XIV\n"
                or not screen_text(driver).endswith("XIV\n" + (result(b"14") + MENU).decode())):
            failures.append(f"keys typed on the screen: the program read"
                            f" {state(driver)['wejscie'][read:]!r}")
    return failures


def small_screen(program):
    """At 320x200 (1280x800 at 400% zoom) the page does not scroll and the
    input line and the end of the screen are in view together; every
    control is at least 44 pixels tall; no autocorrection."""
    failures = []
    with opened(page_url(program), width=320, height=200) as driver:
        waiting(driver)
        for text in ("2", "14", "1"):
            type_line(driver, text)
        next_frames(driver)
        got = driver.execute_script(
            "const rect = (id) => document.getElementById(id).getBoundingClientRect();"
            " const screen = rect('ekran'), line = rect('odpowiedz');"
            " return {page: document.documentElement.scrollHeight - innerHeight,"
            "   line: line.top >= 0 && line.bottom <= innerHeight,"
            "   screen: screen.height > 0 && screen.bottom <= innerHeight,"
            "   small: [...document.querySelectorAll('input, button')]"
            "     .filter((c) => c.offsetParent !== null && c.getBoundingClientRect().height < 44)"
            "     .map((c) => c.id)};")
        if got["page"] > 0 or not got["line"] or not got["screen"]:
            failures.append(f"at 320x200: the page scrolls by {got['page']} pixels, the input line "
                            f"in view {got['line']}, the screen's end in view {got['screen']}")
        if not at_end(driver):
            failures.append("at 320x200 the end of the screen is out of view")
        if got["small"]:
            failures.append(f"controls under 44 pixels: {got['small']}")
        # A label to see, and "Kopiuj zapis" on the input line's row.
        place = driver.execute_script(
            "const rect = (s) => document.querySelector(s).getBoundingClientRect();"
            " const label = rect('label[for=odpowiedz]'), line = rect('#odpowiedz'),"
            "   copy = rect('#kopiuj');"
            " return {label: label.height >= 8 && label.width >= 40 && label.top >= 0,"
            "   row: copy.top < line.bottom && copy.bottom > line.top};")
        if not place["label"] or not place["row"]:
            failures.append(f"at 320x200 the label shows: {place['label']},"
                            f" Kopiuj zapis beside the input line: {place['row']}")
        if driver.find_element(By.ID, "odpowiedz").get_dom_attribute("autocorrect") != "off":
            failures.append("the input line allows autocorrection")
    return failures


def no_script(program):
    """Without JavaScript the page says that it needs it and shows no
    control, nor the loading text; it has a description, an icon and a
    theme colour for either colour scheme."""
    failures = []
    with opened("about:blank") as driver:
        cdp(driver, "Emulation.setScriptExecutionDisabled", {"value": True})
        driver.get(page_url(program))
        text = driver.find_element(By.TAG_NAME, "body").text
        if "potrzebuje JavaScriptu" not in text or "Wczytywanie" in text:
            failures.append(f"without JavaScript the page reads {text!r}")
        shown = [c.get_attribute("id") for c in driver.find_elements(By.CSS_SELECTOR, "input, button")
                 if c.is_displayed()]
        if shown:
            failures.append(f"without JavaScript the page shows {shown}")
        head = driver.execute_script(
            "const q = (s) => [...document.querySelectorAll(s)];"
            " return {description: q('meta[name=description]').map((m) => m.content),"
            "   icon: q('link[rel=icon]').map((l) => l.href),"
            "   theme: q('meta[name=theme-color]').map((m) => m.media)};")
        if not head["description"] or not head["description"][0]:
            failures.append("no meta description")
        if not head["icon"] or not head["icon"][0].startswith("data:image/svg+xml"):
            failures.append(f"the icon is {head['icon']}")
        if sorted(head["theme"]) != ["(prefers-color-scheme: dark)", "(prefers-color-scheme: light)"]:
            failures.append(f"theme colours for {head['theme']}")
    return failures


def copy(program):
    """The copy button puts the whole transcript the screen keeps on the
    clipboard."""
    failures = []
    with (StaticHost(pathlib.Path(program).resolve().parent) as host,
          opened(host.url + "index.html") as driver):
        cdp(driver, "Browser.grantPermissions", {
            "origin": host.url.rstrip("/"),
            "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})
        waiting(driver)
        type_line(driver, "1 XIV")
        driver.find_element(By.ID, "kopiuj").click()
        wait_for("the copy to be announced",
                 lambda: driver.find_element(By.ID, "ogloszenie").get_attribute("textContent"))
        copied = driver.execute_async_script(
            "navigator.clipboard.readText().then(arguments[arguments.length - 1]);")
        if copied != MENU.decode() + "1 XIV\n" + (NUMERAL_PROMPT + result(b"14") + MENU).decode():
            failures.append(f"the clipboard holds {copied!r}")
        # A word to see beside the button, for a few seconds.
        if not driver.find_element(By.ID, "skopiowano").is_displayed():
            failures.append("the copy shows no confirmation")
        wait_for("the confirmation to go",
                 lambda: not driver.find_element(By.ID, "skopiowano").is_displayed(), 6)
    return failures


def offline(program):
    """From a static host on loopback the page can be installed (its
    manifest) and keeps its files (its service worker): with the host gone,
    a reload opens the page from them, and the program answers. From disk
    there is neither."""
    failures = []
    with (StaticHost(pathlib.Path(program).resolve().parent) as host,
          opened(host.url + "index.html", record=False) as driver):
        waiting(driver)
        wait_for("the service worker to take the page",
                 lambda: driver.execute_script("return navigator.serviceWorker.controller !== null;"))
        linked = driver.execute_script("return document.querySelector('link[rel=manifest]')?.href;")
        if linked != host.url + "manifest.webmanifest":
            failures.append(f"the page links the manifest {linked!r}")
        host.stop()
        driver.refresh()
        waiting(driver)
        type_line(driver, "2 14")
        if not screen_text(driver).endswith("2 14\n" + (NUMBER_PROMPT + result(b"XIV") + MENU).decode()):
            failures.append(f"offline the page answers {screen_text(driver)[-200:]!r}")
    manifest = json.loads(pathlib.Path(program).resolve().with_name("manifest.webmanifest").read_text())
    wanted = {"name", "icons", "start_url", "display", "theme_color", "background_color"}
    if not wanted <= set(manifest) or manifest["display"] != "standalone":
        failures.append(f"the manifest gives {sorted(manifest)}, display {manifest.get('display')!r}")
    with opened(page_url(program)) as driver:
        waiting(driver)
        there = driver.execute_script(
            "return [document.querySelector('link[rel=manifest]') !== null,"
            " navigator.serviceWorker?.controller ?? null];")
        if there != [False, None]:
            failures.append(f"from disk the page has a manifest and a worker: {there}")
    return failures


DAY = 24 * 3600


def hosted(program, folder, age=0):
    """The page's files in folder, for a host, each dated age seconds ago
    (as after cp -p or rsync -t of files that old)."""
    when = time.time() - age
    for name in browser.PAGE_FILES:
        target = pathlib.Path(folder) / name
        shutil.copy(pathlib.Path(program).resolve().with_name(name), target)
        os.utime(target, (when, when))


def controlled(driver):
    wait_for("the service worker to take the page",
             lambda: driver.execute_script("return navigator.serviceWorker.controller !== null;"))


def worker_cut_then_repaired(program):
    """A program file that arrives cut short is not kept: once the host has
    the whole file again, "Uruchom od nowa" and a reload start the program,
    also where the files are 10 days old, so that the browser's HTTP cache
    takes its cut copy for fresh."""
    failures = []
    with tempfile.TemporaryDirectory(prefix="rzymskie_cyfry_page.") as folder:
        hosted(program, folder, age=10 * DAY)
        cut = pathlib.Path(folder, "rzymskie_cyfry.js")
        whole = cut.read_bytes()
        dated = cut.stat().st_mtime
        cut.write_bytes(whole[:len(whole) // 2])
        os.utime(cut, (dated, dated))
        with StaticHost(folder) as host, opened(host.url + "index.html", record=False) as driver:
            status_text(driver, "the page to find its program broken")
            # Time for the worker to try to keep the files.
            time.sleep(1)
            pathlib.Path(folder, "rzymskie_cyfry.js").write_bytes(whole)
            driver.find_element(By.ID, "ponownie").click()
            try:
                waiting(driver)
            except AssertionError:
                failures.append("with the host repaired, \"Uruchom od nowa\" says"
                                f" {driver.find_element(By.ID, 'stan').text!r}")
            driver.refresh()
            try:
                waiting(driver)
            except AssertionError:
                failures.append("with the host repaired, a reload says"
                                f" {driver.find_element(By.ID, 'stan').text!r}")
    return failures


def updated(program, age, version):
    """The page from a host whose files are age seconds old; then a new
    build over them (the stylesheet changed, and the footer's version where
    version is given), with a new worker as the build makes it. The page
    that is open says a new version is there and goes on as it was; its
    button loads the new one, every file of it from the host."""
    failures = []
    with tempfile.TemporaryDirectory(prefix="rzymskie_cyfry_page.") as folder:
        hosted(program, folder, age)
        with StaticHost(folder) as host, opened(host.url + "index.html", record=False) as driver:
            waiting(driver)
            controlled(driver)
            # The new build: a file changed, and the worker as the build
            # makes it: with the file's new hash, a cache named anew by the
            # hashes, and the version, where that changed.
            files = pathlib.Path(folder)
            old_css = (files / "strona.css").read_bytes()
            new_css = old_css + b"\nfooter{outline-offset:7px}\n"
            (files / "strona.css").write_bytes(new_css)
            worker = (files / "sw.js").read_text()
            worker = worker.replace(hashlib.sha256(old_css).hexdigest(),
                                    hashlib.sha256(new_css).hexdigest())
            worker = re.sub(r'("rzymskie_cyfry \S+ )[0-9a-f]{16}"',
                            rf'\g<1>{hashlib.sha256(new_css).hexdigest()[:16]}"', worker)
            # The page names the stylesheet by its new hash.
            page_text = re.sub(r"strona\.css\?v=[0-9a-f]+",
                               f"strona.css?v={hashlib.sha256(new_css).hexdigest()[:12]}",
                               (files / "index.html").read_text())
            footer = driver.find_element(By.TAG_NAME, "footer").text
            if version:
                worker = worker.replace(f'"{footer}', f'"rzymskie_cyfry {version}')
                page_text = page_text.replace(footer, f"rzymskie_cyfry {version}")
            (files / "index.html").write_text(page_text)
            (files / "sw.js").write_text(worker)
            driver.refresh()
            waiting(driver)
            said = "return document.getElementById('nowa-wersja')?.checkVisibility() ?? false;"
            try:
                wait_for("the page to say a new version is there", lambda: driver.execute_script(said))
            except AssertionError as error:
                # What the user has then, after two reloads.
                failures.append(str(error))
                driver.refresh()
                driver.refresh()
            else:
                # Until the user takes it, the page goes on as it was.
                type_line(driver, "2 14")
                if not screen_text(driver).endswith(
                        "2 14\n" + (NUMBER_PROMPT + result(b"XIV") + MENU).decode()):
                    failures.append("with a new version waiting the page answers"
                                    f" {screen_text(driver)[-120:]!r}")
                driver.find_element(By.ID, "wczytaj-nowa").click()
                wait_for("the new version to load", lambda: not driver.execute_script(said))
            waiting(driver)
            offset = driver.execute_script(
                "return getComputedStyle(document.querySelector('footer')).outlineOffset;")
            if offset != "7px":
                failures.append("after the update the page has the old stylesheet")
            shown = driver.find_element(By.TAG_NAME, "footer").text
            if version and shown != f"rzymskie_cyfry {version}":
                failures.append(f"after the update the footer reads {shown!r}")
    return failures


def worker_new_version_old_files(program):
    """A new version over files whose Last-Modified is 10 days old, which
    the browser's HTTP cache would take as fresh."""
    return updated(program, 10 * DAY, "9.9.9")


def worker_changed_file(program):
    """A file changed under the same version."""
    return updated(program, 0, None)


def page_url(program):
    return pathlib.Path(program).resolve().with_name("index.html").as_uri()


TESTS = {"typed": typed, "page": page, "missing_program": missing_program,
         "broken_page": broken_page, "clean": clean,
         "batch": batch, "memory": memory, "echo": echo, "stop": stop, "reflexes": reflexes,
         "scrollback": scrollback, "place": place, "print": print_media, "history": history,
         "small_screen": small_screen, "no_script": no_script, "copy": copy, "offline": offline,
         "worker_cut_then_repaired": worker_cut_then_repaired,
         "worker_new_version_old_files": worker_new_version_old_files,
         "worker_changed_file": worker_changed_file}


def in_engine(engine, test):
    """The test run in engine; skipped (status 77) where it cannot be."""
    def run(args):
        global ENGINE
        ENGINE = engine
        try:
            return test(*args)
        except Unsupported as reason:
            driver.skip(f"in {engine}: {reason}")
    return run


def main():
    return driver.main({f"{engine}.{name}": in_engine(engine, test)
                        for engine in ENGINES for name, test in TESTS.items()}, "PROGRAM.js")


if __name__ == "__main__":
    sys.exit(main())
