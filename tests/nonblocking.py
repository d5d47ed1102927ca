#!/usr/bin/env python3
"""Standard input and output left non-blocking by the parent process: the
program must wait for them, not take "try again" for an error.

  - standard input a non-blocking pipe whose data arrive late, in pieces;
  - standard output a non-blocking pipe read slowly, with more output than
    the pipe holds.

  - standard input a non-blocking pipe whose writer closes after "2 14",
    with no item after it: the number ends at the end of input;
  - and, for both kinds of waiting, the program's CPU time over a wait of
    WAIT seconds: a wait that spins instead of sleeping in poll fails;
  - on Linux, the pipe on standard output enlarged to 1 MiB by the program
    (it writes blocks of 256 KiB there), and one as large as that or larger left as it is;
  - on Linux, a poll that fails (EINVAL, once the open-file limit has been
    lowered to 0 while the program waits): the program must end at once
    with status 1 and the read error's line, not spin.

Each but the last must give the complete output, nothing on standard error
and status 0.

    nonblocking.py --list
    nonblocking.py NAME PROGRAM [ARG...]   one of TESTS, below
"""
import errno
import fcntl
import os
import subprocess
import sys
import tempfile
import threading
import time

from batch import requests_and_answers
import driver
from dialog_texts import FAILED_READ, MENU, WINDOWS, as_written
from dialogue import number_for, numeral_for

TIMEOUT = 30
WAIT = 2.0  # seconds the program is kept waiting
# At most this share of a wait may be spent on the CPU (start-up included,
# under a sanitizer or an emulator too).
CPU_SHARE = 0.25


def finish(proc):
    """Waits for proc; its exit status and the CPU seconds it used."""
    _, status, usage = os.wait4(proc.pid, 0)
    proc.returncode = os.waitstatus_to_exitcode(status)
    return proc.returncode, usage.ru_utime + usage.ru_stime


def cpu_bounded(name, seconds):
    if WINDOWS:
        return []  # Windows' standard streams are never non-blocking.
    if seconds > CPU_SHARE * WAIT:
        return [f"{name}: {seconds:.2f} s of CPU over a wait of {WAIT} s: it spins"]
    return []


def fed_late(program, pieces, pause):
    """Runs the program on a non-blocking pipe that gets each piece after
    `pause` seconds, then closes; its status, output, errors and CPU time."""
    read_end, write_end = os.pipe()
    os.set_blocking(read_end, False)
    proc = subprocess.Popen(program, stdin=read_end, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE)
    os.close(read_end)

    def feed():
        try:
            for piece in pieces:
                time.sleep(pause)
                os.write(write_end, piece)
            time.sleep(pause)
        except BrokenPipeError:  # the program has ended early
            pass
        os.close(write_end)

    feeder = threading.Thread(target=feed)
    feeder.start()
    out = proc.stdout.read()
    err = proc.stderr.read()
    feeder.join()
    return (*finish(proc), out, err)


def late_input(program):
    status, _, out, err = fed_late(program, (b"2 ", b"1", b"4\n1 X", b"IV\n", b"0\n"), 0.2)
    expected = MENU + numeral_for(b"XIV") + number_for(b"14")
    return check("non-blocking stdin, late data", status, out, err, expected)


def input_ends_after_number(program):
    status, cpu, out, err = fed_late(program, (b"2 14",), WAIT / 2)
    name = "non-blocking stdin, closed after 2 14"
    expected = MENU + numeral_for(b"XIV")
    return check(name, status, out, err, expected) + cpu_bounded(name, cpu)


def slow_reader(program, first_wait=0.0):
    # More than the pipe holds, also once the program has enlarged it.
    pairs = list(requests_and_answers(20000, 3))
    requests = b"".join(p[0] for p in pairs) + b"0\n"
    expected = MENU + b"".join(p[1] for p in pairs)
    read_end, write_end = os.pipe()
    os.set_blocking(write_end, False)
    with tempfile.TemporaryFile() as stdin:
        stdin.write(requests)
        stdin.seek(0)
        proc = subprocess.Popen(program, stdin=stdin, stdout=write_end,
                                stderr=subprocess.PIPE)
    os.close(write_end)
    time.sleep(first_wait)  # the program waits with the pipe full
    out = b""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        time.sleep(0.01)  # slower than the program writes
        chunk = os.read(read_end, 65536)
        if not chunk:
            break
        out += chunk
    size = pipe_size(read_end)
    os.close(read_end)
    err = proc.stderr.read()
    proc.stderr.close()
    status, cpu = finish(proc)
    name = f"non-blocking stdout, slow reader after {first_wait} s"
    failures = check(name, status, out, err, expected)
    if size is not None and size < 1 << 20:
        failures.append(f"{name}: the pipe holds {size} bytes, not enlarged to 1 MiB")
    return failures + (cpu_bounded(name, cpu) if first_wait else [])


