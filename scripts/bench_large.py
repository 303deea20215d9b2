#!/usr/bin/env python3
"""Times the conversions that must stay linear in the size of a drawing: to_molblock, repr and
to_smiles on one document holding N copies of a 30-atom molecule, then on 4 N copies, in the
same run. A linear conversion takes about 4 times as long for 4 times the atoms; a quadratic one
16 times. Prints seconds and the ratio for each. Uses the module in build/ (or
DRAVONE_MODULE_DIR).

    /usr/bin/python3 scripts/bench_large.py [atoms]      (default 6,000 then 24,000 atoms)
"""
import json
import os
import sys
import time
from pathlib import Path

sys.path.insert(0, os.environ.get("DRAVONE_MODULE_DIR", str(Path(__file__).resolve().parents[1] / "build")))
import _dravone  # noqa: E402

UNIT = "CC(C)(C)c1ccc(cc1)C(C)(C)CCCCCCCCC(=O)O"


def drawing(atoms):
    one = json.loads(_dravone.from_smiles(UNIT).to_json())
    size = len(one["atoms"])
    data = dict(one, atoms=[], bonds=[])
    for k in range(max(1, atoms // size)):
        data["atoms"] += [dict(a, x=a.get("x", 0.0) + 200.0 * k) for a in one["atoms"]]
        data["bonds"] += [dict(b, a=b["a"] + k * size, b=b["b"] + k * size) for b in one["bonds"]]
    return _dravone.from_json(json.dumps(data))


def seconds(call):
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def main():
    small = int(sys.argv[1]) if len(sys.argv) > 1 else 6000
    docs = [drawing(small), drawing(4 * small)]
    print(f"{len(docs[0].atoms)} atoms, then {len(docs[1].atoms)} atoms")
    for name, call in [("to_molblock", lambda d: d.to_molblock()), ("repr", repr), ("to_smiles", lambda d: d.to_smiles())]:
        times = [seconds(lambda d=d: call(d)) for d in docs]
        print(f"{name:12s} {times[0]:8.2f} s {times[1]:8.2f} s   ratio {times[1] / max(times[0], 1e-9):5.1f} (linear: about 4)")


if __name__ == "__main__":
    main()
