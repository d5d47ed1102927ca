#!/usr/bin/env python3
"""Start-up benchmark: a one-request run of PROGRAM ("2 14 0" on standard
input, output to /dev/null) against FLOOR, a minimal C++ program that links
libstdc++ and writes the same bytes with one write(2). The two take turns,
RUNS times each; prints the median wall time of each and their ratio.

    bench/startup.py PROGRAM FLOOR [RUNS]
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

REQUEST = b"2 14 0"


def run_once(program, stdin_fd, null_fd):
    os.lseek(stdin_fd, 0, os.SEEK_SET)
    start = time.perf_counter_ns()
    pid = os.posix_spawn(program, [program], os.environ,
                         file_actions=[(os.POSIX_SPAWN_DUP2, stdin_fd, 0),
                                       (os.POSIX_SPAWN_DUP2, null_fd, 1)])
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter_ns() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{program} failed")
    return elapsed


def main():
    program, floor = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 2000
    answers = [subprocess.run([p], input=REQUEST, capture_output=True, check=True).stdout
               for p in (program, floor)]
    if answers[0] != answers[1]:
        sys.exit("the two programs write different bytes")
    times = {program: [], floor: []}
    with tempfile.TemporaryFile() as stdin, open(os.devnull, "wb") as null:
        stdin.write(REQUEST)
        stdin.flush()
        for _ in range(runs):
            for p in (program, floor):
                times[p].append(run_once(p, stdin.fileno(), null.fileno()))
    median = {p: statistics.median(t) / 1000 for p, t in times.items()}
    print(f"one request, {runs} runs each, taking turns")
    print(f"program             {median[program]:.0f} us (median)")
    print(f"floor (minimal C++) {median[floor]:.0f} us (median)")
    print(f"ratio               {median[program] / median[floor]:.3f}")


if __name__ == "__main__":
    main()
