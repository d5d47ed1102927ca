#!/usr/bin/env python3
"""Types one answer at a time, as a person would, and reads the screen between
answers: once through a pseudo-terminal and once through pipes.

Before each answer the whole reply to the previous one must already be there
(the program may not hold output back while it waits), and nothing more may
follow it. End of input at the menu (Ctrl-D on the terminal, a closed pipe)
must end the program with status 0.

    terminal.py --list
    terminal.py NAME PROGRAM [ARG...]   through_terminal, ends_twice or
                                        through_pipes, each on its own
"""
import os
import select
import subprocess
import sys
import termios
import time

import driver
from dialog_texts import (COMPLAINT, MENU, NUMBER_PROMPT, NUMERAL_PROMPT, OUT_OF_RANGE, WINDOWS,
                          as_written, result)


# (answer typed, the whole reply expected before the next answer)
SESSION = [
    (b"1\n", NUMERAL_PROMPT),
    (b"XIV\n", result(b"14") + MENU),
    (b"2\n", NUMBER_PROMPT),
    (b"1994\n", result(b"MCMXCIV") + MENU),
    (b"2 5000\n", NUMBER_PROMPT + result(OUT_OF_RANGE) + MENU),
    (b"1 IIII\n", NUMERAL_PROMPT + COMPLAINT + MENU),
    (b"\n", b""),
    (b"   \t\n", b""),
    (b"3\n", MENU),
    (b"abc\n", MENU),
    (b"2\n", NUMBER_PROMPT),
    (b"abc\n", COMPLAINT + MENU),
    (b"1XIV 2\n", NUMERAL_PROMPT + result(b"14") + MENU + NUMBER_PROMPT),
    (b"7\n", result(b"VII") + MENU),
]

TIMEOUT = 10.0  # for a reply that is due; generous for slow, sanitized builds
QUIET = 0.3     # how long nothing more may arrive after a complete reply,
                # where the system does not tell that the program waits

# The number of read(2) on the machine that runs the program (and its
# emulator, which reads for it).
READ = {"x86_64": 0, "aarch64": 63}.get(os.uname().machine)


def reads_input(pid):
    """True while a thread of pid waits in a read of its standard input,
    False while none does, None where /proc does not tell."""
    try:
        threads = os.listdir(f"/proc/{pid}/task")
    except OSError:
        return None
    seen = False
    for thread in threads:
        try:
            with open(f"/proc/{pid}/task/{thread}/syscall") as call:
                fields = call.read().split()
        except OSError:
            continue
        seen = True
        if READ is not None and fields[:2] == [str(READ), "0x0"]:
            return True
    return False if seen and READ is not None else None


def waiting(pid):
    """Returns once the program waits for its next answer: at once where the
    system tells, else after QUIET."""
    deadline = time.monotonic() + QUIET
    while time.monotonic() < deadline:
        told = reads_input(pid)
        if told is None:
            break
        if told:
            return 0.0
        time.sleep(0.002)
    return max(0.0, deadline - time.monotonic())


def read_reply(fd, expected, pid):
    """Reads until `expected` has arrived, then checks that nothing follows
    once the program waits for the next answer."""
    got = b""
    deadline = time.monotonic() + TIMEOUT
    while len(got) < len(expected):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            break
        chunk = os.read(fd, 65536)
        if not chunk:
            break
        got += chunk
    if got == expected and select.select([fd], [], [], waiting(pid))[0]:
        try:
            got += os.read(fd, 65536)
        except OSError:  # a pseudo-terminal whose program has gone
            pass
    return got


def converse(name, send, out_fd, finish, proc):
    failures = []
    got = read_reply(out_fd, as_written(MENU), proc.pid)
    if got != as_written(MENU):
        failures.append(f"{name}: before any answer, expected the menu, got {got!r}")
    for answer, reply in SESSION:
        expected = as_written(reply)
        if failures:
            break
        send(answer)
        got = read_reply(out_fd, expected, proc.pid)
        if got != expected:
            failures.append(f"{name}: after {answer!r} expected {expected!r}, got {got!r}")
    finish()
    try:
        status = proc.wait(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        failures.append(f"{name}: the program did not end at end of input")
        return failures
    if status != 0:
        failures.append(f"{name}: exit status {status} at end of input, expected 0")
    err = proc.stderr.read()
    if err:
        failures.append(f"{name}: unexpected stderr {err!r}")
    return failures


def on_terminal(program):
    """The program started on a new pseudo-terminal: the process and the
    terminal's master end."""
    master, slave = os.openpty()
    attrs = termios.tcgetattr(slave)
    attrs[3] &= ~termios.ECHO      # the typed answers are not part of the screen
    attrs[1] &= ~termios.ONLCR     # keep the program's line feeds as they are
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    proc = subprocess.Popen(program, stdin=slave, stdout=slave,
                            stderr=subprocess.PIPE, close_fds=True)
    os.close(slave)
    return proc, master


def through_terminal(program):
    proc, master = on_terminal(program)
    try:
        return converse("terminal", lambda b: os.write(master, b), master,
                        lambda: os.write(master, b"\x04"), proc)
    finally:
        os.close(master)


def ends_twice(program):
    """On a terminal the end of input is a key, not a state: after "2 7" and
    Ctrl-D the program reads on (the number may go on); the second Ctrl-D
    ends the input, and the program must take that as final and end, with
    no further read that would wait for a third."""
    proc, master = on_terminal(program)
    failures = []
    try:
        steps = [(b"", MENU), (b"2 7\x04", NUMBER_PROMPT), (b"\x04", result(b"VII") + MENU)]
        for typed, reply in steps:
            os.write(master, typed)
            got = read_reply(master, reply, proc.pid)
            if got != reply:
                failures.append(f"ends twice: after {typed!r} expected {reply!r}, got {got!r}")
                break
        try:
            status = proc.wait(timeout=TIMEOUT)
            if status != 0:
                failures.append(f"ends twice: exit status {status}, expected 0")
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
            failures.append("ends twice: the program read again after the end of input")
    finally:
        os.close(master)
    return failures


def through_pipes(program):
    proc = subprocess.Popen(program, stdin=subprocess.PIPE,
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)

    def send(data):
        proc.stdin.write(data)
        proc.stdin.flush()

    try:
        return converse("pipes", send, proc.stdout.fileno(), proc.stdin.close, proc)
    finally:
        proc.stdout.close()


def on_a_terminal(test):
    """A Windows console is no pseudo-terminal: wine draws on one with escape
    sequences of its own, so there the test is skipped (status 77)."""
    def run(program):
        if WINDOWS:
            driver.skip("a pseudo-terminal, on Windows")
        return test(program)
    return run


TESTS = {
    "through_terminal": on_a_terminal(through_terminal),
    "ends_twice": on_a_terminal(ends_twice),
    "through_pipes": through_pipes,
}


def main():
    return driver.main(TESTS, "PROGRAM [ARG...]")


if __name__ == "__main__":
    sys.exit(main())
