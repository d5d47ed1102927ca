#!/usr/bin/env python3
"""The fault harness (tests/dialog_harness.cpp) on every input of the table of
sessions under each delivery plan, and on a few rows whose plan makes a
read or a write fail for good at a chosen call. The harness itself holds the
program to the reference dialogue and aborts at any departure.

A plan is one byte for each read or write in turn, over again when used
up: 0x00-0x7f move at most 1-128 bytes, 0x80-0xbf at most 512-32768,
0xc0-0xdf all they can; 0xe0-0xeb fail with EINTR, 0xec-0xf7 with EAGAIN
(after 0xf2-0xf7 the first poll fails with EINTR); 0xf8-0xfb make a write
take nothing, from then on; 0xfc-0xff fail for good. Standard output is a
file, where the program writes blocks of 64 KiB, or a pipe, which it
enlarges and writes in blocks of 256 KiB, or a pipe that refuses to grow,
where the program goes on in blocks of 64 KiB.

    delivery.py --list                 the names of the tests, one a line
    delivery.py NAME HARNESS [ARG]     runs one test through HARNESS
    delivery.py --seeds DIR            writes the small cases as fuzz seeds
"""
import os
import subprocess
import sys

from sessions import SESSIONS

# Every session input goes through each of these.
PLANS = {
    "whole": b"",
    "one_byte": b"\x00",
    "eintr_every_other": b"\xe0\x00",
    "eagain_every_other": b"\xec\x00",
    # Short and long pieces, interruptions, waits in poll (one of them
    # interrupted) and everything at once, in an order of no period that a
    # block of 64 KiB would meet again.
    "mixed": bytes([0x02, 0xe0, 0x80, 0xec, 0xe5, 0x10, 0xc0, 0x06, 0xf3, 0x00, 0x83]),
}

MENUS = b"3 " * 1000 + b"0"  # 93 KiB of output: a 64 KiB block fills
MORE_MENUS = b"3 " * 4000 + b"0"  # 372 KiB: a 256 KiB block fills

# (name, plan, input[, into a pipe, True or "refuses"]): the calls in order
# are the first write (the menu), the first read, then as the session needs
# them.
FAILURES = [
    # The whole input in one read, so that the output block fills, then
    # short writes of the full block, interrupted and waited for.
    ("block_fills", b"\xc0\xc0\x00\x83\xe0\x10\xec", MENUS),
    ("pipe_block_fills", b"\xc0\xc0\x00\x83\xe0\x10\xec", MORE_MENUS, True),
    ("pipe_block_fails_full", b"\xc0\xc0\x05\xfd", MORE_MENUS, True),
    ("pipe_refuses_to_grow", b"\xc0\xc0\x00\x83\xe0\x10\xec", MENUS, "refuses"),
    ("write_fails_at_once", b"\xfd", b"2 14 0"),
    ("write_takes_nothing_later", b"\xc0\xc0\xf8", MENUS),
    ("write_fails_with_the_block_full", b"\xc0\xc0\xfe", MENUS),
    ("write_fails_after_short_writes", b"\x00\x00\x00\x00\x00\x00\x00\xfc", b"2 14 1 XIV 0"),
    # Standard error too: interrupted, then it takes nothing; or it fails.
    ("stderr_interrupted_then_takes_nothing", b"\xfd\xe0\xf8", b"2 14 0"),
    ("stderr_fails", b"\xfd\xfd", b"2 14 0"),
    ("stderr_takes_the_line_bytewise", b"\xfd\x00", b"2 14 0"),
    ("read_fails_at_once", b"\xc0\xfd", b"2 14 0"),
    ("read_fails_after_the_input", b"\xc0\xc0\xc0\xfd", b"2 14"),
    ("read_fails_mid_word", b"\xc0\x02\xc0\xe0\xff", b"1 MMMCM 0"),
    ("read_fails_then_output_is_lost", b"\xc0\xc0\xc0\xfd\xfc", b"2 14"),
]


def cases():
    """(test name, [(case name, plan, input, into a pipe)]): every session
    under each plan, into a file and into a pipe."""
    for plan_name, plan in PLANS.items():
        yield plan_name, [(row[0], plan, row[1], False) for row in SESSIONS]
        yield plan_name + "_into_a_pipe", [(row[0], plan, row[1], True) for row in SESSIONS]
    for name, plan, stdin, *pipe in FAILURES:
        yield name, [(name, plan, stdin, pipe[0] if pipe else False)]


def harness_input(plan, stdin, pipe):
    assert len(plan) < 0x40
    flags = (0x80 if pipe else 0) | (0x40 if pipe == "refuses" else 0)
    return bytes([len(plan) | flags]) + plan + stdin


def run(name, command):
    failures = []
    for case, plan, stdin, pipe in dict(cases())[name]:
        done = subprocess.run(command, input=harness_input(plan, stdin, pipe),
                              capture_output=True, timeout=120)
        if done.returncode != 0:
            failures.append(f"{name}, {case}: status {done.returncode}\n"
                            f"{done.stderr.decode(errors='replace')[-2000:]}")
    return failures


def main():
    if sys.argv[1:] == ["--list"]:
        print("\n".join(name for name, _ in cases()))
        return 0
    if sys.argv[1] == "--seeds":
        os.makedirs(sys.argv[2], exist_ok=True)
        for _, group in cases():
            for case, plan, stdin, pipe in group:
                if len(stdin) <= 4096:
                    name = f"{case}.{plan.hex() or 'whole'}{'.pipe' if pipe else ''}"[:120]
                    with open(os.path.join(sys.argv[2], name), "wb") as seed:
                        seed.write(harness_input(plan, stdin, pipe))
        return 0
    name, command = sys.argv[1], sys.argv[2:]
    if name not in dict(cases()) or not command:
        sys.exit(f"usage: delivery.py --list | NAME HARNESS [ARG...] | --seeds DIR; no test {name!r}")
    failures = run(name, command)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
