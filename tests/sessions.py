#!/usr/bin/env python3
"""End-to-end sessions, one row each: a name, the input, and the reply
expected on standard output (written from the program's texts, never taken
from the program); every row expects status 0 and nothing on standard
error. Where Windows really differs, the reply is a pair: (elsewhere, on
Windows). On Windows every line feed of the reply leaves as CR LF, and is
compared so.

The input reaches the program from a file, as a redirected file would, so
that every read fills a whole 64 KiB block and the rows that pad their input
put items exactly across the program's block boundaries.

    sessions.py --list               the names of the rows, one a line
    sessions.py NAME PROGRAM [ARG]   runs one row through PROGRAM [ARG...]
    sessions.py --smoke PROGRAM      the few rows of SMOKE
"""
import collections
import subprocess
import sys
import tempfile

import driver
from dialog_texts import MENU, NUMBER_PROMPT, NUMERAL_PROMPT, OUT_OF_RANGE, WINDOWS, as_written
from dialogue import NUMBER_REFUSED, NUMERAL_REFUSED, number_for, numeral_for


Row = collections.namedtuple("Row", "name input expected tags", defaults=((),))

# (name, input, expected output[, tags]): the tags name the runs that take
# the row beside its own test:
#   smoke     the few rows that show a build works at all (--smoke): numbers
#             and numerals both ways, a refused one, a line that answers
#             several questions, a word that is no number; for the release,
#             the package's tests and its autopkgtest
#   faults    the rows that the real program runs under each fault plan
#             (faults.py)
#   bytewise  the short rows whose every call fails in turn also at one
#             byte a call (delivery.py): both dialogues, the complaint, the
#             end of input and a word at it
SESSIONS = [Row(*row) for row in [
    # The menu and its choices.
    ("koniec_po_zerze", b"0\n", MENU),
    ("zero_bez_konca_linii", b"0", MENU),
    ("zero_ze_znakiem_i_zerami", b"-0\n", MENU),
    ("inny_wybor", b"3\n0\n", MENU + MENU),
    ("inne_wybory", b"12\n-1\n00\n", 3 * MENU),
    ("reszta_nieczytana", b"0 2 14\n", MENU),
    ("wybor_ze_znakiem_i_zerami", b"+2 14\n002 14\n2 +0014\n0\n", MENU + 3 * numeral_for(b"XIV")),
    ("biale_znaki", b"\n\n  \t 2\n\n\t 14\n\x0b\x0c 0\n", MENU + numeral_for(b"XIV")),
    ("koniec_linii_crlf", b"2\r\n14\r\n1\r\nXIV\r\n0\r\n",
     MENU + numeral_for(b"XIV") + number_for(b"14")),
    # Ctrl-Z is a word like any other, but ends the input on Windows.
    ("ctrl_z", b"2 14\n\x1a\n2 7\n0\n",
     (MENU + numeral_for(b"XIV") + MENU + numeral_for(b"VII"), MENU + numeral_for(b"XIV"))),
    # Bad input at the menu: a word without an integer is skipped, a number
    # beyond 32 bits is the nearest bound, the rest of a word stays.
    ("menu_slowo_pominiete", b"abc\n+\n- 2 7\nXIV\n0\n", 4 * MENU + numeral_for(b"VII") + MENU),
    ("menu_znak_na_koncu", b"+", MENU + MENU),
    ("menu_przepelnienie", b"99999999999\n-99999999999 2147483648 0\n", 4 * MENU),
    ("menu_przepelnienie_z_reszta", b"99999999999abc 0\n", 3 * MENU),
    ("menu_liczba_z_reszta_slowa", b"12abc 2 7 0\n", 3 * MENU + numeral_for(b"VII")),
    # Choice 2: numbers to numerals.
    ("arabska_xiv", b"2\n14\n0\n", MENU + numeral_for(b"XIV"), {"bytewise"}),
    ("arabska_w_jednej_linii", b"2 14 0\n", MENU + numeral_for(b"XIV")),
    ("arabska_graniczne", b"2\n4999\n2\n1\n2\n4\n2\n4888\n0\n",
     MENU + numeral_for(b"MMMMCMXCIX") + numeral_for(b"I") + numeral_for(b"IV") +
     numeral_for(b"MMMMDCCCLXXXVIII"), {"smoke", "faults"}),
    ("arabska_poza_zakresem", b"2\n0\n2\n-7\n2\n5000\n0\n", MENU + 3 * numeral_for(OUT_OF_RANGE)),
    ("liczba_przepelnienie",
     b"2\n99999999999\n2\n-99999999999\n2\n2147483647\n2\n-2147483648\n0\n",
     MENU + 4 * numeral_for(OUT_OF_RANGE)),
    ("liczba_nie_liczba", b"2\nabc\n2\nXIV\n2\n+\n2 - 7\n0\n", MENU + 4 * NUMBER_REFUSED + MENU,
     {"smoke", "faults", "bytewise"}),
    ("liczba_z_reszta_slowa", b"2\n12abc\n0\n", MENU + numeral_for(b"XII") + MENU),
    # The bytes just past the digits and the signs are no digits or signs,
    # and digits past 2^64 do not wrap round to a small number.
    ("liczba_bajty_obok_cyfr", b"2 1:\n2 /5\n2 #14\n2 ,3\n0\n",
     MENU + numeral_for(b"I") + MENU + 3 * NUMBER_REFUSED),
    # Bytes 0x80 to 0xFF before the digits make a word without an integer,
    # after them they stay for the next question; at the menu a word of
    # them is skipped.
    ("liczba_bajty_wysokie", b"2 \xff14\n2 \x8014\n\xe9\n2 14\xff\n0\n",
     MENU + 2 * NUMBER_REFUSED + MENU + numeral_for(b"XIV") + MENU),
    ("liczba_ponad_2_do_64", b"2 18446744073709551630\n2 -18446744073709551630\n"
     b"18446744073709551618 0\n", MENU + 2 * numeral_for(OUT_OF_RANGE) + MENU),
    ("liczba_znak_na_koncu", b"2\n-", MENU + NUMBER_REFUSED),
    # Choice 1: numerals to numbers; only the canonical form is valid.
    ("rzymska_xiv", b"1\nXIV\n0\n", MENU + number_for(b"14")),
    ("rzymska_poprawne", b"1\nMMMMCMXCIX\n1\nI\n1\nIV\n1\nMMMMDCCCLXXXVIII\n0\n",
     MENU + number_for(b"4999") + number_for(b"1") + number_for(b"4") + number_for(b"4888"),
     {"smoke", "faults"}),
    ("rzymska_niepoprawne", b"1\nIIII\n1\nMMMMM\n1\nIC\n1\nxiv\n1\nXIV,\n1\nXiv\n0\n",
     MENU + 6 * NUMERAL_REFUSED, {"smoke", "faults"}),
    ("rzymska_cyfry_i_znak", b"1\n14\n1\n-XIV\n0\n", MENU + 2 * NUMERAL_REFUSED),
    ("rzymska_bajty_nietypowe", b"1\nX\x00IV\n1\n\xc3\xb3\n1\nXIV\xff\n1\n\x00\n0\n",
     MENU + 4 * NUMERAL_REFUSED),
    # A 16-byte canonical prefix does not make a 17-byte word valid.
    ("rzymska_17_bajtow", b"1\nMMMMDCCCLXXXVIIII\n1 MMMMDCCCLXXXVIIIX\n1 MMMMDCCCLXXXVIII\n0\n",
     MENU + 2 * NUMERAL_REFUSED + number_for(b"4888"), {"faults"}),
    ("rzymska_spacje_przed", b"1\n   XIV\n1\n\n\t\n  IX\n0\n", MENU + number_for(b"14") + number_for(b"9")),
    ("rzymska_w_linii_wyboru", b"1 XIV\n1XIV\n0\n", MENU + 2 * number_for(b"14")),
    ("rzymska_potem_wybor", b"1\nXIV 2 7\n0\n", MENU + number_for(b"14") + numeral_for(b"VII"),
     {"smoke", "bytewise"}),
    ("rzymska_na_koncu_wejscia", b"1\nXIV", MENU + number_for(b"14"), {"bytewise"}),
    # The end of input, wherever the program waits, ends it with status 0.
    ("koniec_pusty_strumien", b"", MENU),
    ("koniec_same_biale_znaki", b"  \n\t\n", MENU),
    ("koniec_przy_liczbie", b"2\n", MENU + NUMBER_PROMPT),
    ("koniec_przy_rzymskiej", b"1\n", MENU + NUMERAL_PROMPT, {"bytewise"}),
    ("koniec_bez_powtorki_slowa", b"1 XIV\n1\n", MENU + number_for(b"14") + NUMERAL_PROMPT),
    # Items across the boundaries of the 64 KiB input block: a numeral
    # across the first, a sign just before the second with its digits after
    # it, a number of 70,002 digits across the third, and a 20-byte word
    # whose first 17 bytes end just before the fourth.
    ("bloki_wejscia",
     b"1" + b" " * 65530 + b"MMMMCMXCIX 2" + b"\n" * 65528 + b"-0000000007 2 " + b"0" * 70000 +
     b"14 1" + b" " * 61038 + b"MMMMDCCCLXXXVIIIIIII 0",
     MENU + number_for(b"4999") + numeral_for(OUT_OF_RANGE) + numeral_for(b"XIV") +
     NUMERAL_REFUSED, {"faults"}),
    # A word without an integer, longer than a block, is skipped whole.
    ("bloki_slowo_w_menu", b"x" * 140000 + b" 2 7 0", MENU + MENU + numeral_for(b"VII"),
     {"faults"}),
]]


