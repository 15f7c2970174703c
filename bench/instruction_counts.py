"""Instruction counts of replaygen under valgrind's callgrind: a whole run on the bundled example, which start-up
dominates, and the cost of a request on each workload; and the ceilings above which the test suite fails.

Usage as the suite's test: python3 bench/instruction_counts.py PATH-TO-REPLAYGEN BUILD
where BUILD describes the build, as tests/CMakeLists.txt gives it, and the counts are held only in the build that
measured them. PATH-TO-REPLAYGEN in a folder named static is the static program, whose start-up is its own."""
import os
import shutil
import subprocess
import sys
import tempfile

from workloads import WORKLOADS, write_workload

COUNTED_REQUESTS = 200_000
EXAMPLE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "examples", "requests.txt")
# The counts of today's program, measured in the build below: its configuration, compiler, compiler's major version,
# processor, SSE2 on, and no flags of its builder's own. The suite fails where a count is 10 % above its figure: a
# change meant to cost more moves the figure, in a commit that says why.
MEASURED_BUILD = "Release GNU 12 x86_64 ON"
FIGURES = {"start-up": 197_334, "start-up, static": 51_259, "usual": 152.1, "two/three decimals": 246.2,
           "escapes": 328.3}
CEILING = 1.10
SKIP = 77  # the exit status that CTest takes for a skipped test


def instructions(program, workload, work):
    """The instructions that one run of `program` on `workload` executes, as
    valgrind's callgrind counts them, in an empty environment, whose size
    the C library's start-up would count too."""
    counts = os.path.join(work, "callgrind.out")
    with open(workload, "rb") as stdin:
        subprocess.run([shutil.which("valgrind"), "--tool=callgrind", f"--callgrind-out-file={counts}", program],
                       stdin=stdin, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True, env={})
    with open(counts) as file:
        return next(int(line.split()[1]) for line in file if line.startswith("summary:"))


def startup_instructions(program, work):
    """A whole run on the bundled example."""
    return instructions(program, EXAMPLE, work)


def instructions_per_request(program, work):
    """Each workload's name, and the instructions a request of its first COUNTED_REQUESTS takes."""
    workload = os.path.join(work, "counted.txt")
    for name, _, generator, seed in WORKLOADS:
        write_workload(workload, COUNTED_REQUESTS, generator, seed)
        yield name, instructions(program, workload, work) / COUNTED_REQUESTS


def check_ceilings(program, build):
    """The suite's test: each count at most CEILING times its figure, where the figures were measured."""
    if " ".join(build.split()) != MEASURED_BUILD:
        print(f"SKIPPED: the instruction counts are held in the build that measured them ({MEASURED_BUILD}: "
              f"configuration, compiler, its version, processor, SSE2, no flags of its builder's), not in {build}")
        return SKIP
    if shutil.which("valgrind") is None:
        print("FAILED: no valgrind, which counts the instructions: install Debian's valgrind")
        return 1
    static = os.path.basename(os.path.dirname(os.path.abspath(program))) == "static"
    with tempfile.TemporaryDirectory() as work:
        counts = {"start-up, static" if static else "start-up": startup_instructions(program, work)}
        counts.update(instructions_per_request(program, work))
    over = [name for name, count in counts.items() if count > FIGURES[name] * CEILING]
    for name, count in counts.items():
        print(f"{name:20} {count:12,.1f}  figure {FIGURES[name]:12,.1f}  ceiling {FIGURES[name] * CEILING:12,.1f}")
    if over:
        print(f"FAILED: more instructions than the ceiling allows: {', '.join(over)}")
    return 1 if over else 0


if __name__ == "__main__":
    sys.exit(check_ceilings(*sys.argv[1:3]) if len(sys.argv) == 3 else __doc__)
