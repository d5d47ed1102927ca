#!/usr/bin/env python3
"""The manual pages as a reader meets them, rendered by groff at the widths a
terminal may have. A page is NAME.1 (English) or NAME.pl.1 (Polish).

    man_pages.py pages VERSION PAGE...
    man_pages.py rendered NAME         the two rules that hold for a page
                                       as man shows it, on standard input:
                                       no word broken, the texts quoted

Each rule prints what breaks it; the exit status is 1 if any does.
"""
import re
import subprocess
import sys

import driver
from dialog_texts import (COMPLAINT, MENU, NUMBER_PROMPT, NUMERAL_PROMPT, OUT_OF_RANGE, RESULT_START,
                          result)

# The sections, in order, as the manual pages of each language name them
# (the Polish ones as Debian's manpages-pl does).
SECTIONS = {
    "en": ["NAME", "SYNOPSIS", "DESCRIPTION", "EXIT STATUS", "EXAMPLES", "SEE ALSO", "AUTHOR",
           "COPYRIGHT"],
    "pl": ["NAZWA", "SKŁADNIA", "OPIS", "KOD ZAKOŃCZENIA", "PRZYKŁADY", "ZOBACZ TAKŻE", "AUTOR",
           "PRAWA AUTORSKIE"],
}

# What the program writes, line by line: in an example, every other line
# is typed by the user, and must be in bold.
WRITTEN = set((MENU + NUMBER_PROMPT + NUMERAL_PROMPT + COMPLAINT).decode().splitlines())


def render(page, width):
    return subprocess.run(["groff", "-k", "-Tutf8", "-man", f"-rLL={width}n", "-P-cbou", page],
                          capture_output=True, text=True, check=True).stdout.splitlines()


def broken_and_unquoted(lines):
    """A page's lines as rendered: the words broken at a line's end (at
    their own hyphen, since the pages turn hyphenation off), and the
    program's texts that the page does not quote (running text may wrap
    them)."""
    failures = [f"a word is broken: {line.strip()!r}" for line in lines
                if re.search(r"\w[-‐]$", line)]
    flat = " ".join(" ".join(lines).split())
    texts = (MENU.decode().splitlines()
             + [t.decode().strip() for t in (NUMBER_PROMPT, NUMERAL_PROMPT, COMPLAINT)]
             + [OUT_OF_RANGE.decode(), result(b"14").decode().strip()])
    missing = [t for t in texts if t not in flat]
    if missing:
        failures.append(f"the page does not quote {missing}")
    return failures


def check(page, version):
    failures = []
    language = "pl" if page.endswith(".pl.1") else "en"
    # No word broken at any width from 50 to 120; nothing wider than the
    # terminal from 80 on, the examples included.
    for width in range(50, 121):
        lines = render(page, width)
        failures += [f"at {width} columns {f}" for f in broken_and_unquoted(lines)]
        for line in lines:
            if width >= 80 and len(line) > width:
                failures.append(f"at {width} columns a line is {len(line)} wide: {line!r}")
    # The header reads at 40 columns: the title at both ends, apart.
    header = render(page, 40)[0]
    if not re.fullmatch(r"RZYMSKIE_CYFRY\(1\) +RZYMSKIE_CYFRY\(1\)", header):
        failures.append(f"at 40 columns the header is {header!r}")
    text = render(page, 80)
    if not re.search(rf"rzymskie_cyfry {re.escape(version)} ", text[-1]):
        failures.append(f"the footer does not give version {version}: {text[-1]!r}")
    sections = [line for line in text if re.fullmatch(r"[A-ZĄĆĘŁŃÓŚŹŻ][A-ZĄĆĘŁŃÓŚŹŻ ]+", line)]
    if sections != SECTIONS[language]:
        failures.append(f"the sections are {sections}, not {SECTIONS[language]}")
    if "Ctrl-D" not in " ".join(" ".join(text).split()):
        failures.append("nothing says that Ctrl-D ends the input")
    # In the examples, what the user types is in bold, what the program
    # writes is not.
    with open(page, encoding="utf-8") as source:
        lines = source.read().splitlines()
    example = False
    for line in lines:
        if line in (".EX", ".EE"):
            example = line == ".EX"
            continue
        if not example or line.startswith("."):
            continue
        plain = line.replace("\\-", "-")
        bold = "\\fB" in line
        written = plain in WRITTEN or plain.startswith(RESULT_START.decode()) or not plain
        if written == bold:
            failures.append(f"in an example, {line!r} is {'' if bold else 'not '}in bold")
    return [f"{page}: {failure}" for failure in failures]


TESTS = {
    "pages": lambda args: [failure for page in args[1:] for failure in check(page, args[0])],
    "rendered": lambda args: [f"{args[0]}: {failure}"
                              for failure in broken_and_unquoted(sys.stdin.read().splitlines())],
}


def main():
    return driver.main(TESTS, "VERSION PAGE... | rendered NAME < TEXT")


if __name__ == "__main__":
    sys.exit(main())
