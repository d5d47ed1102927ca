#!/usr/bin/env python3
"""The delivery harness (tests/delivery.cpp) on every input of the table of
sessions under each delivery plan (plans.py), on rows whose plan fills an
output block or fails a poll, and with the run failing for good at each of
its calls in turn, SQLite-style: at call k, for every k up to the number of
calls the session makes, whether that call is a read, a write or one of the
error line's pieces. The harness itself holds the program to the reference
dialogue and aborts at any departure.

Standard output is a file, where the program writes blocks of 64 KiB, or a
pipe, which it enlarges (unless it holds 1 MiB already) and writes in
blocks of 256 KiB, or a pipe that refuses to grow, where the program goes on
in blocks of 64 KiB (of 256 KiB where it holds that much), or one that the
system lets grow only to 256 KiB, which the program takes.

    delivery.py --list                 the names of the tests, one a line
    delivery.py NAME HARNESS [ARG]     runs one test through HARNESS
    delivery.py --seeds DIR            writes the small cases as fuzz seeds
"""
import os
import re
import subprocess
import sys

from batch import requests_and_answers
import driver
from plans import LASTING, PLANS, code, encode
from sessions import SESSIONS, tagged

MENUS = b"3 " * 1000 + b"0"  # 93 KiB of output: a 64 KiB block fills
MORE_MENUS = b"3 " * 4000 + b"0"  # 372 KiB: a 256 KiB block fills
BATCH = b"".join(p[0] for p in requests_and_answers(5000, 7)) + b"0\n"

# (name, plan, input[, into a pipe: True, "refuses", "capped" (at 256 KiB),
# its size at the start, or ("refuses", its size)]): the calls in order
# are the first write (the menu), the first read, then as the session needs
# them.
ROWS = [
    # The whole input in one read, so that the output block fills, then
    # short writes of the full block, interrupted and waited for.
    ("block_fills", ["whole", "whole", "up_to 1", "up_to 2048", "eintr", "up_to 17", "eagain"],
     MENUS),
    ("pipe_block_fills",
     ["whole", "whole", "up_to 1", "up_to 2048", "eintr", "up_to 17", "eagain"], MORE_MENUS, True),
    ("pipe_block_fails_full", ["whole", "whole", "up_to 6", "fails ENOSPC"], MORE_MENUS, True),
    ("pipe_refuses_to_grow",
     ["whole", "whole", "up_to 1", "up_to 2048", "eintr", "up_to 17", "eagain"], MENUS, "refuses"),
    ("pipe_capped_at_256_kib_block_fills",
     ["whole", "whole", "up_to 1", "up_to 2048", "eintr", "up_to 17", "eagain"], MORE_MENUS,
     "capped"),
    # A batch, every call moving all it can: no more writes than its blocks
    # and its reads need, into a file, a pipe, and one that cannot grow.
    ("batch_into_a_file", [], BATCH),
    ("batch_into_a_pipe", [], BATCH, True),
    ("batch_into_a_pipe_that_refuses_to_grow", [], BATCH, "refuses"),
    ("batch_into_a_pipe_capped_at_256_kib", [], BATCH, "capped"),
    # A write that would block, then takes nothing: errno still says EAGAIN.
    ("write_takes_nothing_after_eagain", ["eagain", "takes_nothing"], b"2 14 0"),
    # The poll that waits fails for good: the read or the write with it.
    ("poll_fails_for_a_read", ["whole", "eagain_poll_fails ENOMEM"], b"2 14 0"),
    ("poll_fails_for_a_write", ["eagain_poll_fails ENOMEM"], b"2 14 0"),
    ("poll_fails_for_a_full_block", ["whole", "whole", "eagain_poll_fails ENOMEM"], MENUS),
    # EPERM, as from a sealed file or an on-access scanner, is as final.
    ("poll_fails_eperm_for_a_read", ["whole", "eagain_poll_fails EPERM"], b"2 14 0"),
    ("poll_fails_eperm_for_a_write", ["eagain_poll_fails EPERM"], b"2 14 0"),
    # A pipe of 4 MiB already: enlarged, never shrunk; of 1 MiB already:
    # asked nothing.
    ("pipe_of_4_mib_stays", [], MORE_MENUS, 4 << 20),
    ("pipe_of_1_mib_stays", [], MORE_MENUS, 1 << 20),
    # A pipe of 256 KiB that refuses to grow takes 256 KiB blocks.
    ("batch_into_a_256_kib_pipe_that_refuses_to_grow", [], BATCH, ("refuses", 256 << 10)),
]



