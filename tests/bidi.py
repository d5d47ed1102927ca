"""A small WebDriver BiDi client for Firefox, which Debian ships without
geckodriver: Firefox's own remote agent (--remote-debugging-port) spoken to
over python3-websockets, behind the part of Selenium's WebDriver interface
that the page's tests and benchmarks use (execute_script, find_element,
send_keys, click, refresh...), so that they run unchanged.

    with Firefox(width, height, preload) as driver: driver.get(url) ...
"""
import asyncio
import itertools
import json
import os
import pathlib
import shutil
import socket
import subprocess
import tempfile
import threading
import time

import websockets

# Selenium's key codes are WebDriver's, which BiDi takes as they are; these
# are held down until the end of a send_keys, as Selenium holds them.
MODIFIERS = {"\ue008", "\ue009", "\ue00a", "\ue03d"}


def plain(value):
    """A BiDi remote value as the Python value Selenium would give."""
    kind = value.get("type")
    if kind in ("undefined", "null"):
        return None
    if kind in ("string", "boolean"):
        return value["value"]
    if kind == "number":
        number = value["value"]
        if isinstance(number, str):  # NaN, -0, Infinity
            return float(number.replace("-0", "0"))
        return number
    if kind in ("array", "set", "nodelist", "htmlcollection"):
        return [plain(item) for item in value.get("value", [])]
    if kind in ("object", "map"):
        return {key if isinstance(key, str) else plain(key): plain(item)
                for key, item in value.get("value", [])}
    if kind == "node":
        return value
    return value.get("value")


def remote(value):
    """A Python value (or an Element) as a BiDi local value."""
    if isinstance(value, Element):
        return {"sharedId": value.shared_id}
    if value is None:
        return {"type": "null"}
    if isinstance(value, bool):
        return {"type": "boolean", "value": value}
    if isinstance(value, (int, float)):
        return {"type": "number", "value": value}
    if isinstance(value, str):
        return {"type": "string", "value": value}
    if isinstance(value, (list, tuple)):
        return {"type": "array", "value": [remote(item) for item in value]}
    return {"type": "object", "value": [[key, remote(item)] for key, item in value.items()]}


