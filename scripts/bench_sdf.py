#!/usr/bin/env python3
"""Reading speed of SD files against RDKit's SDMolSupplier, as same-run ratios of our time to
RDKit's (median and range over several rounds, each round timing both in turn with the order
alternating, so that a change in the load of a shared machine falls on both alike):

- reading: _dravone.read of an SD file of 10,000 records, built by repeating the records of a
  real SD file (by default RDKit's egfr.sdf, 365 records), against SDMolSupplier reading it; in
  CPU time, and in wall-clock time (records are read on every core; meaningful when cores idle);
- SD -> canonical SMILES: dravone.read_records and to_smiles of every record of the source
  file, against SDMolSupplier and MolToSmiles; in CPU time, and in wall-clock time (the records
  are read ahead on every core while to_smiles runs).

Run after building: /usr/bin/python3 scripts/bench_sdf.py [source.sdf] [records] [rounds]
The module is taken from DRAVONE_MODULE_DIR, else from build/.
"""
import os
import statistics
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, os.environ.get("DRAVONE_MODULE_DIR", str(ROOT / "build")))

import _dravone  # noqa: E402
import dravone  # noqa: E402
from rdkit import Chem, RDLogger  # noqa: E402

DEFAULT_SOURCE = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"


def records_of(path):
    """Each record of the file with its "$$$$" line; a record's first line (its title) may be
    empty, so only the line end that follows "$$$$" is dropped."""
    text = Path(path).read_text(encoding="utf-8").replace("\r\n", "\n").replace("\r", "\n")
    pieces = text.split("$$$$\n")
    return [piece + "$$$$\n" for piece in pieces if piece.strip()]


def build_file(source, count, directory):
    records = records_of(source)
    path = Path(directory) / "bench.sdf"
    with open(path, "w", encoding="utf-8") as out:
        for i in range(count):
            out.write(records[i % len(records)])
    return path


def seconds(call):
    """CPU seconds of the call: on a machine that other work keeps busy, wall-clock time
    measures the other work more than the call."""
    start = time.process_time()
    call()
    return time.process_time() - start


def wall_seconds(call):
    """Wall-clock seconds of the call: what a user waits, with every core at work. Meaningful
    only on a machine with idle cores."""
    start = time.perf_counter()
    call()
    return time.perf_counter() - start


def our_read(path):
    return lambda: _dravone.read(str(path))


def rdkit_read(path):
    return lambda: sum(1 for mol in Chem.SDMolSupplier(str(path), removeHs=False) if mol)


def our_smiles(path):
    return lambda: [r.document.to_smiles() for r in dravone.read_records(str(path)) if r.document]


def rdkit_smiles(path):
    return lambda: [Chem.MolToSmiles(mol) for mol in Chem.SDMolSupplier(str(path)) if mol]


def ratio(ours, theirs, rounds, clock=seconds):
    """Our seconds and RDKit's per round (order alternating), and the ratios."""
    ours_s, theirs_s, ratios = [], [], []
    for k in range(rounds):
        if k % 2:
            t, o = clock(theirs), clock(ours)
        else:
            o, t = clock(ours), clock(theirs)
        ours_s.append(o)
        theirs_s.append(t)
        ratios.append(o / t)
    return ours_s, theirs_s, ratios


def report(name, count, timings):
    ours, theirs, ratios = timings
    print(f"{name}: ours {count / statistics.median(ours):7.0f}/s, RDKit {count / statistics.median(theirs):7.0f}/s; "
          f"ratio ours/RDKit median {statistics.median(ratios):.2f} (range {min(ratios):.2f}-{max(ratios):.2f})")


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SOURCE
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10_000
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    RDLogger.DisableLog("rdApp.*")
    with tempfile.TemporaryDirectory() as directory:
        path = build_file(source, count, directory)
        print(f"{count} records ({path.stat().st_size / 1e6:.1f} MB) built from {source}; {rounds} rounds")
        our_read(path)()  # warm: fonts and caches loaded before timing
        report("SD reading", count, ratio(our_read(path), rdkit_read(path), rounds))
        # Records are read on every core: the wait, beside the CPU time above.
        report("SD reading, wall clock", count, ratio(our_read(path), rdkit_read(path), rounds, wall_seconds))
        records = len(records_of(source))
        report("SD -> canonical SMILES", records, ratio(our_smiles(source), rdkit_smiles(source), rounds))
        report("SD -> canonical SMILES, wall clock", records,
               ratio(our_smiles(source), rdkit_smiles(source), rounds, wall_seconds))


if __name__ == "__main__":
    main()