def cases():
    """(test name, [(case name, plan, input, into a pipe, failures)]), where
    failures are the calls (k, code) that fail for good in the run."""
    for plan_name, plan in PLANS.items():
        for suffix, pipe in (("", False), ("_into_a_pipe", True)):
            yield plan_name + suffix, [(row[0], encode(plan), row[1], pipe, None) for row in SESSIONS]
    for name, plan, stdin, *pipe in ROWS:
        yield name, [(name, encode(plan), stdin, pipe[0] if pipe else False, None)]
    yield "fails_at_each_call", [(row[0], b"", row[1], False, "each") for row in SESSIONS]
    for name, stdin, *_ in tagged("bytewise"):
        yield f"fails_at_each_call_bytewise.{name}", [(name, encode(["up_to 1"]), stdin, False,
                                                      "each")]
    yield "stderr_fails_at_each_piece", [("rzymska_xiv", encode(["up_to 1"]), b"1 XIV 0", False,
                                          "stderr")]


def harness_input(plan, stdin, pipe):
    """The harness's input; pipe is False, True, "refuses", "capped", a
    pipe's size at the start, or ("refuses", size) (sizes and the cap given
    to the harness by run_one)."""
    assert len(plan) < 0x40
    refuses = pipe == "refuses" or isinstance(pipe, tuple)
    flags = (0x80 if pipe else 0) | (0x40 if refuses else 0)
    return bytes([len(plan) | flags]) + plan + stdin


def run_one(command, data, failures=(), pipe=None):
    env = dict(os.environ, RZYMSKIE_CYFRY_CALLS="1",
               RZYMSKIE_CYFRY_FAIL_AT=",".join(f"{k}:{c}" for k, c in failures))
    size = pipe[1] if isinstance(pipe, tuple) else pipe
    if isinstance(size, int) and not isinstance(size, bool):
        env["RZYMSKIE_CYFRY_PIPE_SIZE"] = str(size)
    if pipe == "capped":
        env["RZYMSKIE_CYFRY_PIPE_MAX"] = str(256 << 10)
    return subprocess.run(command, input=data, capture_output=True, timeout=120, env=env)


def calls(done):
    found = re.search(rb"calls: (\d+)", done.stderr)
    return int(found.group(1)) if found else 0


def runs(case, command):
    """(what, completed run) for a case and each failure it generates."""
    name, plan, stdin, pipe, each = case
    data = harness_input(plan, stdin, pipe)
    done = run_one(command, data, pipe=pipe)
    yield name, done
    if each is None or done.returncode != 0:
        return
    if each == "each":
        for k in range(1, calls(done) + 1):
            for lasting in LASTING:
                yield f"{name}, call {k} {lasting}", run_one(command, data, [(k, code(lasting))])
    else:
        # The first write fails, then each piece of the error line in turn
        # (one byte a call) fails, is interrupted, takes nothing, or takes
        # nothing with errno still EINTR from the piece before; and the line
        # taken whole.
        lost = (1, code("fails EIO"))
        first = run_one(command, data, [lost])
        yield f"{name}, the first write fails", first
        for j in range(1, calls(first)):
            for what, piece in (("fails", [(1 + j, code("fails EIO"))]),
                                ("is interrupted", [(1 + j, code("eintr"))]),
                                ("takes nothing", [(1 + j, code("takes_nothing"))]),
                                ("is interrupted, then takes nothing",
                                 [(1 + j, code("eintr")), (2 + j, code("takes_nothing"))])):
                yield (f"{name}, the first write fails, then piece {j} of the error line {what}",
                       run_one(command, data, [lost] + piece))


def run(name, command):
    failures = []
    for case in dict(cases())[name]:
        for what, done in runs(case, command):
            if done.returncode != 0:
                failures.append(f"{name}, {what}: status {done.returncode}\n"
                                f"{done.stderr.decode(errors='replace')[-2000:]}")
    return failures


def main():
    if sys.argv[1:2] == ["--seeds"]:
        os.makedirs(sys.argv[2], exist_ok=True)
        for _, group in cases():
            for case, plan, stdin, pipe, _ in group:
                if len(stdin) <= 4096:
                    name = f"{case}.{plan.hex() or 'whole'}{'.pipe' if pipe else ''}"[:120]
                    with open(os.path.join(sys.argv[2], name), "wb") as seed:
                        seed.write(harness_input(plan, stdin, pipe))
        return 0
    tests = {name: (lambda command, name=name: run(name, command)) for name, _ in cases()}
    return driver.main(tests, "HARNESS [ARG...] | --seeds DIR")


if __name__ == "__main__":
    sys.exit(main())
