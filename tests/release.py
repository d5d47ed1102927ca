#!/usr/bin/env python3
"""The release (.ci/release) where it must refuse or stop, as root, with
the tools that .ci/run installs: each run has a private TMPDIR (a folder of
mode 0700, as libpam-tmpdir gives) that it must leave empty, and a DIR that
it must leave as it was, and says what went wrong in one line that begins
"release: ".

    release.py --list
    release.py NAME SOURCE    SOURCE: the checkout to release, with no
                              uncommitted changes
"""
import os
import pathlib
import pty
import re
import select
import signal
import subprocess
import sys
import tempfile
import time

import driver

# The release's first checks take seconds; a stop must be as quick.
QUICK = 120
# A whole release, on a small machine.
WHOLE = 1800


def skip_unless_root():
    if os.geteuid() != 0:
        driver.skip("the release needs root")


def stderr_lines(text):
    return [line for line in text.splitlines() if line.startswith("release: ")]


class Run:
    """One release of SOURCE into DIR, in a private TMPDIR, with the
    remaining checks of what it left."""

    def __init__(self, source, folder, dest=None, env=None):
        self.source = pathlib.Path(source)
        self.private = pathlib.Path(folder) / "private"
        self.private.mkdir(mode=0o700)
        self.dest = pathlib.Path(dest or pathlib.Path(folder) / "dir")
        self.before = self.listing()
        self.env = dict(os.environ, TMPDIR=str(self.private), **(env or {}))
        self.started = time.monotonic()

    def command(self):
        return ["bash", str(self.source / ".ci" / "release"), str(self.dest)]

    def listing(self):
        beside = self.dest.parent
        return sorted(str(p) for p in beside.rglob("*")) if beside.exists() else []

    def processes(self):
        """(pid, command line) of each process of the release's: one whose
        environment or root (a minimal Debian's) is in its TMPDIR."""
        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            try:
                environ = pathlib.Path(f"/proc/{pid}/environ").read_bytes()
                root = os.readlink(f"/proc/{pid}/root")
                line = pathlib.Path(f"/proc/{pid}/cmdline").read_bytes()
            except OSError:
                continue
            if str(self.private).encode() in environ or root.startswith(str(self.private)):
                found.append((int(pid), line.replace(b"\0", b" ").decode(errors="replace")))
        return found

    def left(self):
        """What the release left that it should not have."""
        failures = []
        if self.listing() != self.before:
            failures.append(f"beside DIR: {sorted(set(self.listing()) ^ set(self.before))}")
        held = list(self.private.iterdir())
        if held:
            failures.append(f"TMPDIR holds {[p.name for p in held]}")
        failures += [f"process {pid} ({line}) still runs" for pid, line in self.processes()]
        return failures

    def refused(self, pattern, timeout=QUICK):
        """The release refuses with status 1 and one line matching pattern."""
        done = subprocess.run(self.command(), capture_output=True, text=True, env=self.env,
                              timeout=timeout, check=False)
        failures = self.said(done.returncode, 1, done.stderr, pattern)
        return failures + self.left()

    def said(self, status, expected, stderr, pattern):
        took = time.monotonic() - self.started
        print(f"status {status} after {took:.1f} s: {stderr_lines(stderr)}")
        lines = stderr_lines(stderr)
        if status != expected or len(lines) != 1 or not re.search(pattern, lines[0]):
            return [f"status {status}, expected {expected}; the release said {lines},"
                    f" expected one line matching {pattern!r}"]
        return []


def on_tmpfs(source, options, pattern, timeout=QUICK):
    """A release into a DIR that is a tmpfs mounted with options, refused
    with one line matching pattern."""
    skip_unless_root()
    with tempfile.TemporaryDirectory() as folder:
        dest = pathlib.Path(folder) / "dir"
        dest.mkdir()
        subprocess.run(["mount", "-t", "tmpfs", "-o", options, "tmpfs", str(dest)], check=True)
        try:
            return Run(source, folder, dest).refused(pattern, timeout)
        finally:
            subprocess.run(["umount", str(dest)], check=True)


def readonly_dir(source):
    """A DIR on a read-only filesystem is refused before anything is built."""
    return on_tmpfs(source, "ro,size=1m", r"cannot be written: Read-only file system")


def shallow_clone(source):
    """A shallow clone, whose version cannot be counted, is refused."""
    skip_unless_root()
    with tempfile.TemporaryDirectory() as folder:
        clone = pathlib.Path(folder) / "clone"
        subprocess.run(["git", "clone", "-q", "--depth", "1", f"file://{source}", str(clone)],
                       check=True)
        return Run(clone, folder).refused(r"shallow.*git fetch --unshallow")


