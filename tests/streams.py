#!/usr/bin/env python3
"""Standard streams of other kinds than files, pipes and terminals, on Linux:

  - standard input a socket of messages (SOCK_SEQPACKET) holding one message
    of a whole input block, every request of which must be answered, or one
    message longer than the block, which a read cannot take whole: a failed
    read, with status 1 and its line, not a tail dropped without a word;
  - standard error a sealed memory file, whose writes fail with EPERM, as
    the run ends on a failed read (standard input a directory): the program
    must end at once with status 1, not retry the error line.

    streams.py --list
    streams.py NAME PROGRAM [ARG...]   one of TESTS, below
"""
import errno
import fcntl
import os
import socket
import subprocess
import sys

from batch import requests_and_answers
import driver
from dialog_texts import FAILED_READ, MENU, WINDOWS

TIMEOUT = 30
# The program's input block, the largest message it is sure to read whole.
BLOCK = 64 << 10


def skip_unless_linux():
    if WINDOWS or not sys.platform.startswith("linux"):
        driver.skip("Linux descriptors (a socket of messages, a sealed memory file)")


def through_seqpacket(program, message):
    """The program's run on a socket of messages that holds one message."""
    ours, theirs = socket.socketpair(socket.AF_UNIX, socket.SOCK_SEQPACKET)
    ours.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4 * BLOCK)
    ours.sendall(message)
    ours.shutdown(socket.SHUT_WR)
    done = subprocess.run(program, stdin=theirs, capture_output=True, timeout=TIMEOUT)
    theirs.close()
    ours.close()
    return done


def seqpacket_input(program):
    """One message of BLOCK bytes of requests, then the end of input."""
    skip_unless_linux()
    pairs = list(requests_and_answers(20000, 5))
    message, expected, count = b"", MENU, 0
    for request, answer in pairs:
        if len(message) + len(request) + len(b"0\n") > BLOCK:
            break
        message += request
        expected += answer
        count += 1
    message += b" " * (BLOCK - len(message) - len(b"0\n")) + b"0\n"
    assert len(message) == BLOCK
    done = through_seqpacket(program, message)
    failures = []
    if done.returncode != 0 or done.stderr:
        failures.append(f"a message of {BLOCK} bytes: status {done.returncode},"
                        f" stderr {done.stderr!r}")
    if done.stdout != expected:
        answered = done.stdout.count(MENU) - 1
        failures.append(f"a message of {BLOCK} bytes with {count} requests: {answered} answered")
    return failures


def seqpacket_long_message(program):
    """One message of 100,000 bytes, 20,000 requests, longer than a block."""
    skip_unless_linux()
    done = through_seqpacket(program, b"2 14\n" * 20000)
    line = FAILED_READ + os.strerror(errno.EMSGSIZE).encode() + b"\n"
    if (done.returncode, done.stdout, done.stderr) != (1, MENU, line):
        return [f"a message of 100,000 bytes: status {done.returncode}, stderr {done.stderr!r},"
                f" {done.stdout.count(MENU) - 1} requests answered; expected status 1,"
                f" {line!r} and none answered"]
    return []


def stderr_sealed(program):
    """The read error's line on a standard error that refuses every write."""
    skip_unless_linux()
    sealed = os.memfd_create("stderr", os.MFD_ALLOW_SEALING)
    fcntl.fcntl(sealed, fcntl.F_ADD_SEALS, fcntl.F_SEAL_WRITE)
    try:
        os.write(sealed, b"x")
    except PermissionError:
        pass
    else:
        raise AssertionError("a write-sealed memory file took a write")
    directory = os.open(os.path.dirname(os.path.abspath(__file__)), os.O_RDONLY)
    try:
        done = subprocess.run(program, stdin=directory, stdout=subprocess.DEVNULL,
                              stderr=sealed, timeout=TIMEOUT // 10)
    except subprocess.TimeoutExpired:
        return [f"standard error sealed: still running after {TIMEOUT // 10} s"]
    finally:
        os.close(directory)
        os.close(sealed)
    if done.returncode != 1:
        return [f"standard error sealed, input a directory: status {done.returncode}, not 1"]
    return []


TESTS = {
    "seqpacket_input": seqpacket_input,
    "seqpacket_long_message": seqpacket_long_message,
    "stderr_sealed": stderr_sealed,
}


def main():
    return driver.main(TESTS, "PROGRAM [ARG...]")


if __name__ == "__main__":
    sys.exit(main())
