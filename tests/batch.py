#!/usr/bin/env python3
"""A fixed, seeded batch of requests and the answers the program owes it.

    batch.py requests COUNT SEED   the requests, ending with the choice 0
    batch.py answers COUNT SEED    the expected output, byte for byte

Half the requests convert a number (some out of range), half a canonical
numeral, and a few are invalid; separators vary (spaces, tabs, line feeds,
CRLF), so items fall across every position of the program's read buffer.
The answers are worked out from the canonical form alone (dialogue.py),
independently of the program.
"""
import random
import sys

from dialog_texts import MENU, OUT_OF_RANGE, as_written
from dialogue import NUMBER_REFUSED, NUMERAL_REFUSED, number_for, numeral, numeral_for

NUMERALS = [None] + [numeral(n) for n in range(1, 5000)]
SEPARATORS = [b" ", b"\n", b"\t", b"\r\n", b"  ", b"\n\n"]
INVALID_NUMERALS = [b"IIII", b"xiv", b"MMMMM", b"IC", b"XIV,", b"VX"]


def requests_and_answers(count, seed):
    """Yields (request bytes, answer bytes) pairs; the answer includes the
    menu that follows it."""
    rng = random.Random(seed)
    sep = lambda: rng.choice(SEPARATORS)
    for _ in range(count):
        kind = rng.random()
        if kind < 0.48:
            n = rng.randint(-20, 5020)
            text = NUMERALS[n] if 1 <= n <= 4999 else OUT_OF_RANGE
            yield b"2" + sep() + str(n).encode() + sep(), numeral_for(text)
        elif kind < 0.96:
            n = rng.randint(1, 4999)
            yield b"1" + sep() + NUMERALS[n] + sep(), number_for(str(n).encode())
        elif kind < 0.98:
            yield b"1" + sep() + rng.choice(INVALID_NUMERALS) + sep(), NUMERAL_REFUSED
        elif kind < 0.99:
            yield b"2" + sep() + b"abc" + sep(), NUMBER_REFUSED
        else:
            yield rng.choice([b"7", b"abc", b"-3"]) + sep(), MENU


def main():
    what, count, seed = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    out = sys.stdout.buffer
    index = 0 if what == "requests" else 1
    # The answers as they reach a reader (CR LF on Windows).
    emit = (lambda text: out.write(as_written(text))) if index == 1 else out.write
    if index == 1:
        emit(MENU)
    chunk = []
    for pair in requests_and_answers(count, seed):
        chunk.append(pair[index])
        if len(chunk) == 4096:
            emit(b"".join(chunk))
            chunk.clear()
    emit(b"".join(chunk))
    if index == 0:
        out.write(b"0\n")
    out.flush()


if __name__ == "__main__":
    main()
