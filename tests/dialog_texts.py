"""The program's fixed texts, byte for byte, for the tests that drive it."""
import os

# Set by ctest for the Windows build, whose standard output is in text mode.
WINDOWS = os.environ.get("RZYMSKIE_CYFRY_WINDOWS") == "1"

MENU = (b"Wybierz opcje zamiany jaka cie interesuje:\n1.rzymskie-arabskie\n"
        b"2.arabskie-rzymskie\n0.wyjscie\n")
NUMBER_PROMPT = b"Prosze podac liczbe do zamiany(1-4999):\n"
NUMERAL_PROMPT = b"Prosze podac liczbe do zamiany:\n"
COMPLAINT = b"Podales niepoprawna liczbe!\n\n"
OUT_OF_RANGE = b"PODALES LICZBE Z POZA ZAKRESU"


def result(value):
    """The result line for a value given as bytes."""
    return b"Twoja liczba po zamianie to: " + value + b"\n\n"


def as_written(text):
    """The bytes that reach a reader: on Windows each line feed as CR LF."""
    return text.replace(b"\n", b"\r\n") if WINDOWS else text
