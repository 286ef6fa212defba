"""Measures the program against its targets. Every time is set against a
program that only copies its standard input to its standard output
(bench/copy.cpp, built with the same compiler, optimisation and static
linking): the two are run in alternated pairs on the same bytes, so that the
speed of this machine, and its drift during the run, cancel out of the
ratios that the targets are written in.

    python3 bench/measure.py PROGRAM COPY
"""
import dataclasses
import os
import statistics
import subprocess
import sys
import tempfile
import time

PROGRAM = os.path.abspath(sys.argv[1])
COPY = os.path.abspath(sys.argv[2])
MIB = 1024 * 1024
PEAK_TARGET_KIB = 2048


@dataclasses.dataclass
class Figure:
    """One row of the table: an input, the number of alternated pairs of
    timed runs on it and the target for the median of the pairs' ratios."""
    label: str
    target: float
    pairs: int
    warm_pairs: int  # untimed pairs first: caches, page cache, clock speed
    memory_runs: int  # the peak is the largest of these runs
    head: bytes
    fill: bytes = b""  # repeated fill_count times after the head
    fill_count: int = 0
    tail: bytes = b""
    copy_own_output: bool = False  # the copy copies the program's output


FIGURES = [
    Figure("whole run, worked example", target=1.0, pairs=41, warm_pairs=5, memory_runs=5,
           head=b"240\nS\nA1\nB2\nB3\nC4\nA1\n61\n60\n"),
    Figure("1,000,000 rejected answers *", target=3.0, pairs=7, warm_pairs=0, memory_runs=1,
           head=b"", fill=b"500 ", fill_count=1_000_000, tail=b"250 S A1 A1 A1 A1 A1 60\n",
           copy_own_output=True),
    Figure("100 MiB grade answer", target=2.0, pairs=7, warm_pairs=0, memory_runs=1,
           head=b"240\nS\n", fill=b"x", fill_count=100 * MIB, tail=b" A1 A1 A1 A1\n60\n"),
    Figure("100 MiB number, 000...0025e1", target=3.0, pairs=7, warm_pairs=0, memory_runs=1,
           head=b"", fill=b"0", fill_count=100 * MIB, tail=b"25e1\nS A1 A1 A1 A1 A1 60\n"),
]


def fail(message):
    sys.exit(f"bench: {message}")


def write_input(path, figure):
    """Writes the head, the fill repeated, then the tail, a batch of about a
    MiB at a time, and returns the number of bytes written."""
    with open(path, "wb") as out:
        out.write(figure.head)
        if figure.fill_count:
            per_batch = max(1, MIB // len(figure.fill))
            batches, rest = divmod(figure.fill_count, per_batch)
            batch = figure.fill * per_batch
            for _ in range(batches):
                out.write(batch)
            out.write(figure.fill * rest)
        out.write(figure.tail)
    return os.path.getsize(path)


def run(command, input_path, figure):
    """Wall time in seconds of one run with standard input from a file and
    standard output and error discarded; a run that does not exit with
    status 0 ends the benchmark."""
    actions = [
        (os.POSIX_SPAWN_OPEN, 0, input_path, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
        (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0),
    ]
    start = time.perf_counter()
    pid = os.posix_spawn(command, [command], {}, file_actions=actions)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code != 0:
        fail(f"{command} exited with status {code} on the input of \"{figure.label}\"")
    return elapsed


def peak_memory_kib(command, input_path, figure, output_path=os.devnull):
    """The largest resident set of one run, as GNU time reports it. (A child
    of Python would report Python's own size: the count is kept across the
    exec.) A run that does not exit with status 0 ends the benchmark."""
    with tempfile.NamedTemporaryFile("r") as report, \
            open(input_path, "rb") as answers, open(output_path, "wb") as output:
        subprocess.run(["/usr/bin/time", "-o", report.name, "-f", "%x %M", command],
                       stdin=answers, stdout=output, stderr=subprocess.DEVNULL)
        code, peak = report.read().split()[-2:]
    if code != "0":
        fail(f"{command} exited with status {code} on the input of \"{figure.label}\"")
    return int(peak)


def measure(figure, folder):
    """Times the program and the copy in alternated pairs; returns the two
    medians, the median of the pairs' ratios, both peaks and the size of
    what the copy copied."""
    program_input = os.path.join(folder, "input")
    write_input(program_input, figure)
    copy_input = program_input
    if figure.copy_own_output:
        copy_input = os.path.join(folder, "output")
    # The memory runs come first; they also bring the inputs into the page
    # cache, and one of them writes the program's output when the copy
    # needs it.
    program_peaks = [peak_memory_kib(PROGRAM, program_input, figure,
                                     copy_input if figure.copy_own_output else os.devnull)]
    program_peaks += [peak_memory_kib(PROGRAM, program_input, figure)
                      for _ in range(figure.memory_runs - 1)]
    program_peak = max(program_peaks)
    copy_peak = max(peak_memory_kib(COPY, copy_input, figure) for _ in range(figure.memory_runs))
    for _ in range(figure.warm_pairs):
        run(PROGRAM, program_input, figure)
        run(COPY, copy_input, figure)
    program_times, copy_times = [], []
    for _ in range(figure.pairs):
        program_times.append(run(PROGRAM, program_input, figure))
        copy_times.append(run(COPY, copy_input, figure))
    ratio = statistics.median(p / c for p, c in zip(program_times, copy_times))
    copied = os.path.getsize(copy_input)
    for path in {program_input, copy_input}:
        os.remove(path)
    return (statistics.median(program_times), statistics.median(copy_times), ratio,
            program_peak, copy_peak, copied)


def verdict(met):
    return "met" if met else "MISSED"


def milliseconds(seconds):
    return f"{seconds * 1e3:.3f} ms"


def main():
    print(f"{PROGRAM} against {COPY}, which only copies its input;")
    print("times are medians of alternated pairs (program, copy), output to /dev/null;")
    print("the ratio is the median of the pairs' ratios; peaks are GNU time's %M,")
    print(f"and the program's peak on every input is to stay within {PEAK_TARGET_KIB} KiB.")
    print()
    row = "{:<30} {:>5} {:>12} {:>10} {:>8} {:>8}  {:<6} {:>9} {:>9}  {}"
    print(row.format("figure", "pairs", "program", "copy", "ratio", "target", "time",
                     "peak KiB", "copy KiB", "memory"))
    notes = []
    with tempfile.TemporaryDirectory(prefix="tallimark-bench-") as folder:
        for figure in FIGURES:
            program, copy, ratio, program_peak, copy_peak, copied = measure(figure, folder)
            print(row.format(figure.label, figure.pairs, milliseconds(program),
                             milliseconds(copy), f"{ratio:.2f}x", f"<= {figure.target:.1f}x",
                             verdict(ratio <= figure.target), program_peak, copy_peak,
                             verdict(program_peak <= PEAK_TARGET_KIB)), flush=True)
            if figure.copy_own_output:
                notes.append(f"* the copy copies the program's own output for that input "
                             f"({copied:,} bytes)")
    for note in notes:
        print(note)


if __name__ == "__main__":
    main()
