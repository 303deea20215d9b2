#!/usr/bin/env python3
"""Time per atom from small to large drawings: to_svg, to_png, to_smiles, to_inchi, from_json and
read on one document holding copies of a 30-atom molecule laid out on a square grid, at about
100, 1,000 and 10,000 atoms, in the same run. A step that scans every bond per atom or compares
every pair of bonds shows as a per-atom time that grows with the size; the goal is at most 1.5
times the 100-atom figure at 10,000 atoms.

    /usr/bin/python3 scripts/bench_scale.py [rounds]      (default 3; the median is printed)

PNG is drawn at 72 dpi, so its pixels grow with the drawing like every other cost. "read" reads
the drawing's own MOL file, which is V2000 up to 999 atoms and V3000 above (RDKit's reader takes
about 1.5 times as long per atom for V3000 as for V2000); "read V3000" reads the same structure
as V3000 at every size (RDKit's writing of it), so that its row shows the growth with size alone.
Uses the module in build/ (or DRAVONE_MODULE_DIR).
"""
import json
import math
import os
import statistics
import sys
import tempfile
import time
from pathlib import Path

sys.path.insert(0, os.environ.get("DRAVONE_MODULE_DIR", str(Path(__file__).resolve().parents[1] / "build")))
import _dravone  # noqa: E402
from rdkit import Chem, RDLogger  # noqa: E402

UNIT = "CC(C)(C)c1ccc(cc1)[C@@H](C)C(C)C/C=C/CCCCC(=O)O"
SIZES = (100, 1000, 10000)


def drawing(atoms):
    """Copies of UNIT, side by side on a square grid, up to `atoms` atoms."""
    one = json.loads(_dravone.from_smiles(UNIT).to_json())
    size = len(one["atoms"])
    copies = max(1, atoms // size)
    side = math.ceil(math.sqrt(copies))
    xs = [a.get("x", 0.0) for a in one["atoms"]]
    ys = [a.get("y", 0.0) for a in one["atoms"]]
    dx = max(xs) - min(xs) + 40.0
    dy = max(ys) - min(ys) + 40.0
    data = dict(one, atoms=[], bonds=[])
    for k in range(copies):
        ox, oy = dx * (k % side), dy * (k // side)
        data["atoms"] += [dict(a, x=a.get("x", 0.0) + ox, y=a.get("y", 0.0) + oy) for a in one["atoms"]]
        data["bonds"] += [dict(b, a=b["a"] + k * size, b=b["b"] + k * size) for b in one["bonds"]]
    return json.dumps(data)


def seconds(call):
    """CPU seconds of the call: on a machine that other work keeps busy, wall-clock time
    measures the other work more than the call."""
    start = time.process_time()
    call()
    return time.process_time() - start


def inchi(doc):
    """The InChI, or "" beyond the InChI library's atoms (where to_inchi raises)."""
    try:
        return doc.to_inchi()
    except ValueError:
        return ""


def main():
    rounds = int(sys.argv[1]) if len(sys.argv) > 1 else 3
    RDLogger.DisableLog("rdApp.*")
    folder = Path(tempfile.mkdtemp())
    cases = []
    for n in SIZES:
        text = drawing(n)
        doc = _dravone.from_json(text)
        path = folder / f"scale{n}.mol"
        block = doc.to_molblock()
        path.write_text(block)
        v3000 = folder / f"scale{n}-v3000.mol"
        v3000.write_text(Chem.MolToV3KMolBlock(Chem.MolFromMolBlock(block, removeHs=False)))
        cases.append((len(doc.atoms), text, doc, str(path), str(v3000)))
    calls = [
        ("to_svg", lambda c: c[2].to_svg()),
        ("to_png", lambda c: c[2].to_png(72.0)),
        ("to_smiles", lambda c: c[2].to_smiles()),
        ("to_inchi", lambda c: inchi(c[2])),
        ("from_json", lambda c: _dravone.from_json(c[1])),
        ("read", lambda c: _dravone.read(c[3])),
        ("read V3000", lambda c: _dravone.read(c[4])),
    ]
    print("atoms: " + ", ".join(str(c[0]) for c in cases))
    print(f"{'call':12s}" + "".join(f"{'us/atom @' + str(c[0]):>16s}" for c in cases) + "   ratio largest/smallest")
    for name, call in calls:
        per_atom = []
        for case in cases:
            call(case)  # warm: fonts and caches loaded before timing
            times = [seconds(lambda: call(case)) for _ in range(rounds)]
            per_atom.append(statistics.median(times) / case[0] * 1e6)
        empty = name == "to_inchi" and not inchi(cases[-1][2])
        note = "   (refused at the largest size: beyond the InChI library's atoms)" if empty else ""
        print(f"{name:12s}" + "".join(f"{t:16.2f}" for t in per_atom) + f"   {per_atom[-1] / per_atom[0]:6.2f}{note}")


if __name__ == "__main__":
    main()