def pipe_size(fd):
    """The capacity of a pipe, where the system tells it (Linux) and lets
    the program have 1 MiB (root, or pipe-max-size)."""
    if WINDOWS or not hasattr(fcntl, "F_GETPIPE_SZ"):
        return None
    with open("/proc/sys/fs/pipe-max-size") as limit:
        if os.geteuid() != 0 and int(limit.read()) < 1 << 20:
            return None
    return fcntl.fcntl(fd, fcntl.F_GETPIPE_SZ)


def check(name, status, out, err, expected):
    expected = as_written(expected)
    failures = []
    if status != 0:
        failures.append(f"{name}: exit status {status}, expected 0")
    if err:
        failures.append(f"{name}: unexpected stderr {err!r}")
    if out != expected:
        same = os.path.commonprefix([out, expected])
        failures.append(f"{name}: {len(out)} bytes of output, {len(expected)} expected;"
                        f" they differ from byte {len(same)} on")
    return failures


def large_pipe_stays(program):
    """A pipe on standard output as large as the program would ask for, or
    larger: 4 MiB where the system allows it, else pipe-max-size."""
    if WINDOWS or not hasattr(fcntl, "F_SETPIPE_SZ"):
        driver.skip("no pipe sizes here (not Linux)")
    read_end, write_end = os.pipe()
    with open("/proc/sys/fs/pipe-max-size") as limit:
        largest = int(limit.read())
    for large in (4 << 20, largest):
        try:
            fcntl.fcntl(write_end, fcntl.F_SETPIPE_SZ, large)
            break
        except OSError:
            pass
    if fcntl.fcntl(write_end, fcntl.F_GETPIPE_SZ) < 1 << 20:
        os.close(read_end)
        os.close(write_end)
        driver.skip("the system allows no pipe of 1 MiB (pipe-max-size)")
    large = fcntl.fcntl(write_end, fcntl.F_GETPIPE_SZ)
    done = subprocess.run(program, input=b"2 14 0", stdout=write_end,
                          stderr=subprocess.PIPE, timeout=TIMEOUT)
    size = fcntl.fcntl(read_end, fcntl.F_GETPIPE_SZ)
    os.close(write_end)
    with os.fdopen(read_end, "rb") as reader:
        out = reader.read()
    failures = check(f"a pipe of {large} bytes", done.returncode, out, done.stderr,
                     MENU + numeral_for(b"XIV"))
    if size != large:
        failures.append(f"a pipe of {large} bytes: {size} bytes after the run")
    return failures


def poll_fails(program):
    """A poll that fails: with no open files allowed, poll of one descriptor
    says EINVAL. The limit is lowered while the program waits, since it
    could not start under it."""
    if WINDOWS or os.environ.get("RZYMSKIE_CYFRY_EMULATED"):
        driver.skip("no poll on Windows, and under an emulator its own limit")
    import resource
    if not hasattr(resource, "prlimit"):
        driver.skip("no prlimit here, to lower the open-file limit of a running program")
    read_end, write_end = os.pipe()
    os.set_blocking(read_end, False)
    # LeakSanitizer's check at exit needs to open files too.
    proc = subprocess.Popen(program, stdin=read_end, stdout=subprocess.DEVNULL,
                            stderr=subprocess.PIPE,
                            env=dict(os.environ, ASAN_OPTIONS="detect_leaks=0"))
    os.close(read_end)
    time.sleep(0.5)  # the program waits for its first choice
    resource.prlimit(proc.pid, resource.RLIMIT_NOFILE, (0, 0))
    os.write(write_end, b"2")  # it reads, and waits again
    try:
        _, status, usage = os.wait4(proc.pid, 0) if wait_for_exit(proc, WAIT) else (0, None, None)
    finally:
        os.close(write_end)
    if status is None:
        proc.kill()
        proc.wait()
        return [f"a failing poll: the program still runs after {WAIT} s (it spins or waits)"]
    # A coverage build's counts cannot be written either: gcov says so.
    err = b"".join(line for line in proc.stderr if not line.startswith(b"profiling:"))
    proc.stderr.close()
    failures = []
    expected = FAILED_READ + os.strerror(errno.EINVAL).encode() + b"\n"
    if os.waitstatus_to_exitcode(status) != 1 or err != expected:
        failures.append(f"a failing poll: status {os.waitstatus_to_exitcode(status)}, stderr {err!r}")
    return failures + cpu_bounded("a failing poll", usage.ru_utime + usage.ru_stime)


def wait_for_exit(proc, seconds):
    """True once proc has ended (not yet reaped), within seconds."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT):
            return True
        time.sleep(0.01)
    return False


TESTS = {
    "late_input": late_input,
    "slow_reader": slow_reader,
    "slow_reader_late": lambda program: slow_reader(program, WAIT),
    "input_ends_after_number": input_ends_after_number,
    "large_pipe_stays": large_pipe_stays,
    "poll_fails": poll_fails,
}


def main():
    return driver.main(TESTS, "PROGRAM [ARG...]")


if __name__ == "__main__":
    sys.exit(main())
