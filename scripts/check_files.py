#!/usr/bin/env python3
"""Reading of real SD, MOL and RXN files, against RDKit's own reading of the same files.

For every SD, MOL and RXN file of ../shared/data and every SD file under /usr/share/RDKit it
prints, beside RDKit's figures, the structures (SD records, reaction components) and atoms
read, and how many of the structures RDKit reads get the same canonical SMILES from the
drawing (to_smiles of each record read on its own; for a reaction, the fragments of the whole
drawing against those of RDKit's components). A line ends with what is still lost, if anything.

Run after building: /usr/bin/python3 scripts/check_files.py [file ...]
The module is taken from DRAVONE_MODULE_DIR, else from build/.
"""
import collections
import glob
import operator
import os
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parents[1]
sys.path.insert(0, os.environ.get("DRAVONE_MODULE_DIR", str(ROOT / "build")))

import _dravone  # noqa: E402
from rdkit import Chem, RDLogger  # noqa: E402
from rdkit.Chem import AllChem  # noqa: E402

SHARED = ROOT.parent / "shared" / "data"


def default_files():
    files = sorted(glob.glob(str(SHARED / "mol" / "*")) + glob.glob(str(SHARED / "rxn" / "*")))
    files += sorted(glob.glob("/usr/share/RDKit/**/*.sdf", recursive=True))
    return files


def canonical(smiles):
    """RDKit's canonical SMILES of a SMILES, hydrogens removed; None when RDKit refuses it."""
    mol = Chem.MolFromSmiles(smiles) if smiles else None
    return Chem.MolToSmiles(mol) if mol is not None else None


def aliased_dummies(mol):
    """True when RDKit keeps a labelled atom of the file as a bare "*" (an alias such as "NO2"
    or "COOH" on a dummy atom), which the drawing expands into the group's atoms."""
    return any(a.GetAtomicNum() == 0 and a.HasProp("molFileAlias") for a in mol.GetAtoms())


def rdkit_smiles(mol):
    try:
        return canonical(Chem.MolToSmiles(mol))
    except Exception:  # noqa: BLE001 - a molecule RDKit cannot write counts as unread
        return None


def ours(path):
    """The drawing of a file, or None when the engine refuses it."""
    try:
        return _dravone.read(str(path))
    except ValueError:
        return None


def compared(doc, mol):
    """(the drawing's SMILES, RDKit's of its reading of the file), both canonical. A drawing with
    a query bond has no SMILES of its own (it stands for several compounds): RDKit's SMILES of its
    MOL block, query bonds and all, is set against RDKit's SMILES of the file instead."""
    if not any(b.query for b in doc.bonds):
        return canonical(doc.to_smiles()), rdkit_smiles(mol)
    ours_read = Chem.MolFromMolBlock(doc.to_molblock())
    return (Chem.MolToSmiles(ours_read) if ours_read is not None else None), Chem.MolToSmiles(mol)


def smiles_of(doc):
    """The drawing's SMILES, or for a drawing with a query bond RDKit's SMILES of its MOL block."""
    if not any(b.query for b in doc.bonds):
        return doc.to_smiles()
    mol = Chem.MolFromMolBlock(doc.to_molblock())
    return Chem.MolToSmiles(mol) if mol is not None else ""


def sd_records(path):
    """The text of each SD record, split at "$$$$" lines as RDKit's supplier does."""
    text = Path(path).read_bytes().decode("utf-8", "replace").replace("\r\n", "\n").replace("\r", "\n")
    records, current = [], []
    for line in text.split("\n"):
        if line.rstrip() == "$$$$":
            records.append("\n".join(current) + "\n")
            current = []
        else:
            current.append(line)
    if any(line.strip() for line in current):
        records.append("\n".join(current) + "\n")
    return [r for r in records if r.strip()]


