"""The skeleton of every Python test driver here. `DRIVER --list` names its
tests, one a line, and CMake registers each as DRIVER.NAME; `DRIVER NAME
ARG...` runs one of them and prints its failures, one a line, with status 1
if there was any. A test is a function of the remaining arguments (a list)
that gives its failures as a list of lines; an AssertionError that it
raises is one more."""
import pathlib
import sys


def skip(reason):
    """Ends the test as one that cannot run here: its reason, and status 77,
    which ctest counts as skipped, never as passed."""
    print(f"skipped: {reason}")
    sys.exit(77)


def main(tests, usage="ARG..."):
    script = pathlib.Path(sys.argv[0]).name
    args = sys.argv[1:]
    if args == ["--list"]:
        print("\n".join(tests))
        return 0
    if not args or args[0] not in tests:
        unknown = f"; no test {args[0]!r}" if args else ""
        sys.exit(f"usage: {script} --list | NAME {usage}{unknown}")
    try:
        failures = tests[args[0]](args[1:])
    except AssertionError as error:
        failures = [str(error)]
    for failure in failures:
        print(failure)
    return 1 if failures else 0
