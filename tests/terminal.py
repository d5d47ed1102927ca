#!/usr/bin/env python3
"""Types one answer at a time, as a person would, and reads the screen between
answers: once through a pseudo-terminal and once through pipes.

Before each answer the whole reply to the previous one must already be there
(the program may not hold output back while it waits), and nothing more may
follow it. End of input at the menu (Ctrl-D on the terminal, a closed pipe)
must end the program with status 0.

    terminal.py PROGRAM [ARG...]
"""
import os
import select
import subprocess
import sys
import termios
import time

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
QUIET = 0.3     # how long nothing more may arrive after a complete reply


def read_reply(fd, expected):
    """Reads until `expected` has arrived, then checks that nothing follows."""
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
    if got == expected and select.select([fd], [], [], QUIET)[0]:
        try:
            got += os.read(fd, 65536)
        except OSError:  # a pseudo-terminal whose program has gone
            pass
    return got


def converse(name, send, out_fd, finish, proc):
    failures = []
    got = read_reply(out_fd, as_written(MENU))
    if got != as_written(MENU):
        failures.append(f"{name}: before any answer, expected the menu, got {got!r}")
    for answer, reply in SESSION:
        expected = as_written(reply)
        if failures:
            break
        send(answer)
        got = read_reply(out_fd, expected)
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
            got = read_reply(master, reply)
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


def main():
    program = sys.argv[1:]
    if WINDOWS:
        # A Windows console is no pseudo-terminal: wine draws on one with
        # escape sequences of its own.
        print("skipped here: the pseudo-terminal half, on Windows")
        failures = through_pipes(program)
    else:
        failures = through_terminal(program) + ends_twice(program) + through_pipes(program)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
