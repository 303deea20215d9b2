#!/usr/bin/env python3
"""Reading speed of a large SD file: _dravone.read against RDKit's SDMolSupplier.

Builds an SD file of 10,000 records by repeating the records of a real SD file (by default
RDKit's egfr.sdf, 365 records), reads it once with each reader and prints records per second.
Run after building: /usr/bin/python3 scripts/bench_sdf.py [source.sdf] [records]
The module is taken from DRAVONE_MODULE_DIR, else from build/.
"""
import os
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, os.environ.get("DRAVONE_MODULE_DIR", str(ROOT / "build")))

import _dravone  # noqa: E402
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


def timed(read):
    """The result, the wall-clock seconds and the CPU seconds of one call (the CPU figure is
    steadier on a busy machine)."""
    wall, cpu = time.perf_counter(), time.process_time()
    result = read()
    return result, time.perf_counter() - wall, time.process_time() - cpu


def main():
    source = sys.argv[1] if len(sys.argv) > 1 else DEFAULT_SOURCE
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 10_000
    RDLogger.DisableLog("rdApp.*")
    with tempfile.TemporaryDirectory() as directory:
        path = build_file(source, count, directory)
        size = path.stat().st_size / 1e6
        print(f"{count} records ({size:.1f} MB) built from {source}")

        doc, wall, cpu = timed(lambda: _dravone.read(str(path)))
        print(f"_dravone.read: {count / wall:7.0f} records/s ({wall:.2f} s wall, "
              f"{count / cpu:.0f} records per CPU second; {len(doc.atoms)} atoms on one grid)")

        def rdkit_read():
            return sum(1 for mol in Chem.SDMolSupplier(str(path), removeHs=False) if mol)

        molecules, wall, cpu = timed(rdkit_read)
        print(f"SDMolSupplier: {count / wall:7.0f} records/s ({wall:.2f} s wall, "
              f"{count / cpu:.0f} records per CPU second; {molecules} molecules)")


if __name__ == "__main__":
    main()
