#!/usr/bin/env python3
"""A pasted batch in the web page: the time from the paste of COUNT requests
(pasted into the input line, as a person pastes them) to the program waiting
again with all their answers written, the renderer's peak memory, the length
of the screen's text, and the time of one line typed after the batch. Each
PROGRAM.js (a page's program, with the page beside it, opened from disk) gets
a fresh headless Chromium for every run; the programs take turns, ROUNDS
rounds, and the medians are printed.

    bench/web_batch.py [--rounds ROUNDS] [--counts 10000,100000] PROGRAM.js...
"""
import argparse
import pathlib
import statistics
import sys
import time


sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
from browser import opened_page  # noqa: E402

# Pastes arguments[0] into the input line and, once the program waits again,
# sets window.batchMs. A page without the cheap czeka() runs the whole batch
# inside the paste, so one stan() afterwards costs nothing in the figure.
PASTE = """
const line = document.getElementById('odpowiedz');
const data = new DataTransfer();
data.setData('text/plain', arguments[0]);
const api = window.rzymskieCyfry;
const waits = () => (api.czeka ? api.czeka() : api.stan().czeka);
const t0 = performance.now();
line.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true,
                                                cancelable: true}));
const check = () => { if (waits()) window.batchMs = performance.now() - t0;
                      else setTimeout(check, 1); };
check();
"""

# One line typed and sent after the batch, timed the same way.
TYPE = """
const api = window.rzymskieCyfry;
const waits = () => (api.czeka ? api.czeka() : api.stan().czeka);
const line = document.getElementById('odpowiedz');
line.value = '2 7';
const t0 = performance.now();
document.getElementById('wiersz').requestSubmit();
const check = () => { if (waits()) window.lineMs = performance.now() - t0;
                      else setTimeout(check, 1); };
setTimeout(check, 0);
"""


def batch(count):
    requests = ("2 1994", "1 MCMXCIV", "2 5000", "1 IIII")
    return "".join(requests[i % len(requests)] + "\n" for i in range(count))


def renderer_peak_kib(driver):
    """The largest peak resident size (VmHWM) of the browser's renderers."""
    peaks = [0]
    for status in pathlib.Path("/proc").glob("[0-9]*/status"):
        try:
            cmdline = (status.parent / "cmdline").read_bytes()
            if b"--type=renderer" not in cmdline or driver.profile.encode() not in cmdline:
                continue
            for line in status.read_text().splitlines():
                if line.startswith("VmHWM:"):
                    peaks.append(int(line.split()[1]))
        except OSError:
            pass
    return max(peaks)


def wait_for(driver, expression, limit):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        got = driver.execute_script(f"return ({expression}) ?? null;")
        if got is not None:
            return got
        time.sleep(0.01)
    raise SystemExit(f"web_batch.py: no {expression} within {limit} s")


def one_run(program, count):
    page = pathlib.Path(program).resolve().with_name("index.html").as_uri()
    with opened_page(page) as driver:
        # A page that runs the batch inside the paste holds the script that
        # long.
        driver.set_script_timeout(600)
        wait_for(driver, "window.rzymskieCyfry.stan().czeka || null", 30)
        driver.execute_script(PASTE, batch(count))
        batch_ms = wait_for(driver, "window.batchMs", 600)
        driver.execute_script(TYPE)
        line_ms = wait_for(driver, "window.lineMs", 60)
        screen = driver.execute_script(
            "return document.getElementById('ekran').textContent.length;")
        return {"batch": batch_ms, "line": line_ms, "screen": screen,
                "memory": renderer_peak_kib(driver) / 1024}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--counts", default="10000,100000")
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    counts = [int(c) for c in args.counts.split(",")]
    runs = {(p, c): [] for p in args.programs for c in counts}
    for round_ in range(args.rounds):
        order = args.programs[round_ % len(args.programs):] + args.programs[:round_ % len(args.programs)]
        for count in counts:
            for program in order:
                runs[program, count].append(one_run(program, count))
    for count in counts:
        for program in args.programs:
            got = runs[program, count]
            median = {k: statistics.median(r[k] for r in got) for k in got[0]}
            print(f"{count} requests, {program}: batch {median['batch']:.0f} ms, "
                  f"line after it {median['line']:.1f} ms, renderer peak "
                  f"{median['memory']:.0f} MiB, screen {median['screen']:.0f} characters "
                  f"(medians of {len(got)})")


if __name__ == "__main__":
    main()