def check_sd(path, directory):
    theirs = list(Chem.SDMolSupplier(str(path), removeHs=False))
    grid = ours(path)
    read, agreed, differ, expanded = 0, 0, [], []
    for k, record in enumerate(sd_records(path)):
        single = Path(directory) / "record.sdf"
        single.write_text(record, encoding="utf-8")
        doc = ours(single)
        read += doc is not None
        mol = theirs[k] if k < len(theirs) else None
        if mol is None:
            continue
        got, expected = compared(doc, mol) if doc is not None else (None, rdkit_smiles(mol))
        if expected is not None and got == expected:
            agreed += 1
        elif doc is not None and aliased_dummies(mol):
            expanded.append(k)
        else:
            differ.append(k)
    rd_read = sum(m is not None for m in theirs)
    rd_atoms = sum(m.GetNumAtoms() for m in theirs if m is not None)
    atoms = len(grid.atoms) if grid is not None else 0
    return read, atoms, rd_read, rd_atoms, agreed, differ, expanded


def check_mol(path, _directory):
    mol = Chem.MolFromMolFile(str(path), removeHs=False)
    doc = ours(path)
    agreed, differ, expanded = 0, [], []
    if mol is not None:
        if doc is not None and operator.eq(*compared(doc, mol)):
            agreed = 1
        elif doc is not None and aliased_dummies(mol):
            expanded = [0]
        else:
            differ = [0]
    return (int(doc is not None), len(doc.atoms) if doc is not None else 0, int(mol is not None),
            mol.GetNumAtoms() if mol is not None else 0, agreed, differ, expanded)


def fragments(smiles_list):
    counter = collections.Counter()
    for smiles in smiles_list:
        for part in (smiles or "").split("."):
            if part:
                counter[canonical(part) or part] += 1
    return counter


def check_rxn(path, _directory):
    reaction = AllChem.ReactionFromRxnFile(str(path))
    templates = list(reaction.GetReactants()) + list(reaction.GetAgents()) + list(reaction.GetProducts())
    expected = []
    for template in templates:
        mol = Chem.Mol(template)
        try:
            Chem.SanitizeMol(mol)
        except Exception:  # noqa: BLE001 - compared as written
            pass
        expected.append(Chem.MolToSmiles(mol))
    doc = ours(path)
    got = fragments([smiles_of(doc)]) if doc is not None else collections.Counter()
    want = fragments(expected)
    agreed = len(templates) if doc is not None and got == want else 0
    differ = [] if agreed else ["fragments differ: %s" % dict((want - got) or (got - want))]
    components = len(templates) if doc is not None else 0  # every block or nothing is read
    return (components, len(doc.atoms) if doc is not None else 0, len(templates),
            sum(t.GetNumAtoms() for t in templates), agreed, differ, [])


def check(path, directory):
    """(structures, atoms, RDKit's structures, RDKit's atoms, SMILES agreed, what is lost,
    structures whose labels the drawing expands where RDKit keeps "*")."""
    suffix = Path(path).suffix.lower()
    reader = {".sdf": check_sd, ".rxn": check_rxn}.get(suffix, check_mol)
    read, atoms, rd_read, rd_atoms, agreed, differ, expanded = reader(path, directory)
    lost = []
    if read < rd_read:
        lost.append("fewer structures")
    if atoms < rd_atoms:
        lost.append("fewer atoms")
    if differ:
        lost.append("SMILES differ: %s" % differ[:5])
    return read, atoms, rd_read, rd_atoms, agreed, lost, expanded


def losses(files):
    """What each file that loses anything loses, by path."""
    RDLogger.DisableLog("rdApp.*")
    with tempfile.TemporaryDirectory() as directory:
        results = {path: check(path, directory)[-2] for path in files}
    return {path: lost for path, lost in results.items() if lost}


def main():
    RDLogger.DisableLog("rdApp.*")
    files = sys.argv[1:] or default_files()
    failures = 0
    print(f"{'file':60} {'read':>9} {'atoms':>11} {'SMILES':>9}  (ours/RDKit)")
    with tempfile.TemporaryDirectory() as directory:
        for path in files:
            read, atoms, rd_read, rd_atoms, agreed, lost, expanded = check(path, directory)
            failures += bool(lost)
            name = str(path).replace(str(SHARED) + "/", "").replace("/usr/share/RDKit/", "RDKit:")
            note = f" ({len(expanded)} with labels expanded where RDKit keeps *)" if expanded else ""
            print(f"{name:60} {read:>4}/{rd_read:<4} {atoms:>5}/{rd_atoms:<5} {agreed:>4}/{rd_read:<4}"
                  f"  {'; '.join(lost) or 'ok'}{note}")
    print(f"{failures} file(s) lose something")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
