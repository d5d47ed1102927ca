#!/usr/bin/env python3
"""A pasted batch in the web page: the time from the paste of COUNT requests
(pasted into the input line, as a person pastes them) to the program waiting
again with all their answers written, the renderer's peak memory (VmHWM)
beside an idle page's in the same round, the length of the screen's text,
and the time of one line typed after the batch; then, with --repeat, the
renderer's resident memory (VmRSS) after the first and after the last of
REPEAT pastes of REPEAT_COUNT requests in one page. Each PROGRAM.js (a page's
program, with the page beside it, opened from disk) gets a fresh headless
Chromium for every run, with no listener of a test's; the programs take
turns, ROUNDS rounds, and the medians are printed.

    bench/web_batch.py [--rounds ROUNDS] [--counts 10000,100000] [--repeat N [--repeat-count C]]
                       PROGRAM.js...
"""
import argparse
import pathlib
import statistics
import sys
import time


sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
from browser import opened_page  # noqa: E402

# Pastes arguments[1] requests, arguments[0] over and over, into the input
# line and, once the program waits again, sets window.batchMs. The text is
# made in the page, as a person's clipboard holds it, since a large argument
# of the driver's would weigh in the renderer's memory itself. A page
# without the cheap czeka() runs the whole batch inside the paste, so one
# stan() afterwards costs nothing in the figure.
PASTE = """
const line = document.getElementById('odpowiedz');
const data = new DataTransfer();
const unit = arguments[0].join('\\n') + '\\n';
const whole = Math.floor(arguments[1] / arguments[0].length);
data.setData('text/plain', unit.repeat(whole) +
                           arguments[0].slice(0, arguments[1] % arguments[0].length).map((r) => r + '\\n').join(''));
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


REQUESTS = ["2 1994", "1 MCMXCIV", "2 5000", "1 IIII"]


def renderer_kib(driver, field="VmHWM"):
    """The largest of a figure (VmHWM, the peak resident size, or VmRSS)
    among the browser's renderers."""
    sizes = [0]
    for status in pathlib.Path("/proc").glob("[0-9]*/status"):
        try:
            cmdline = (status.parent / "cmdline").read_bytes()
            if b"--type=renderer" not in cmdline or driver.profile.encode() not in cmdline:
                continue
            for line in status.read_text().splitlines():
                if line.startswith(field + ":"):
                    sizes.append(int(line.split()[1]))
        except OSError:
            pass
    return max(sizes)


def wait_for(driver, expression, limit):
    deadline = time.monotonic() + limit
    while time.monotonic() < deadline:
        got = driver.execute_script(f"return ({expression}) ?? null;")
        if got is not None:
            return got
        time.sleep(0.01)
    raise SystemExit(f"web_batch.py: no {expression} within {limit} s")


def page_of(program):
    return pathlib.Path(program).resolve().with_name("index.html").as_uri()


def one_run(program, count):
    with opened_page(page_of(program), record=False) as driver:
        # A page that runs the batch inside the paste holds the script that
        # long.
        driver.set_script_timeout(600)
        wait_for(driver, "window.rzymskieCyfry.stan().czeka || null", 30)
        driver.execute_script(PASTE, REQUESTS, count)
        batch_ms = wait_for(driver, "window.batchMs", 600)
        driver.execute_script(TYPE)
        line_ms = wait_for(driver, "window.lineMs", 60)
        screen = driver.execute_script(
            "return document.getElementById('ekran').textContent.length;")
        return {"batch": batch_ms, "line": line_ms, "screen": screen,
                "memory": renderer_kib(driver) / 1024}


def idle(program):
    """The renderer's peak of the page waiting at its first menu."""
    with opened_page(page_of(program), record=False) as driver:
        wait_for(driver, "window.rzymskieCyfry.stan().czeka || null", 30)
        time.sleep(1)
        return renderer_kib(driver) / 1024


def repeated(program, count, times):
    """The renderer's resident memory after the first and the last of a
    number of pastes into one page."""
    with opened_page(page_of(program), record=False) as driver:
        driver.set_script_timeout(600)
        wait_for(driver, "window.rzymskieCyfry.stan().czeka || null", 30)
        sizes = []
        for _ in range(times):
            driver.execute_script("window.batchMs = undefined;")
            driver.execute_script(PASTE, REQUESTS, count)
            wait_for(driver, "window.batchMs", 600)
            driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
            time.sleep(0.5)
            sizes.append(renderer_kib(driver, "VmRSS") / 1024)
        return sizes[0], sizes[-1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--counts", default="10000,100000")
    parser.add_argument("--repeat", type=int, default=0)
    parser.add_argument("--repeat-count", type=int, default=100000)
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    counts = [int(c) for c in args.counts.split(",")]
    runs = {(p, c): [] for p in args.programs for c in counts}
    idles = {p: [] for p in args.programs}
    for round_ in range(args.rounds):
        order = args.programs[round_ % len(args.programs):] + args.programs[:round_ % len(args.programs)]
        for program in order:
            idles[program].append(idle(program))
        for count in counts:
            for program in order:
                runs[program, count].append(one_run(program, count))
    for program in args.programs:
        print(f"idle page, {program}: renderer peak {statistics.median(idles[program]):.0f} MiB")
    for count in counts:
        for program in args.programs:
            got = runs[program, count]
            median = {k: statistics.median(r[k] for r in got) for k in got[0]}
            print(f"{count} requests, {program}: batch {median['batch']:.0f} ms, "
                  f"line after it {median['line']:.1f} ms, renderer peak "
                  f"{median['memory']:.0f} MiB ({median['memory'] - statistics.median(idles[program]):+.0f} "
                  f"on the idle page), screen {median['screen']:.0f} characters "
                  f"(medians of {len(got)})")
    if args.repeat:
        for program in args.programs:
            first, last = repeated(program, args.repeat_count, args.repeat)
            print(f"{args.repeat} pastes of {args.repeat_count}, {program}: renderer resident "
                  f"{first:.0f} MiB after the first, {last:.0f} MiB after the last "
                  f"({last / first:.2f})")


if __name__ == "__main__":
    main()
