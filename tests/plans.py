"""Delivery plans in words, for the delivery harness (delivery.cpp) and the
fault library (faults.cpp), which read them as the codes of plans.h: a plan
is a list of steps, one for each read or write in turn, over again when used
up. A step is "whole", "up_to N", "eintr", "eagain", "eagain_poll_eintr",
"eagain_poll_fails E..." (the poll after the EAGAIN fails with ENOMEM or
EPERM), "takes_nothing" (from then on a write takes nothing and a read finds
the end of input) or "fails E..." (for good, with EIO, ENOSPC, EISDIR,
EBADF, EPIPE or EPERM). A word means the same for a read as for a write.
"""

CODES = {
    "whole": 0xC0,
    "eintr": 0xE0,
    "eagain": 0xEC,
    "eagain_poll_eintr": 0xF2,
    "takes_nothing": 0xF8,
}
POLL_FAILS = {"ENOMEM": 0xF4, "EPERM": 0xF6}
FAILS = {"EIO": 0xF9, "ENOSPC": 0xFA, "EISDIR": 0xFB, "EBADF": 0xFC, "EPIPE": 0xFD, "EPERM": 0xFE}


def code(step):
    word, _, argument = step.partition(" ")
    if word == "up_to":
        n = int(argument)
        if 1 <= n <= 128:
            return n - 1
        if n % 512 == 0 and 512 <= n <= 32768:
            return 0x7F + n // 512
        raise ValueError(f"no plan step moves at most {n} bytes")
    if word == "fails":
        return FAILS[argument]
    if word == "eagain_poll_fails":
        return POLL_FAILS[argument]
    return CODES[step]


def encode(steps):
    """The codes of a plan given in words."""
    return bytes(code(step) for step in steps)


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
