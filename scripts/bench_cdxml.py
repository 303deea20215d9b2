#!/usr/bin/env python3
"""Reading a ChemDraw page stays linear in its size: the same structure, caption and arrow
repeated 10 and 1,000 times on one page, read with _dravone.read, and the per-structure time of
the large page over the small one (1 for linear time; a square law would give about 100).
RDKit's CDXML reader reads the same two pages as a peer.
Run after building: /usr/bin/python3 scripts/bench_cdxml.py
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

RDLogger.DisableLog("rdApp.*")


def page(count):
    """A CDXML page of `count` copies of a wedged, labelled six-ring with a caption and an arrow."""
    parts = ['<?xml version="1.0"?><CDXML BondLength="30"><page>']
    for k in range(count):
        x, y, base = 100 * (k % 40), 100 * (k // 40), 1000 * k
        parts.append(f'<fragment id="{base}">')
        for i, (dx, dy) in enumerate([(0, 0), (26, 15), (26, 45), (0, 60), (-26, 45), (-26, 15)]):
            element = ' Element="8"' if i == 3 else ""
            parts.append(f'<n id="{base + i + 1}" p="{x + dx} {y + dy}"{element}/>')
        parts.append(f'<n id="{base + 7}" p="{x} {y - 30}" NodeType="Nickname"><t p="{x} {y - 30}">'
                     f'<s>Me</s></t></n>')
        for i in range(6):
            order = ' Order="2"' if i % 2 else ""
            parts.append(f'<b B="{base + i + 1}" E="{base + (i + 1) % 6 + 1}"{order}/>')
        parts.append(f'<b B="{base + 1}" E="{base + 7}" Display="WedgeBegin"/></fragment>')
        parts.append(f'<t p="{x} {y + 80}"><s face="96">C6H11O{k}</s></t>')
        parts.append(f'<arrow Tail3D="{x + 40} {y} 0" Head3D="{x + 80} {y} 0" ArrowheadHead="Full"/>')
    parts.append("</page></CDXML>")
    return "".join(parts)


def seconds_per_structure(read, path, count):
    best = float("inf")
    for _ in range(3):
        start = time.process_time()
        read(path)
        best = min(best, time.process_time() - start)
    return best / count


def main():
    with tempfile.TemporaryDirectory() as folder:
        paths = {}
        for count in (10, 1000):
            paths[count] = Path(folder) / f"page{count}.cdxml"
            paths[count].write_text(page(count))
        for name, read in (("dravone", lambda p: _dravone.read(str(p))),
                           ("rdkit", lambda p: Chem.MolsFromCDXMLFile(str(p)))):
            small = seconds_per_structure(read, paths[10], 10)
            large = seconds_per_structure(read, paths[1000], 1000)
            print(f"{name:8} {small * 1e3:8.3f} ms/structure at 10, {large * 1e3:8.3f} at 1000: "
                  f"ratio {large / small:5.2f}")


if __name__ == "__main__":
    main()
