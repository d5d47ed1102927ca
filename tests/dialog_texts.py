"""The program's fixed texts, byte for byte, for the tests that drive it,
read from dialog_texts.h, which the C++ tests include."""
import ast
import os
import pathlib
import re

# Set by ctest for the Windows build, whose standard output is in text mode.
WINDOWS = os.environ.get("RZYMSKIE_CYFRY_WINDOWS") == "1"

_HEADER = (pathlib.Path(__file__).resolve().with_name("dialog_texts.h")).read_text()
_TEXTS = {
    name: b"".join(ast.literal_eval("b" + piece) for piece in re.findall(r'"(?:[^"\\]|\\.)*"', body))
    for name, body in re.findall(r"constexpr char k(\w+)\[\] =((?:\s*\"(?:[^\"\\]|\\.)*\")+);",
                                 _HEADER)
}

MENU = _TEXTS["Menu"]
NUMBER_PROMPT = _TEXTS["PytanieOLiczbe"]
NUMERAL_PROMPT = _TEXTS["PytanieORzymska"]
COMPLAINT = _TEXTS["Skarga"]
OUT_OF_RANGE = _TEXTS["PozaZakresem"]
RESULT_START = _TEXTS["PrzedWynikiem"]
# The start of the line on standard error for lost output and for a failed
# read, up to the system's words for the cause.
LOST_OUTPUT = _TEXTS["Nazwa"] + _TEXTS["BladZapisu"] + b": "
FAILED_READ = _TEXTS["Nazwa"] + _TEXTS["BladOdczytu"] + b": "


def result(value):
    """The result line for a value given as bytes."""
    return RESULT_START + value + _TEXTS["PoWyniku"]


def as_written(text):
    """The bytes that reach a reader: on Windows each line feed as CR LF."""
    return text.replace(b"\n", b"\r\n") if WINDOWS else text


if __name__ == "__main__":
    # For the shell drivers (texts in driver.sh): the bytes of a Python
    # expression over these texts and dialogue.py's, as they reach a reader.
    import sys
    from dialogue import *  # noqa: F401,F403
    sys.stdout.buffer.write(as_written(eval(sys.argv[1])))
