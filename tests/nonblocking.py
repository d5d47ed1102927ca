#!/usr/bin/env python3
"""Standard input and output left non-blocking by the parent process: the
program must wait for them, not take "try again" for an error.

  - standard input a non-blocking pipe whose data arrive late, in pieces;
  - standard output a non-blocking pipe read slowly, with more output than
    the pipe holds.

Each must give the complete output, nothing on standard error and status 0.

    nonblocking.py PROGRAM [ARG...]
"""
import os
import subprocess
import sys
import tempfile
import threading
import time

from batch import requests_and_answers
from dialog_texts import MENU, NUMBER_PROMPT, NUMERAL_PROMPT, as_written, result

TIMEOUT = 30


def late_input(program):
    read_end, write_end = os.pipe()
    os.set_blocking(read_end, False)
    proc = subprocess.Popen(program, stdin=read_end, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    os.close(read_end)

    def feed():
        try:
            for piece in (b"2 ", b"1", b"4\n1 X", b"IV\n", b"0\n"):
                time.sleep(0.2)
                os.write(write_end, piece)
        except BrokenPipeError:  # the program has ended early
            pass
        os.close(write_end)

    feeder = threading.Thread(target=feed)
    feeder.start()
    out, err = proc.communicate(timeout=TIMEOUT)
    feeder.join()
    expected = (MENU + NUMBER_PROMPT + result(b"XIV") + MENU + NUMERAL_PROMPT +
                result(b"14") + MENU)
    return check("non-blocking stdin, late data", proc.returncode, out, err, expected)


def slow_reader(program):
    pairs = list(requests_and_answers(5000, 3))
    requests = b"".join(p[0] for p in pairs) + b"0\n"
    expected = MENU + b"".join(p[1] for p in pairs)
    read_end, write_end = os.pipe()
    os.set_blocking(write_end, False)
    with tempfile.TemporaryFile() as stdin:
        stdin.write(requests)
        stdin.seek(0)
        proc = subprocess.Popen(program, stdin=stdin, stdout=write_end,
                                stderr=subprocess.PIPE)
    os.close(write_end)
    out = b""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        time.sleep(0.01)  # slower than the program writes
        chunk = os.read(read_end, 16384)
        if not chunk:
            break
        out += chunk
    os.close(read_end)
    err = proc.stderr.read()
    proc.stderr.close()
    return check("non-blocking stdout, slow reader", proc.wait(timeout=TIMEOUT),
                 out, err, expected)


def check(name, status, out, err, expected):
    expected = as_written(expected)
    failures = []
    if status != 0:
        failures.append(f"{name}: exit status {status}, expected 0")
    if err:
        failures.append(f"{name}: unexpected stderr {err!r}")
    if out != expected:
        same = os.path.commonprefix([out, expected])
        failures.append(f"{name}: {len(out)} bytes of output, {len(expected)} expected;"
                        f" they differ from byte {len(same)} on")
    return failures


def main():
    program = sys.argv[1:]
    failures = late_input(program) + slow_reader(program)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