class Element:
    """A node of the page, as Selenium's WebElement offers it."""

    def __init__(self, driver, shared_id):
        self.driver = driver
        self.shared_id = shared_id

    def _call(self, function, *args):
        return self.driver.execute_script(f"return ({function})(...arguments);", self, *args)

    @property
    def text(self):
        return self._call("(e) => (e.checkVisibility() ? e.innerText : '')")

    def get_attribute(self, name):
        return self._call(
            "(e, n) => n in e && typeof e[n] !== 'object' && typeof e[n] !== 'function'"
            " ? (typeof e[n] === 'boolean' ? (e[n] ? 'true' : null) : String(e[n]))"
            " : e.getAttribute(n)", name)

    def get_dom_attribute(self, name):
        return self._call("(e, n) => e.getAttribute(n)", name)

    def clear(self):
        self._call("(e) => { e.value = ''; e.dispatchEvent(new Event('input', {bubbles: true})); }")

    def is_enabled(self):
        return self._call("(e) => !e.disabled")

    def is_displayed(self):
        return self._call("(e) => e.checkVisibility()")

    def click(self):
        self._call("(e) => e.scrollIntoView({block: 'nearest'})")
        self.driver.perform([{"type": "pointer", "id": "mouse", "actions": [
            {"type": "pointerMove", "x": 0, "y": 0,
             "origin": {"type": "element", "element": {"sharedId": self.shared_id}}},
            {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]}])

    def send_keys(self, *keys):
        # Headless Firefox does no key's default action on a button (its
        # window never has the focus): there Space or Enter is the click
        # that the key would make.
        if "".join(keys) in ("\ue00d", " ", "\ue007", "\ue006") and self._call(
                "(e) => { if (e.tagName !== 'BUTTON') return false; e.focus(); e.click();"
                " return true; }"):
            return
        self._call("(e) => { if (document.activeElement !== e) e.focus(); }")
        self.driver.type_keys("".join(keys))


class SwitchTo:
    def __init__(self, driver):
        self.driver = driver

    @property
    def active_element(self):
        return self.driver.execute_script("return document.activeElement;")


class Firefox:
    """Firefox ESR, headless, with a profile of its own that goes with it,
    its viewport width x height, and preload (a script) run before any of
    each page's own."""

    def __init__(self, width, height, preload=None, dark=False):
        self.script_timeout = 120
        self.profile = tempfile.mkdtemp(prefix="rzymskie_cyfry_firefox.")
        # No network of its own: no updates, reports, or first-run pages.
        prefs = {"app.update.auto": False, "app.update.enabled": False,
                 "browser.shell.checkDefaultBrowser": False,
                 "datareporting.policy.dataSubmissionEnabled": False,
                 "toolkit.telemetry.enabled": False, "browser.startup.page": 0,
                 "network.captive-portal-service.enabled": False,
                 "browser.safebrowsing.update.enabled": False,
                 "extensions.update.enabled": False, "browser.aboutwelcome.enabled": False}
        if dark:
            prefs["layout.css.prefers-color-scheme.content-override"] = 0
        pathlib.Path(self.profile, "user.js").write_text(
            "".join(f"user_pref({json.dumps(k)}, {json.dumps(v)});\n" for k, v in prefs.items()))
        with socket.socket() as probe:
            probe.bind(("127.0.0.1", 0))
            port = probe.getsockname()[1]
        binary = (os.environ.get("RZYMSKIE_CYFRY_FIREFOX") or shutil.which("firefox-esr")
                  or shutil.which("firefox"))
        self.process = subprocess.Popen(
            [binary, "--headless", "--no-remote", "--profile", self.profile,
             f"--remote-debugging-port={port}", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.loop = asyncio.new_event_loop()
        threading.Thread(target=self.loop.run_forever, daemon=True).start()
        self.ids = itertools.count(1)
        self.waiting = {}
        self.console = []
        self.requests = []
        self.socket = self._run(self._connect(port))
        self.command("session.new", {"capabilities": {}})
        self.command("session.subscribe",
                     {"events": ["log.entryAdded", "network.beforeRequestSent"]})
        self.context = self.command("browsingContext.getTree", {})["contexts"][0]["context"]
        self.command("browsingContext.setViewport",
                     {"context": self.context, "viewport": {"width": width, "height": height}})
        if preload:
            self.command("script.addPreloadScript",
                         {"functionDeclaration": f"() => {{ {preload} }}"})
        self.switch_to = SwitchTo(self)

    def _run(self, coroutine):
        return asyncio.run_coroutine_threadsafe(coroutine, self.loop).result(self.script_timeout)

    def set_script_timeout(self, seconds):
        """How long a command may take, as WebDriver's script timeout."""
        self.script_timeout = seconds

    async def _connect(self, port):
        deadline = time.monotonic() + 60
        while True:
            try:
                connection = await websockets.connect(f"ws://127.0.0.1:{port}/session",
                                                      max_size=None, ping_interval=None)
                break
            except OSError:
                if time.monotonic() > deadline or self.process.poll() is not None:
                    raise RuntimeError("Firefox's remote agent did not answer")
                await asyncio.sleep(0.1)
        self.loop.create_task(self._listen(connection))
        return connection

    async def _listen(self, connection):
        try:
            await self._each(connection)
        except websockets.ConnectionClosed:
            pass  # Firefox has gone, at quit or of its own

    async def _each(self, connection):
        async for text in connection:
            message = json.loads(text)
            if "id" in message and message["id"] in self.waiting:
                self.waiting.pop(message["id"]).set_result(message)
            elif message.get("method") == "network.beforeRequestSent":
                self.requests.append(message["params"]["request"]["url"])
            elif message.get("method") == "log.entryAdded":
                entry = message["params"]
                self.console.append({"level": entry.get("level", ""), "message": entry.get("text", "")})

    async def _command(self, method, params):
        number = next(self.ids)
        answer = self.loop.create_future()
        self.waiting[number] = answer
        await self.socket.send(json.dumps({"id": number, "method": method, "params": params}))
        return await answer

    def command(self, method, params):
        message = self._run(self._command(method, params))
        if message.get("type") == "error":
            raise RuntimeError(f"{method}: {message.get('error')}: {message.get('message')}")
        return message["result"]

    def _value(self, result):
        if result.get("type") == "exception":
            details = result["exceptionDetails"]
            raise RuntimeError(f"javascript error: {details.get('text')}")
        value = result["result"]
        if value.get("type") == "node":
            return Element(self, value["sharedId"])
        if value.get("type") in ("array", "nodelist", "htmlcollection") and any(
                item.get("type") == "node" for item in value.get("value", [])):
            return [Element(self, item["sharedId"]) for item in value["value"]]
        return plain(value)

    def execute_script(self, script, *args):
        return self._value(self.command("script.callFunction", {
            "functionDeclaration": f"function() {{ {script} }}",
            "arguments": [remote(a) for a in args], "awaitPromise": True,
            "target": {"context": self.context}, "userActivation": True,
            "serializationOptions": {"maxObjectDepth": 8, "maxDomDepth": 0}}))

    def execute_async_script(self, script, *args):
        return self._value(self.command("script.callFunction", {
            "functionDeclaration": "function() { const a = [...arguments]; return new Promise("
                                   f"(done) => (function() {{ {script} }}).apply(this, [...a, done])); }}",
            "arguments": [remote(a) for a in args], "awaitPromise": True,
            "target": {"context": self.context},
            "serializationOptions": {"maxObjectDepth": 8, "maxDomDepth": 0}}))

    def get(self, url):
        self.command("browsingContext.navigate",
                     {"context": self.context, "url": url, "wait": "complete"})
        # The window focused, as a user's is: a key's default action (a
        # button pressed by Space) needs it.
        self.command("browsingContext.activate", {"context": self.context})

    def refresh(self):
        self.command("browsingContext.reload", {"context": self.context, "wait": "complete"})

    def find_element(self, by, value):
        found = self.find_elements(by, value)
        if not found:
            raise RuntimeError(f"no element {by} {value!r}")
        return found[0]

    def find_elements(self, by, value):
        locator = {"id": f"#{value}", "tag name": value, "css selector": value}[by]
        found = self.execute_script("return [...document.querySelectorAll(arguments[0])];", locator)
        return found if isinstance(found, list) else []

    def perform(self, actions):
        self.command("input.performActions", {"context": self.context, "actions": actions})
        self.command("input.releaseActions", {"context": self.context})

    def type_keys(self, keys):
        actions, held = [], []
        for key in keys:
            actions.append({"type": "keyDown", "value": key})
            if key in MODIFIERS:
                held.append(key)
            else:
                actions.append({"type": "keyUp", "value": key})
        actions += [{"type": "keyUp", "value": key} for key in reversed(held)]
        self.perform([{"type": "key", "id": "keyboard", "actions": actions}])

    def wheel(self, element, pixels):
        self.perform([{"type": "wheel", "id": "wheel", "actions": [
            {"type": "scroll", "x": 0, "y": 0, "deltaX": 0, "deltaY": pixels,
             "origin": {"type": "element", "element": {"sharedId": element.shared_id}}}]}])

    def quit(self):
        try:
            self.command("session.end", {})
        except Exception:  # noqa: BLE001 - it may be gone already
            pass
        self.process.terminate()
        try:
            self.process.wait(10)
        except subprocess.TimeoutExpired:
            self.process.kill()
        self.loop.call_soon_threadsafe(self.loop.stop)
        shutil.rmtree(self.profile, ignore_errors=True)
