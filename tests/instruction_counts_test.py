"""The instruction counts under their ceilings, counted by the benchmark's own code (bench/instruction_counts.py)."""
import os, sys
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "bench"))
from instruction_counts import check_ceilings  # noqa: E402
sys.exit(check_ceilings(sys.argv[-1], os.environ["REPLAYGEN_BUILD"]))