def run(row, command):
    name, stdin, expected, _ = row
    if isinstance(expected, tuple):
        expected = expected[1] if WINDOWS else expected[0]
    expected = as_written(expected)
    with tempfile.TemporaryFile() as source:
        source.write(stdin)
        source.seek(0)
        done = subprocess.run(command, stdin=source, capture_output=True, timeout=60)
    failures = []
    if done.stdout != expected:
        failures.append(f"{name}: standard output differs\n  expected {expected!r}\n"
                        f"  got      {done.stdout!r}")
    if done.stderr:
        failures.append(f"{name}: standard error {done.stderr!r}, expected nothing")
    if done.returncode != 0:
        failures.append(f"{name}: exit status {done.returncode}, expected 0")
    return failures


def tagged(tag):
    """The rows of that tag, in the table's order."""
    return [row for row in SESSIONS if tag in row.tags]


def smoke(command):
    return [failure for row in tagged("smoke") for failure in run(row, command)]


ROWS = {row[0]: row for row in SESSIONS}
TESTS = {name: (lambda command, row=row: run(row, command)) for name, row in ROWS.items()}


def main():
    if sys.argv[1:2] == ["--smoke"]:
        return driver.main({"--smoke": smoke}, "PROGRAM [ARG...]")
    return driver.main(TESTS, "PROGRAM [ARG...] | --smoke PROGRAM [ARG...]")


if __name__ == "__main__":
    sys.exit(main())
