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
NUMBER_PROMPT = _TEXTS["NumberPrompt"]
NUMERAL_PROMPT = _TEXTS["NumeralPrompt"]
COMPLAINT = _TEXTS["Complaint"]
OUT_OF_RANGE = _TEXTS["OutOfRange"]


def result(value):
    """The result line for a value given as bytes."""
    return _TEXTS["ResultStart"] + value + _TEXTS["ResultEnd"]


def as_written(text):
    """The bytes that reach a reader: on Windows each line feed as CR LF."""
    return text.replace(b"\n", b"\r\n") if WINDOWS else text