def broken_compiler(source):
    """An emcc that is there but does not work is found before the build."""
    skip_unless_root()
    with tempfile.TemporaryDirectory() as folder:
        tools = pathlib.Path(folder) / "bin"
        tools.mkdir()
        (tools / "emcc").write_text("#!/bin/sh\necho 'emcc: broken on purpose' >&2\nexit 1\n")
        (tools / "emcc").chmod(0o755)
        run = Run(source, folder, env={"PATH": f"{tools}:{os.environ['PATH']}"})
        return run.refused(r"^release: emcc does not work here: emcc: broken on purpose$")


def another_users_clone(source):
    """A clone that another user owns keeps its owners: git is only read
    (here the release stops at a file that is not committed, after git has
    looked at every file)."""
    skip_unless_root()
    with tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o755)
        clone = pathlib.Path(folder) / "clone"
        subprocess.run(["git", "clone", "-q", str(source), str(clone)], check=True)
        (clone / "not_committed").write_text("")
        subprocess.run(["chown", "-R", "nobody:nogroup", str(clone)], check=True)
        failures = Run(clone, folder).refused(r"have changes that are not:")
        owned = subprocess.run(["find", str(clone), "!", "-user", "nobody"], capture_output=True,
                               text=True, check=True).stdout.split()
        return failures + [f"{path} is no longer the clone's owner's" for path in owned]


def stopped(source, signal_name, when):
    """The release stopped by a signal once a process of its whose command
    line matches `when` runs: one
    line, "release: stopped by SIG...", DIR and TMPDIR as they were, and
    nothing of it running. SIGINT comes from a terminal, as Ctrl-C."""
    skip_unless_root()
    with tempfile.TemporaryDirectory() as folder:
        run = Run(source, folder)
        pid, terminal = pty.fork()
        if pid == 0:
            os.chdir(folder)
            os.execvpe("bash", run.command(), run.env)
        output = b""
        deadline = time.monotonic() + WHOLE
        sent = None
        finished = 0
        while time.monotonic() < deadline:
            if sent is None and any(re.search(when, line) for _, line in run.processes()):
                if signal_name == "INT":
                    os.write(terminal, b"\x03")
                else:
                    os.kill(pid, getattr(signal, f"SIG{signal_name}"))
                sent = time.monotonic()
                said_before = len(output)
                print(f"SIG{signal_name} sent while {when} runs")
            try:
                ready, _, _ = select.select([terminal], [], [], 0.2)
                if ready:
                    output += os.read(terminal, 65536)
            except OSError:
                break
            finished, status = os.waitpid(pid, os.WNOHANG)
            if finished:
                break
        else:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
            return [f"the release did not end within {WHOLE} s"]
        try:
            while True:
                chunk = os.read(terminal, 65536)
                if not chunk:
                    break
                output += chunk
        except OSError:
            pass
        os.close(terminal)
        if not finished:
            _, status = os.waitpid(pid, 0)
        if sent is None:
            return [f"{when} never ran: {stderr_lines(output.decode(errors='replace'))}"]
        print(f"it ended {time.monotonic() - sent:.1f} s after the signal")
        code = os.waitstatus_to_exitcode(status)
        expected = 128 + getattr(signal, f"SIG{signal_name}")
        text = output.decode(errors="replace").replace("\r", "")
        # After the signal, nothing but that line (and the terminal's ^C).
        after = [line for line in output[said_before:].decode(errors="replace").replace("^C", "")
                 .replace("\r", "").splitlines() if line.strip()]
        noise = [f"after the signal it said {after}"] if len(after) != 1 else []
        return (run.said(code, expected, text, rf"^release: stopped by SIG{signal_name}$") + noise
                + run.left())


def no_room(source):
    """A DIR on a filesystem too small for the release: one line, and DIR
    stays empty."""
    return on_tmpfs(source, "size=200k", r"has no room for the release", WHOLE)


TESTS = {
    "readonly_dir": readonly_dir,
    "shallow_clone": shallow_clone,
    "broken_compiler": broken_compiler,
    "another_users_clone": another_users_clone,
    "ctrl_c_in_wineboot": lambda source: stopped(source, "INT", r"\bwineboot -i"),
    "sigterm_in_debootstrap": lambda source: stopped(source, "TERM", r"^/bin/sh \S*debootstrap "),
    "sighup_in_the_package_build": lambda source: stopped(source, "HUP", r"\bdpkg-buildpackage "),
    "no_room": no_room,
}


def main():
    return driver.main({name: (lambda t: lambda args: t(os.path.abspath(args[0])))(test)
                        for name, test in TESTS.items()}, "SOURCE")


if __name__ == "__main__":
    sys.exit(main())
