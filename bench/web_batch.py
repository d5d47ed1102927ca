#!/usr/bin/env python3
"""A pasted batch in the web page: the time from the paste of COUNT requests
(pasted into the input line, as a person pastes them) to the program waiting
again with all their answers written, the page's start (from navigation to
the program's first wait), the renderer's peak memory (VmHWM) beside an idle
page's in the same round (Chromium), the length of the screen's text, and
the time of one line typed after the batch. Then, as asked:
  --repeat N: the renderer's resident memory (VmRSS) after the first and
    after the last of N pastes of REPEAT_COUNT requests in one page;
  --long 1,8,32: one pasted line of that many MiB ("1 " and X), to its
    answer;
  --throttle 6: Chromium's CPU slowed that many times, a paste of
    THROTTLE_COUNT requests, Przerwij pressed 500 ms into it: the time from
    then to its note on the screen, and the main thread's longest task.
Each PROGRAM.js (a page's program, with the page beside it, opened from
disk) gets a fresh headless browser of each engine for every run, with no
listener of a test's; the programs take turns, ROUNDS rounds, and the
medians are printed.

    bench/web_batch.py [--engines chromium,firefox,webkit] [--rounds ROUNDS]
                       [--counts 10000,100000] [--repeat N [--repeat-count C]]
                       [--long 1,8,32] [--throttle 6 [--throttle-count C]] PROGRAM.js...
"""
import argparse
import contextlib
import pathlib
import statistics
import sys
import time


sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent.parent / "tests"))
from browser import opened_page, paste_made  # noqa: E402

# The text of arguments[1] requests, arguments[0] over and over, made in
# the page, as a person's clipboard holds it (a large argument of the
# driver's would weigh in the renderer's memory itself).
TEXT = """
const unit = arguments[0].join('\\n') + '\\n';
const whole = Math.floor(arguments[1] / arguments[0].length);
return unit.repeat(whole) +
  arguments[0].slice(0, arguments[1] % arguments[0].length).map((r) => r + '\\n').join('');
"""

# One pasted line of arguments[0] MiB: "1 " and X.
LONG_TEXT = "return '1 ' + 'X'.repeat(arguments[0] * 1048576) + '\\n';"

# Sets window.batchMs once the program waits again after the next paste.
TIMED = """
window.batchMs = undefined;
const api = window.rzymskieCyfry;
document.getElementById('odpowiedz').addEventListener('paste', () => {
  const t0 = performance.now();
  const check = () => { if (api.czeka()) window.batchMs = performance.now() - t0;
                        else setTimeout(check, 1); };
  setTimeout(check, 0);
}, {capture: true, once: true});
"""


def pasted(driver, text, *args):
    driver.execute_script(TIMED)
    paste_made(driver, "odpowiedz", text, *args)


# One line typed and sent after the batch, timed the same way.
TYPE = """
const api = window.rzymskieCyfry;
const line = document.getElementById('odpowiedz');
line.value = '2 7';
const t0 = performance.now();
document.getElementById('wiersz').requestSubmit();
const check = () => { if (api.czeka()) window.lineMs = performance.now() - t0;
                      else setTimeout(check, 1); };
setTimeout(check, 0);
"""

# The time, from the start of navigation, at which the program first waits.
STARTED = """
const done = arguments[arguments.length - 1];
const check = () => { if (window.rzymskieCyfry?.czeka()) done(performance.now());
                      else setTimeout(check, 1); };
check();
"""

# At 500 ms into the paste, as a press of Przerwij: the time from then until
# its note is on the screen (window.stopMs), and the main thread's longest
# task from the paste on (window.longestMs()).
STOP_WATCH = """
window.longTasks = [];
new PerformanceObserver((list) => window.longTasks.push(...list.getEntries()))
  .observe({type: 'longtask'});
window.longestMs = () => Math.max(0, ...window.longTasks.map((t) => t.duration));
document.getElementById('odpowiedz').addEventListener('paste', () => {
  const at = performance.now() + 500;
  setTimeout(() => {
    document.getElementById('przerwij').click();
    const check = () => {
      if (document.getElementById('ekran').textContent.includes('[Przerwano'))
        window.stopMs = performance.now() - at;
      else requestAnimationFrame(check);
    };
    check();
  }, 500);
}, {capture: true, once: true});
"""


REQUESTS = ["2 1994", "1 MCMXCIV", "2 5000", "1 IIII"]


def renderer_kib(driver, field="VmHWM"):
    """The largest of a figure (VmHWM, the peak resident size, or VmRSS)
    among Chromium's renderers; None in another engine."""
    if driver.engine != "chromium":
        return None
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
    return max(sizes) / 1024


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


@contextlib.contextmanager
def started(program, engine):
    """A page of program in engine, waiting at its first menu, and the time
    it took to get there."""
    with opened_page(page_of(program), record=False, engine=engine) as driver:
        # A page that runs a batch inside its paste holds the script that
        # long.
        driver.set_script_timeout(600)
        yield driver, driver.execute_async_script(STARTED)


