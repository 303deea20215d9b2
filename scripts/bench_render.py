#!/usr/bin/env python3
"""Draws the first 1,000 structures of RDKit's NCI list with Dravone and with RDKit's own
drawing code (rdMolDraw2D), same picture sizes for both, and prints our time over RDKit's for
each task: the median and the range over several rounds, each round timing both in turn (the
order alternating), so that a change in the load of a shared machine falls on both alike.

    PYTHONPATH=build /usr/bin/python3 scripts/bench_render.py [count] [rounds] [smiles file]

Tasks: SMILES to SVG text; a MOL block with coordinates to SVG text; SMILES to PNG bytes of
300 by 300 pixels; SMILES to PNG bytes at 300 dpi (RDKit at the same pixel size).
"""
import statistics
import sys
import time

from rdkit import Chem, RDLogger
from rdkit.Chem import rdDepictor
from rdkit.Chem.Draw import rdMolDraw2D

import _dravone

NCI = "/usr/share/RDKit/Data/NCI/first_5K.smi"
DPI = 300
SIDE = 300  # pixels of the fixed-size PNG


def load(path, count):
    smiles = []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if fields and Chem.MolFromSmiles(fields[0]) is not None:
                smiles.append(fields[0])
            if len(smiles) == count:
                break
    return smiles


def printed_size(svg):
    head = svg[svg.index('viewBox="') + 9:]
    w, h = (float(v) for v in head[: head.index('"')].split()[2:])
    return max(1, round(w)), max(1, round(h))


def rdkit_picture(drawer, mol):
    drawer.DrawMolecule(mol)
    drawer.FinishDrawing()
    return drawer.GetDrawingText()


def tasks(smiles):
    # Untimed: the printed size of each Dravone picture, so that RDKit draws as many points
    # (SVG) and pixels (PNG at 300 dpi); and a MOL block with coordinates per structure.
    sized = []
    blocks = []
    for s in smiles:
        w, h = printed_size(_dravone.from_smiles(s).to_svg())
        sized.append((s, w, h))
        mol = Chem.MolFromSmiles(s)
        rdDepictor.Compute2DCoords(mol)
        block = Chem.MolToMolBlock(mol)
        blocks.append((block, *printed_size(_dravone.from_molblock(block).to_svg())))

    def each(work, items):
        return lambda: [work(item) for item in items]

    return [
        ("SMILES -> SVG",
         each(lambda i: _dravone.from_smiles(i[0]).to_svg(), sized),
         each(lambda i: rdkit_picture(rdMolDraw2D.MolDraw2DSVG(i[1], i[2]), Chem.MolFromSmiles(i[0])), sized)),
        ("MOL with coordinates -> SVG",
         each(lambda i: _dravone.from_molblock(i[0]).to_svg(), blocks),
         each(lambda i: rdkit_picture(rdMolDraw2D.MolDraw2DSVG(i[1], i[2]), Chem.MolFromMolBlock(i[0])), blocks)),
        (f"SMILES -> PNG {SIDE}x{SIDE}",
         each(lambda i: _dravone.from_smiles(i[0]).to_png(width=SIDE, height=SIDE), sized),
         each(lambda i: rdkit_picture(rdMolDraw2D.MolDraw2DCairo(SIDE, SIDE), Chem.MolFromSmiles(i[0])), sized)),
        (f"SMILES -> PNG {DPI} dpi",
         each(lambda i: _dravone.from_smiles(i[0]).to_png(DPI), sized),
         each(lambda i: rdkit_picture(rdMolDraw2D.MolDraw2DCairo(round(i[1] * DPI / 72), round(i[2] * DPI / 72)),
                                      Chem.MolFromSmiles(i[0])), sized)),
    ]


def seconds(work):
    start = time.perf_counter()
    work()
    return time.perf_counter() - start


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 1000
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    RDLogger.DisableLog("rdApp.*")
    smiles = load(sys.argv[3] if len(sys.argv) > 3 else NCI, count)
    jobs = tasks(smiles)
    ratios = {name: [] for name, _, _ in jobs}
    rates = {name: [] for name, _, _ in jobs}
    for r in range(rounds):
        for name, ours, theirs in jobs:
            if r % 2 == 0:
                mine, peer = seconds(ours), seconds(theirs)
            else:
                peer, mine = seconds(theirs), seconds(ours)
            ratios[name].append(mine / peer)
            rates[name].append((len(smiles) / mine, len(smiles) / peer))
    print(f"{len(smiles)} structures, {rounds} rounds; Dravone time / RDKit time (median, range), "
          "structures per second (median)")
    for name, _, _ in jobs:
        values = ratios[name]
        ours = statistics.median(rate for rate, _ in rates[name])
        peer = statistics.median(rate for _, rate in rates[name])
        print(f"  {name:<30} {statistics.median(values):5.2f}  ({min(values):.2f} to {max(values):.2f})"
              f"  Dravone {ours:7.1f}/s  RDKit {peer:7.1f}/s")


if __name__ == "__main__":
    main()
