"""The dialogue that the program owes, for every test that composes one:
the replies built from the program's texts (dialog_texts.py), and the
canonical numerals from the one table of them, kanoniczne.h's, which the
C++ tests include."""
import pathlib
import re

from dialog_texts import COMPLAINT, MENU, NUMBER_PROMPT, NUMERAL_PROMPT, OUT_OF_RANGE, result

_HEADER = pathlib.Path(__file__).resolve().with_name("kanoniczne.h").read_text()
# Thousands, hundreds, tens and units, each group's numerals from 0 up.
GROUPS = [re.findall(r'"([A-Z]*)"', body) for body in re.findall(
    r"inline const char\* const k(?:Tysiace|Setki|Dziesiatki|Jednosci)\[\] = \{([^}]*)\}", _HEADER)]
assert [len(group) for group in GROUPS] == [5, 10, 10, 10], "kanoniczne.h's groups, as read"


def numeral(n):
    """The canonical numeral of 1..4999, group by group."""
    return (GROUPS[0][n // 1000] + GROUPS[1][n // 100 % 10] +
            GROUPS[2][n // 10 % 10] + GROUPS[3][n % 10]).encode()


def numeral_for(value):
    """The reply to choice 2 answered with a number: the numeral (or the
    out-of-range text), the menu."""
    return NUMBER_PROMPT + result(value) + MENU


def number_for(value):
    """The reply to choice 1 answered with a valid numeral."""
    return NUMERAL_PROMPT + result(value) + MENU


NUMBER_REFUSED = NUMBER_PROMPT + COMPLAINT + MENU
NUMERAL_REFUSED = NUMERAL_PROMPT + COMPLAINT + MENU
OUT_OF_RANGE_FOR = numeral_for(OUT_OF_RANGE)