def one_run(program, engine, count):
    with started(program, engine) as (driver, start_ms):
        pasted(driver, TEXT, REQUESTS, count)
        batch_ms = wait_for(driver, "window.batchMs", 600)
        driver.execute_script(TYPE)
        line_ms = wait_for(driver, "window.lineMs", 60)
        screen = driver.execute_script(
            "return document.getElementById('ekran').textContent.length;")
        return {"batch": batch_ms, "line": line_ms, "screen": screen, "start": start_ms,
                "memory": renderer_kib(driver)}


def long_line(program, engine, mib):
    with started(program, engine) as (driver, _):
        pasted(driver, LONG_TEXT, mib)
        return wait_for(driver, "window.batchMs", 600)


def throttled(program, rate, count):
    with started(program, "chromium") as (driver, _):
        driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": rate})
        driver.execute_script(STOP_WATCH)
        pasted(driver, TEXT, REQUESTS, count)
        stop_ms = wait_for(driver, "window.stopMs", 600)
        wait_for(driver, "window.rzymskieCyfry.czeka() || null", 600)
        return {"stop": stop_ms, "longest": driver.execute_script("return window.longestMs();")}


def idle(program):
    """The renderer's peak of the page waiting at its first menu."""
    with started(program, "chromium") as (driver, _):
        time.sleep(1)
        return renderer_kib(driver)


def repeated(program, count, times):
    """The renderer's resident memory after the first and the last of a
    number of pastes into one page."""
    with started(program, "chromium") as (driver, _):
        sizes = []
        for _ in range(times):
            pasted(driver, TEXT, REQUESTS, count)
            wait_for(driver, "window.batchMs", 600)
            driver.execute_cdp_cmd("HeapProfiler.collectGarbage", {})
            time.sleep(0.5)
            sizes.append(renderer_kib(driver, "VmRSS"))
        return sizes[0], sizes[-1]


def median_of(runs):
    return {k: statistics.median(r[k] for r in runs) if runs[0][k] is not None else None
            for k in runs[0]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--engines", default="chromium")
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--counts", default="10000,100000")
    parser.add_argument("--repeat", type=int, default=0)
    parser.add_argument("--repeat-count", type=int, default=100000)
    parser.add_argument("--long", default="")
    parser.add_argument("--throttle", type=float, default=0)
    parser.add_argument("--throttle-count", type=int, default=100000)
    parser.add_argument("programs", nargs="+")
    args = parser.parse_args()
    engines = args.engines.split(",")
    counts = [int(c) for c in args.counts.split(",") if c]
    longs = [int(m) for m in args.long.split(",") if m]
    runs = {(p, e, c): [] for p in args.programs for e in engines for c in counts}
    lines = {(p, e, m): [] for p in args.programs for e in engines for m in longs}
    stops = {p: [] for p in args.programs}
    idles = {p: [] for p in args.programs}
    for round_ in range(args.rounds):
        order = args.programs[round_ % len(args.programs):] + args.programs[:round_ % len(args.programs)]
        if "chromium" in engines and counts:
            for program in order:
                idles[program].append(idle(program))
        for engine in engines:
            for count in counts:
                for program in order:
                    runs[program, engine, count].append(one_run(program, engine, count))
            for mib in longs:
                for program in order:
                    lines[program, engine, mib].append(long_line(program, engine, mib))
        if args.throttle:
            for program in order:
                stops[program].append(throttled(program, args.throttle, args.throttle_count))
    for program in args.programs:
        if idles[program]:
            print(f"idle page, {program}: renderer peak {statistics.median(idles[program]):.0f} MiB")
    for engine in engines:
        for count in counts:
            for program in args.programs:
                got = runs[program, engine, count]
                median = median_of(got)
                memory = ""
                if median["memory"] is not None:
                    memory = (f", renderer peak {median['memory']:.0f} MiB "
                              f"({median['memory'] - statistics.median(idles[program]):+.0f} "
                              "on the idle page)")
                print(f"{engine}, {count} requests, {program}: batch {median['batch']:.0f} ms, "
                      f"line after it {median['line']:.1f} ms{memory}, screen "
                      f"{median['screen']:.0f} characters, start {median['start']:.0f} ms "
                      f"(medians of {len(got)})")
        for mib in longs:
            for program in args.programs:
                got = lines[program, engine, mib]
                print(f"{engine}, one line of {mib} MiB, {program}: "
                      f"{statistics.median(got):.0f} ms (median of {len(got)})")
    if args.throttle:
        for program in args.programs:
            median = median_of(stops[program])
            print(f"chromium at {args.throttle:g}x slower, {args.throttle_count} requests, "
                  f"{program}: Przerwij's note after {median['stop']:.0f} ms, longest task "
                  f"{median['longest']:.0f} ms (medians of {len(stops[program])})")
    if args.repeat:
        for program in args.programs:
            first, last = repeated(program, args.repeat_count, args.repeat)
            print(f"{args.repeat} pastes of {args.repeat_count}, {program}: renderer resident "
                  f"{first:.0f} MiB after the first, {last:.0f} MiB after the last "
                  f"({last / first:.2f})")


if __name__ == "__main__":
    main()
