#!/usr/bin/env python3
"""Standard input and output left non-blocking by the parent process: the
program must wait for them, not take "try again" for an error.

  - standard input a non-blocking pipe whose data arrive late, in pieces;
  - standard output a non-blocking pipe read slowly, with more output than
    the pipe holds.

  - standard input a non-blocking pipe whose writer closes after "2 14",
    with no item after it: the number ends at the end of input;
  - and, for both kinds of waiting, the program's CPU time over a wait of
    WAIT seconds: a wait that spins instead of sleeping in poll fails;
  - on Linux, the pipe on standard output enlarged to 1 MiB by the program
    (it writes blocks of 256 KiB there).

Each must give the complete output, nothing on standard error and status 0.

    nonblocking.py PROGRAM [ARG...]
"""
import fcntl
import os
import subprocess
import sys
import tempfile
import threading
import time

from batch import requests_and_answers
from dialog_texts import MENU, NUMBER_PROMPT, NUMERAL_PROMPT, WINDOWS, as_written, result

TIMEOUT = 30
WAIT = 2.0  # seconds the program is kept waiting
# At most this share of a wait may be spent on the CPU (start-up included,
# under a sanitizer or an emulator too).
CPU_SHARE = 0.25


def finish(proc):
    """Waits for proc; its exit status and the CPU seconds it used."""
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode, usage.ru_utime + usage.ru_stime


def cpu_bounded(name, seconds):
    if WINDOWS:
        return []  # Windows' standard streams are never non-blocking.
    if seconds > CPU_SHARE * WAIT:
        return [f"{name}: {seconds:.2f} s of CPU over a wait of {WAIT} s: it spins"]
    return []


def fed_late(program, pieces, pause):
    """Runs the program on a non-blocking pipe that gets each piece after
    `pause` seconds, then closes; its status, output, errors and CPU time."""
    read_end, write_end = os.pipe()
    os.set_blocking(read_end, False)
    proc = subprocess.Popen(program, stdin=read_end, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    os.close(read_end)

    def feed():
        try:
            for piece in pieces:
                time.sleep(pause)
                os.write(write_end, piece)
            time.sleep(pause)
        except BrokenPipeError:  # the program has ended early
            pass
        os.close(write_end)

    feeder = threading.Thread(target=feed)
    feeder.start()
    out = proc.stdout.read()
    err = proc.stderr.read()
    feeder.join()
    return (*finish(proc), out, err)


def late_input(program):
    status, _, out, err = fed_late(program, (b"2 ", b"1", b"4\n1 X", b"IV\n", b"0\n"), 0.2)
    expected = (MENU + NUMBER_PROMPT + result(b"XIV") + MENU + NUMERAL_PROMPT +
                result(b"14") + MENU)
    return check("non-blocking stdin, late data", status, out, err, expected)


def input_ends_after_number(program):
    status, cpu, out, err = fed_late(program, (b"2 14",), WAIT / 2)
    name = "non-blocking stdin, closed after 2 14"
    expected = MENU + NUMBER_PROMPT + result(b"XIV") + MENU
    return check(name, status, out, err, expected) + cpu_bounded(name, cpu)


def slow_reader(program, first_wait=0.0):
    # More than the pipe holds, also once the program has enlarged it.
    pairs = list(requests_and_answers(20000, 3))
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
    time.sleep(first_wait)  # the program waits with the pipe full
    out = b""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        time.sleep(0.01)  # slower than the program writes
        chunk = os.read(read_end, 65536)
        if not chunk:
            break
        out += chunk
    size = pipe_size(read_end)
    os.close(read_end)
    err = proc.stderr.read()
    proc.stderr.close()
    status, cpu = finish(proc)
    name = f"non-blocking stdout, slow reader after {first_wait} s"
    failures = check(name, status, out, err, expected)
    if size is not None and size < 1 << 20:
        failures.append(f"{name}: the pipe holds {size} bytes, not enlarged to 1 MiB")
    return failures + (cpu_bounded(name, cpu) if first_wait else [])


def pipe_size(fd):
    """The capacity of a pipe, where the system tells it (Linux) and lets
    the program have 1 MiB (root, or pipe-max-size)."""
    if WINDOWS or not hasattr(fcntl, "F_GETPIPE_SZ"):
        return None
    with open("/proc/sys/fs/pipe-max-size") as limit:
        if os.geteuid() != 0 and int(limit.read()) < 1 << 20:
            return None
    return fcntl.fcntl(fd, fcntl.F_GETPIPE_SZ)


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
    failures = (late_input(program) + slow_reader(program) + slow_reader(program, WAIT) +
                input_ends_after_number(program))
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
