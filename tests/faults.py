#!/usr/bin/env python3
"""The real program, as built and shipped, with the fault library
(tests/faults.cpp) preloaded: the rows of the table of sessions tagged
"faults" under every
delivery plan of plans.py, where retried faults must change nothing (the
same output, status 0, nothing on standard error); a short session failing
for good at each of its calls in turn, where the program must end with
status 1 and the one line that says why; the same when only the close of
standard output fails, as NFS reports a lost write; and a million requests
in short, interrupted pieces.

    faults.py --list                   the names of the tests, one a line
    faults.py NAME LIBRARY PROGRAM [ARG...]

Under an emulator (RZYMSKIE_CYFRY_EMULATED=1) the library and its settings
reach the emulated program through qemu-user's QEMU_SET_ENV.
"""
import errno
import os
import subprocess
import sys
import tempfile

from batch import requests_and_answers
from dialog_texts import FAILED_READ, LOST_OUTPUT, MENU, NUMBER_PROMPT
from dialogue import numeral_for
import driver
from plans import LASTING, PLANS, code, encode
import sessions

# Pieces of a few hundred bytes, interrupted and waited for, so that 165 MB
# of output stays quick.
MILLION_PLAN = ["up_to 512", "eintr", "up_to 4096", "eagain", "whole", "eagain_poll_eintr"]


def faulty(library, report, steps, fail_at="", close_fails=0):
    """The environment that preloads the library with that plan, and with
    the close of standard output failing with errno close_fails, if any."""
    settings = {"LD_PRELOAD": library, "RZYMSKIE_CYFRY_PLAN": encode(steps).hex(),
                "RZYMSKIE_CYFRY_FAIL_AT": fail_at, "RZYMSKIE_CYFRY_FAULT_REPORT": report,
                "RZYMSKIE_CYFRY_CLOSE_FAILS": str(close_fails)}
    if os.environ.get("RZYMSKIE_CYFRY_EMULATED"):
        return dict(os.environ, QEMU_SET_ENV=",".join(f"{k}={v}" for k, v in settings.items()))
    return dict(os.environ, **settings)


def read_report(report):
    """(calls, calls the plan changed) of the last run, and forgets it."""
    try:
        with open(report) as lines:
            calls, changed = (int(n) for n in lines.read().split()[-2:])
    except (OSError, ValueError):
        calls, changed = 0, 0
    if os.path.exists(report):
        os.remove(report)
    return calls, changed


def under_plan(plan_name, library, program, report):
    failures = []
    for row in sessions.tagged("faults"):
        os.environ.update(faulty(library, report, PLANS[plan_name]))
        failures += [f"under {plan_name}: {f}" for f in sessions.run(row, program)]
        _, changed = read_report(report)
        if PLANS[plan_name] and changed == 0:
            failures.append(f"{row[0]} under {plan_name}: the library changed no call")
    return failures


def fails_at_each_call(library, program, report):
    """A short session, one byte a call, failing for good at call k for every
    k: status 1, one of the two error lines, and the output a start of the
    session's; or, where a read finds the end of input there, status 0 and
    the session up to it."""
    failures = []
    stdin = b"2 14 0"
    expected = MENU + numeral_for(b"XIV")
    # After a failed read, the dialogue of the bytes read before it: "", "2",
    # "2 1", "2 14" and so on.
    read_before = [MENU, MENU + NUMBER_PROMPT, MENU + numeral_for(b"I"), expected]
    env = faulty(library, report, ["up_to 1"])
    subprocess.run(program, input=stdin, capture_output=True, env=env, timeout=60, check=True)
    calls, _ = read_report(report)
    for k in range(1, calls + 1):
        for lasting in LASTING:
            env = faulty(library, report, ["up_to 1"], f"{k}:{code(lasting)}")
            done = subprocess.run(program, input=stdin, capture_output=True, env=env, timeout=60)
            read_report(report)
            one_line = done.stderr.count(b"\n") == 1 and done.stderr.endswith(b"\n")
            lost = done.stderr.startswith(LOST_OUTPUT) and expected.startswith(done.stdout)
            failed_read = done.stderr.startswith(FAILED_READ) and done.stdout in read_before
            # A read that finds the end of input early ends the session there.
            ended = (lasting == "takes_nothing" and done.returncode == 0 and not done.stderr
                     and done.stdout in read_before)
            if not ended and (done.returncode != 1 or not one_line or not (lost or failed_read)):
                failures.append(f"call {k} {lasting}: status {done.returncode}, stderr "
                                f"{done.stderr!r}, stdout {done.stdout[-80:]!r}")
    if calls < 100:
        failures.append(f"a session of one byte a call made only {calls} calls")
    return failures


def close_fails(library, program, report):
    """A whole session written, then the close of standard output fails."""
    session = MENU + numeral_for(b"XIV")
    line = LOST_OUTPUT + os.strerror(errno.EIO).encode() + b"\n"
    done = subprocess.run(program, input=b"2 14 0", capture_output=True, timeout=60,
                          env=faulty(library, report, [], close_fails=errno.EIO))
    if (done.returncode, done.stdout, done.stderr) != (1, session, line) or \
            read_report(report)[1] != 1:
        return [f"the close fails with EIO: status {done.returncode}, stderr {done.stderr!r},"
                f" stdout {done.stdout!r}; expected status 1 and {line!r}"]
    return []


def million(library, program, report):
    pairs = list(requests_and_answers(1000000, 1))
    with tempfile.TemporaryFile() as stdin:
        stdin.write(b"".join(p[0] for p in pairs) + b"0\n")
        stdin.seek(0)
        done = subprocess.run(program, stdin=stdin, capture_output=True,
                              env=faulty(library, report, MILLION_PLAN), timeout=600)
    failures = []
    if done.returncode != 0 or done.stderr or done.stdout != MENU + b"".join(p[1] for p in pairs):
        failures.append(f"a million requests: status {done.returncode}, stderr {done.stderr!r}")
    if read_report(report)[1] == 0:
        failures.append("a million requests: the library changed no call")
    return failures


TESTS = {**{name: (lambda n: lambda *a: under_plan(n, *a))(name) for name in PLANS},
         "fails_at_each_call": fails_at_each_call, "close_fails": close_fails,
         "million_requests": million}


def in_folder(test):
    """The test run with LIBRARY PROGRAM [ARG...], its report in a folder of
    its own."""
    def run(args):
        with tempfile.TemporaryDirectory() as folder:
            return test(args[0], args[1:], os.path.join(folder, "report"))
    return run


def main():
    return driver.main({name: in_folder(test) for name, test in TESTS.items()},
                       "LIBRARY PROGRAM [ARG...]")


if __name__ == "__main__":
    sys.exit(main())
