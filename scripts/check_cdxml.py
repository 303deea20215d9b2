#!/usr/bin/env python3
"""Compares what Dravone reads from every ChemDraw file (CDXML and binary CDX) in a folder with
what RDKit's CDXML reader reads: the number of structures and heavy atoms, and for each
structure RDKit reads, whether Dravone's document gives the same SMILES (stereo included).

Usage: DRAVONE_MODULE_DIR=build python3 scripts/check_cdxml.py [folder]
Exits non-zero when a file does not open, holds fewer structures or atoms than RDKit reads, or
misses one of RDKit's structures."""
import collections
import os
import sys
from pathlib import Path

from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")
root = Path(__file__).resolve().parent.parent
sys.path.insert(0, str(Path(os.environ.get("DRAVONE_MODULE_DIR", root / "build")).resolve()))
import _dravone  # noqa: E402


def components(smiles_list):
    """Canonical SMILES of every connected component, as a multiset."""
    out = collections.Counter()
    for smiles in smiles_list:
        for part in smiles.split("."):
            if not part:
                continue
            mol = Chem.MolFromSmiles(part)
            if mol is not None:
                # Hydrogens drawn as atoms count as the hydrogens they are.
                mol = Chem.RemoveHs(mol)
            out[Chem.MolToSmiles(mol) if mol else part] += 1
    return out


def heavy_atoms(counter):
    total = 0
    for smiles, n in counter.items():
        mol = Chem.MolFromSmiles(smiles, sanitize=False)
        total += n * (sum(1 for a in mol.GetAtoms() if a.GetAtomicNum() != 1) if mol else 0)
    return total


def rdkit_structures(path):
    if path.suffix.lower() != ".cdxml":
        return collections.Counter(), "RDKit reads no CDX"
    try:
        mols = Chem.MolsFromCDXMLFile(str(path))
    except Exception as error:  # RDKit refuses the whole file
        return collections.Counter(), f"RDKit refuses: {str(error).splitlines()[0][:60]}"
    return components(Chem.MolToSmiles(m) for m in mols if m is not None), ""


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else root.parent / "shared" / "data" / "cdxml"
    failures = 0
    print(f"{'file':45} {'ours s/a':>10} {'rdkit s/a':>10} {'smiles':>8}  note")
    for path in sorted(folder.iterdir()):
        if path.suffix.lower() not in (".cdxml", ".cdx"):
            continue
        try:
            doc = _dravone.read(str(path))
        except Exception as error:
            print(f"{path.name:45} cannot read: {error}")
            failures += 1
            continue
        ours = components([doc.to_smiles()])
        theirs, note = rdkit_structures(path)
        missing = theirs - ours
        agreed = sum(theirs.values()) - sum(missing.values())
        ok = (sum(ours.values()) >= sum(theirs.values())
              and heavy_atoms(ours) >= heavy_atoms(theirs) and not missing)
        failures += 0 if ok else 1
        print(f"{path.name:45} {sum(ours.values()):>4}/{heavy_atoms(ours):<5} "
              f"{sum(theirs.values()):>4}/{heavy_atoms(theirs):<5} "
              f"{agreed:>3}/{sum(theirs.values()):<4} {'ok' if ok else 'FAIL'} {note}")
        for smiles in missing:
            print(f"    missing {smiles}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
