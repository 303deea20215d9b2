#!/usr/bin/env python3
"""Renders the first 1,000 structures of RDKit's NCI list from SMILES to SVG text and to 300-dpi
PNG bytes, with Dravone and with RDKit's own drawing code (rdMolDraw2D) at the same image sizes,
and prints molecules per second for each and their ratio.

    PYTHONPATH=build /usr/bin/python3 scripts/bench_render.py [count] [smiles file]
"""
import sys
import time

from rdkit import Chem, RDLogger
from rdkit.Chem.Draw import rdMolDraw2D

import _dravone

NCI = "/usr/share/RDKit/Data/NCI/first_5K.smi"
DPI = 300


def load(path, count):
    smiles = []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if fields:
                smiles.append(fields[0])
            if len(smiles) == count:
                break
    return smiles


def timed(label, work, items):
    start = time.perf_counter()
    for item in items:
        work(item)
    rate = len(items) / (time.perf_counter() - start)
    print(f"  {label:<34} {rate:9.1f} molecules/s")
    return rate


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    RDLogger.DisableLog("rdApp.*")
    smiles = [s for s in load(sys.argv[2] if len(sys.argv) > 2 else NCI, count)
              if Chem.MolFromSmiles(s) is not None]

    # Untimed first pass: the printed size of each Dravone picture, so that RDKit draws the same
    # number of points (SVG) and pixels (PNG).
    sizes = []
    for s in smiles:
        svg = _dravone.from_smiles(s).to_svg()
        head = svg[svg.index("viewBox=\"") + 9:]
        w, h = (float(v) for v in head[: head.index("\"")].split()[2:])
        sizes.append((s, max(1, round(w)), max(1, round(h))))

    def dravone_svg(item):
        _dravone.from_smiles(item[0]).to_svg()

    def dravone_png(item):
        _dravone.from_smiles(item[0]).to_png(DPI)

    def rdkit_svg(item):
        s, w, h = item
        drawer = rdMolDraw2D.MolDraw2DSVG(w, h)
        drawer.DrawMolecule(Chem.MolFromSmiles(s))
        drawer.FinishDrawing()
        drawer.GetDrawingText()

    def rdkit_png(item):
        s, w, h = item
        drawer = rdMolDraw2D.MolDraw2DCairo(round(w * DPI / 72), round(h * DPI / 72))
        drawer.DrawMolecule(Chem.MolFromSmiles(s))
        drawer.FinishDrawing()
        drawer.GetDrawingText()

    print(f"{len(sizes)} structures from SMILES, same printed size for both (PNG at {DPI} dpi)")
    print("SVG text:")
    ours_svg = timed("Dravone to_svg", dravone_svg, sizes)
    theirs_svg = timed("RDKit MolDraw2DSVG", rdkit_svg, sizes)
    print("PNG bytes:")
    ours_png = timed("Dravone to_png", dravone_png, sizes)
    theirs_png = timed("RDKit MolDraw2DCairo", rdkit_png, sizes)
    print(f"ratio Dravone / RDKit: SVG {ours_svg / theirs_svg:.2f}, PNG {ours_png / theirs_png:.2f}")


if __name__ == "__main__":
    main()
