"""Delivery plans in words, for the delivery harness (delivery.cpp) and the
fault library (faults.cpp), which read them as codes: a plan is a list of
steps, one for each read or write in turn, over again when used up. A step
is "up_to N" or one of the words of plans.h's kKroki, read from there, each
with its code and what it does.
"""
import pathlib
import re

_HEADER = (pathlib.Path(__file__).resolve().with_name("plans.h")).read_text()
# The first code of each word (of "fails EIO", which has two, the first).
CODES = {}
for _words, _code in re.findall(r'\{"([^"]+)", 0x([0-9A-F]{2}), ', _HEADER):
    CODES.setdefault(_words, int(_code, 16))
assert "whole" in CODES and "fails EPERM" in CODES, "plans.h's kKroki, as read"


def code(step):
    word, _, argument = step.partition(" ")
    if word == "up_to":
        n = int(argument)
        if 1 <= n <= 128:
            return n - 1
        if n % 512 == 0 and 512 <= n <= 32768:
            return 0x7F + n // 512
        raise ValueError(f"no plan step moves at most {n} bytes")
    return CODES[step]


def encode(steps):
    """The codes of a plan given in words."""
    return bytes(code(step) for step in steps)


# What a call fails with for good: an error (ENOSPC, and EPERM, which no
# retry mends either), or moving nothing (a write takes nothing, a read finds
# the end of input).
LASTING = ["fails ENOSPC", "fails EPERM", "takes_nothing"]

# Every session goes through each of these, in the delivery harness and,
# through the fault library, in the real program.
PLANS = {
    "whole": [],
    "one_byte": ["up_to 1"],
    "eintr_every_other": ["eintr", "up_to 1"],
    "eagain_every_other": ["eagain", "up_to 1"],
    # Short and long pieces, interruptions, waits in poll (one of them
    # interrupted) and everything at once, in an order of no period that a
    # block of 64 KiB would meet again.
    "mixed": ["up_to 3", "eintr", "up_to 512", "eagain", "eintr", "up_to 17", "whole", "up_to 7",
              "eagain_poll_eintr", "up_to 1", "up_to 2048"],
}
