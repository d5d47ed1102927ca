#!/usr/bin/env python3
"""What the docs say the program writes, held to what it writes: the
README's example session and the lines it quotes, the texts that the Windows
manuals quote (in English and in Polish) and what they must tell a Windows
user (Ctrl+Z, cmd.exe, PowerShell, the exit status) in no words of Unix, and
startup_floor, the start-up benchmark's floor, which must write the
program's answer to "2 14 0".

    doc_texts.py --list
    doc_texts.py readme SOURCE PROGRAM [ARG...]
    doc_texts.py windows_manuals SOURCE PROGRAM [ARG...]
    doc_texts.py floor FLOOR PROGRAM [ARG...]
"""
import pathlib
import re
import subprocess
import sys

import driver

# The program's words, by which a quoted text is known to be the program's.
WORDS = re.compile(r"Wybierz|Prosze|Twoja|Podales|PODALES")
# An answer typed in the example session: a number or a numeral.
TYPED = re.compile(r"-?[0-9]+|[IVXLCDM]+")


def output(program, stdin):
    """The program's output, its line ends as a reader sees them."""
    done = subprocess.run(program, input=stdin, capture_output=True, timeout=60, check=False)
    return done.stdout.replace(b"\r\n", b"\n").decode()


# Every text of the program's, in one run.
ALL = b"1 XIV 1 IIII 2 1994 2 5000 0\n"


def readme(args):
    source, program = pathlib.Path(args[0]), args[1:]
    text = (source / "README.md").read_text()
    block = re.search(r"## Example session\n\n```\n(.*?)```", text, re.S)
    if not block:
        return ["README.md: no example session"]
    lines = block.group(1).splitlines()
    typed = [line for line in lines if TYPED.fullmatch(line)]
    shown = "".join(line + "\n" for line in lines if not TYPED.fullmatch(line))
    got = output(program, "".join(t + "\n" for t in typed).encode())
    failures = []
    if got != shown:
        failures.append(f"README.md: the example session answers {typed} with\n{got}\nnot\n{shown}")
    everything = output(program, ALL)
    prose = re.sub(r"```.*?```", "", text, flags=re.S).replace("\n", " ")
    for quoted in re.findall(r"`([^`]*)`", prose):
        if WORDS.search(quoted) and quoted not in everything:
            failures.append(f"README.md quotes {quoted!r}, which the program does not write")
    return failures


# What a Windows user needs to be told, and words that belong to Unix.
WINDOWS_SAYS = ["Ctrl+Z", "Enter", "cmd.exe", "PowerShell", "%ERRORLEVEL%", "$LASTEXITCODE",
                "rzymskie_cyfry.exe < prosby.txt > odpowiedzi.txt", "certutil -hashfile"]
UNIX = re.compile(r"\bman\b|printf|grep|Ctrl-D|/usr/|\$ ", re.IGNORECASE)


def windows_manuals(args):
    source, program = pathlib.Path(args[0]), args[1:]
    everything = output(program, ALL)
    failures = []
    for manual in ("rzymskie_cyfry.windows.txt", "rzymskie_cyfry.pl.windows.txt"):
        text = (source / manual).read_text()
        quoted = re.findall(r'"([^"]*)"|„([^”]*)”', text)
        quoted = [" ".join((a or b).split()) for a, b in quoted]
        # The menu, as the manual shows it indented.
        menu = re.search(r"\n((?: {4}\S.*\n)+)", text[text.index("Wybierz") - 5:])
        if menu:
            quoted.append("".join(line.strip() + "\n" for line in menu.group(1).splitlines()))
        for text_ in quoted:
            if WORDS.search(text_) and text_ not in everything:
                failures.append(f"{manual} quotes {text_!r}, which the program does not write")
        if not any("Wybierz" in q and "\n" in q for q in quoted):
            failures.append(f"{manual} shows no menu")
        failures += [f"{manual} does not say {said!r}" for said in WINDOWS_SAYS if said not in text]
        failures += [f"{manual} speaks of Unix: {line!r}" for line in text.splitlines()
                     if UNIX.search(line)]
    return failures


def floor(args):
    floor_program, program = args[0], args[1:]
    got = subprocess.run([floor_program], capture_output=True, timeout=60, check=False).stdout
    expected = output(program, b"2 14 0\n").encode()
    return [] if got == expected else [f"startup_floor writes {got!r}, the program {expected!r}"]


if __name__ == "__main__":
    sys.exit(driver.main({"readme": readme, "windows_manuals": windows_manuals, "floor": floor},
                         "SOURCE|FLOOR PROGRAM [ARG...]"))
