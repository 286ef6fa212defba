"""Measures the program against its targets; every figure is taken on this
machine in this run, and the targets are ratios or rates measured here."""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAM = os.path.abspath(sys.argv[1])
FLOOR = shutil.which("cat")
WORKED_EXAMPLE = b"240\nS\nA1\nB2\nB3\nC4\nA1\n61\n60\n"


def run(command, input_path):
    """Wall time in seconds and exit status of one run with standard input
    from a file and standard output discarded."""
    actions = [
        (os.POSIX_SPAWN_OPEN, 0, input_path, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
        (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0),
    ]
    start = time.perf_counter()
    pid = os.posix_spawn(command, [command], {}, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    return elapsed, os.waitstatus_to_exitcode(status)


def peak_memory_kib(command, input_path):
    """The program's largest resident set, as GNU time reports it. (A child
    of Python would report Python's own size: the count is kept across the
    exec.)"""
    with open(input_path, "rb") as answers:
        report = subprocess.run(["/usr/bin/time", "-f", "%M", command], stdin=answers,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    return int(report.stderr.split()[-1])


def write_input(folder, name, data):
    path = os.path.join(folder, name)
    with open(path, "wb") as out:
        out.write(data)
    return path


def rejected_answers(count):
    return b"500 " * count + b"250 S A1 A1 A1 A1 A1 60\n"


def verdict(met):
    return "met" if met else "MISSED"


def main():
    with tempfile.TemporaryDirectory() as folder:
        example = write_input(folder, "worked_example", WORKED_EXAMPLE)
        program_times, floor_times = [], []
        for _ in range(5):  # warm the caches
            run(PROGRAM, example)
            run(FLOOR, example)
        for _ in range(41):
            program_times.append(run(PROGRAM, example)[0])
            floor_times.append(run(FLOOR, example)[0])
        program_median = statistics.median(program_times)
        floor_median = statistics.median(floor_times)
        ratio = program_median / floor_median
        print(f"whole run, piped:    {program_median * 1e3:.3f} ms median of 41; "
              f"floor ({FLOOR}) {floor_median * 1e3:.3f} ms; "
              f"ratio {ratio:.2f} (target <= 1.2: {verdict(ratio <= 1.2)})")

        small = write_input(folder, "rejected_100k", rejected_answers(100_000))
        large = write_input(folder, "rejected_1m", rejected_answers(1_000_000))
        small_time = statistics.median(run(PROGRAM, small)[0] for _ in range(5))
        large_time = statistics.median(run(PROGRAM, large)[0] for _ in range(5))
        rate = 1_000_000 / large_time
        scaling = large_time / small_time
        print(f"rejected answers:    1,000,000 in {large_time:.3f} s = {rate:,.0f} answers/s "
              f"(target >= 500,000: {verdict(rate >= 500_000)})")
        print(f"scaling:             100,000 in {small_time:.3f} s; 10x the answers take "
              f"{scaling:.2f}x the time (target <= 11: {verdict(scaling <= 11)})")

        peak = max(peak_memory_kib(PROGRAM, example) for _ in range(5))
        print(f"peak memory:         {peak} KiB in a whole run "
              f"(target <= 4096 KiB: {verdict(peak <= 4096)})")


if __name__ == "__main__":
    main()
