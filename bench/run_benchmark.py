"""Times replaygen against the naive baseline on three generated workloads.

Usage: python3 bench/run_benchmark.py [BUILD-DIR] [--runs N]   (5 runs by default)
Needs GNU time (/usr/bin/time) for peak resident memory, and valgrind for
the instruction counts (start-up on the example, and per request), which it
skips without.
"""
import argparse
import filecmp
import os
import shutil
import statistics
import subprocess
import tempfile
import time

from instruction_counts import COUNTED_REQUESTS, instructions_per_request, startup_instructions
from workloads import WORKLOADS, write_workload

TIME = "/usr/bin/time"


def run_timed(program, workload):
    """Returns the wall time, in seconds, of one run, writing to /dev/null so
    that the disk does not blur the figures."""
    with open(workload, "rb") as stdin:
        start = time.perf_counter()
        process = subprocess.Popen([program], stdin=stdin, stdout=subprocess.DEVNULL)
        _, status, _ = os.wait4(process.pid, 0)
        wall = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit(f"FAILED: {program} exited with {os.waitstatus_to_exitcode(status)}")
    return wall


def peak_memory_mib(program, workload, output):
    """Runs the program once under GNU time, writing its script to `output`;
    returns its peak resident memory in MiB."""
    with tempfile.NamedTemporaryFile(mode="r") as peak, open(workload, "rb") as stdin, \
            open(output, "wb") as stdout:
        subprocess.run([TIME, "-f", "%M", "-o", peak.name, program], stdin=stdin, stdout=stdout, check=True)
        return int(peak.read()) / 1024


def bench_workload(name, workload, programs, runs, work):
    size = os.path.getsize(workload)
    outputs = {who: os.path.join(work, f"script-{i}.py") for i, who in enumerate(programs)}
    peaks = {who: peak_memory_mib(program, workload, outputs[who]) for who, program in programs.items()}
    if not filecmp.cmp(*outputs.values(), shallow=False):
        raise SystemExit(f"FAILED: replaygen and the naive baseline wrote different scripts for {name}")
    times = {who: [] for who in programs}
    for _ in range(runs):
        for who, program in programs.items():
            times[who].append(run_timed(program, workload))
    medians = {who: statistics.median(walls) for who, walls in times.items()}
    print(f"{name}: {size / 1e6:.1f} MB in, {os.path.getsize(outputs['replaygen']) / 1e6:.1f} MB out,"
          " the same script from both")
    for who in programs:
        print(f"  {who:15} median {medians[who]:.3f} s  {size / 1e6 / medians[who]:7.1f} MB/s"
              f"  peak resident {peaks[who]:.1f} MiB")
    print(f"  ratio: {medians['naive baseline'] / medians['replaygen']:.1f}x")


def single_long_request(replaygen, work):
    workload = os.path.join(work, "long.txt")
    with open(workload, "wb") as file:
        file.write(b"[1.5]")
        for _ in range(256):
            file.write(b"x" * (1 << 20))
    peak = peak_memory_mib(replaygen, workload, os.devnull)
    print(f"single 256 MiB request: peak resident {peak:.1f} MiB")


def main():
    os.environ.pop("REPLAYGEN_JAR", None)  # the naive baseline names the fixed jar alone
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build_dir", nargs="?", default="build")
    parser.add_argument("--runs", type=int, default=5)
    args = parser.parse_args()
    programs = {
        "replaygen": os.path.join(args.build_dir, "replaygen"),
        "naive baseline": os.path.join(args.build_dir, "bench", "naive_baseline"),
    }
    print(f"medians of {args.runs} runs each, the two programs in turns")
    with tempfile.TemporaryDirectory() as work:
        workload = os.path.join(work, "requests.txt")
        for name, count, generator, seed in WORKLOADS:
            write_workload(workload, count, generator, seed)
            bench_workload(f"{name} ({count:,} requests)", workload, programs, args.runs, work)
        if shutil.which("valgrind") is None:
            print("instructions: skipped, valgrind is not installed (apt-get install valgrind)")
        else:
            print("instructions of a run on examples/requests.txt (valgrind --tool=callgrind, env -i):")
            for who, program in [("replaygen", programs["replaygen"]),
                                 ("replaygen, static", os.path.join(args.build_dir, "static", "replaygen")),
                                 ("an empty static program", os.path.join(args.build_dir, "bench", "empty_static"))]:
                if os.path.exists(program):
                    print(f"  {who:30} {startup_instructions(program, work):,}")
            print(f"instructions per request on the first {COUNTED_REQUESTS:,} requests of each workload"
                  " (valgrind --tool=callgrind, env -i):")
            for name, count in instructions_per_request(programs["replaygen"], work):
                print(f"  {name:20} {count:.0f}")
        single_long_request(programs["replaygen"], work)


main()
