#!/usr/bin/env python3
"""Compares what Dravone reads from every ChemDraw file (CDXML and binary CDX) in a folder with
what RDKit's CDXML reader reads: the number of structures and heavy atoms, and for each
structure RDKit reads, whether Dravone's document gives the same SMILES (stereo included).

RDKit's reading is first corrected where the file itself says otherwise (the "fixed" column):
a generic or unspecified node ("X", "R", "water") is an unknown atom, not a carbon; a node's
Radical is kept; and the dummy atom RDKit adds beside a label's group when the group has no
connection point is dropped (the group itself is compared). A structure whose only difference
is stereo RDKit does not read counts as agreeing when every stereocentre the file labels R or S
(ChemDraw's own CIP labels, attribute AS) that Dravone labels gets the same label; the "cip"
column gives Dravone's agreement with those labels (agree/labelled by the file, x = opposite).

Usage: DRAVONE_MODULE_DIR=build python3 scripts/check_cdxml.py [folder]
Exits non-zero when a file does not open, holds fewer structures or atoms than RDKit reads, or
misses one of RDKit's structures, or labels a stereocentre opposite to the file."""
import collections
import os
import xml.etree.ElementTree as ET
import sys
from pathlib import Path

from rdkit import Chem, RDLogger
from rdkit.Chem import rdCIPLabeler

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


LABEL_NODES = ("Nickname", "Fragment", "Unspecified", "GenericNickname")
RADICALS = {"Doublet": 1, "Singlet": 2, "Triplet": 2}


def file_nodes(root):
    """Node id to (NodeType, nested fragment state, Radical, nested node ids) for every node of
    the file; the state is None without a nested fragment, else whether it has a connection point."""
    nodes = {}
    for node in root.iter("n"):
        nested = node.find("fragment")
        state = None if nested is None else any(
            n.get("NodeType") == "ExternalConnectionPoint" for n in nested.iter("n"))
        inner = set() if nested is None else {n.get("id") for n in nested.iter("n")}
        nodes[node.get("id")] = (node.get("NodeType"), state, node.get("Radical"), inner)
    return nodes


def corrected(mol, nodes):
    """RDKit's molecule with its misreadings of the file's nodes put right, the count of them and
    whether a label's group was left out (the molecule is then only part of the structure)."""
    mol = Chem.RWMol(mol)
    fixes, drop, partial = 0, [], False
    read = {str(atom.GetPropsAsDict().get("_CDX_ATOM_ID")) for atom in mol.GetAtoms()}
    for atom in mol.GetAtoms():
        node = nodes.get(str(atom.GetPropsAsDict().get("_CDX_ATOM_ID")))
        if node is None:
            continue
        kind, nested, radical, inner = node
        if kind in LABEL_NODES and nested is False:
            drop.append(atom.GetIdx())  # its group is read beside it
        elif kind in LABEL_NODES and nested and not inner & read:
            # A label read as one atom without its group: any atom of the group may stand there.
            atom.SetAtomicNum(0)
            atom.SetNoImplicit(True)
            atom.SetNumExplicitHs(0)
            partial = True
            fixes += 1
        elif (kind == "GenericNickname" or (kind == "Unspecified" and nested is None)) \
                and atom.GetAtomicNum() != 0:
            atom.SetAtomicNum(0)
            atom.SetNoImplicit(True)
            atom.SetNumExplicitHs(0)
            fixes += 1
        if radical in RADICALS and atom.GetNumRadicalElectrons() != RADICALS[radical]:
            atom.UpdatePropertyCache(False)
            hydrogens = atom.GetTotalNumHs()
            atom.SetNumRadicalElectrons(RADICALS[radical])
            atom.SetNoImplicit(True)
            atom.SetNumExplicitHs(max(hydrogens - RADICALS[radical], 0))
            fixes += 1
    for index in sorted(drop, reverse=True):
        mol.RemoveAtom(index)
    mol.UpdatePropertyCache(False)
    return mol, fixes + len(drop), partial


def rdkit_structures(path):
    if path.suffix.lower() != ".cdxml":
        return collections.Counter(), 0, set(), "RDKit reads no CDX"
    try:
        mols = Chem.MolsFromCDXMLFile(str(path))
    except Exception as error:  # RDKit refuses the whole file
        return collections.Counter(), 0, set(), f"RDKit refuses: {str(error).splitlines()[0][:60]}"
    nodes = file_nodes(ET.parse(path).getroot())
    smiles, fixes, partial = [], 0, set()
    for mol in mols:
        if mol is None:
            continue
        mol, fixed, part = corrected(mol, nodes)
        smiles.append(Chem.MolToSmiles(mol))
        fixes += fixed
        if part:
            partial |= set(components([smiles[-1]]))
    return components(smiles), fixes, partial, ""


def within(missing, spare, partial):
    """The structures of RDKit's that stand for part of a structure (a label read without its
    group) and that one of Dravone's spare structures contains, stereo included."""
    matched = collections.Counter()
    for smiles in missing:
        query = Chem.MolFromSmarts(smiles) if smiles in partial else None
        if query is None:
            continue
        for candidate in spare:
            mol = Chem.MolFromSmiles(candidate)
            if mol is not None and mol.HasSubstructMatch(query, useChirality=True):
                matched[smiles] = missing[smiles]
                break
    return matched


def top_fragments(element, inside=False):
    for child in element:
        if child.tag == "fragment" and not inside:
            yield child
        else:
            yield from top_fragments(child, inside or child.tag == "fragment")


def cip_agreement(path, doc):
    """(agreeing, opposite, labelled): Dravone's CIP labels beside the R and S the file states."""
    if path.suffix.lower() != ".cdxml":
        return 0, 0, 0
    root = ET.parse(path).getroot()
    scale = 14.4 / max(float(root.get("BondLength", "30")), 1.0) / 9.6  # file point to MOL unit
    stated = [(float(n.get("p").split()[0]) * scale, -float(n.get("p").split()[1]) * scale, n.get("AS"))
              for fragment in top_fragments(root) for n in fragment.findall("n")
              if n.get("AS") in ("R", "S") and n.get("p")]
    mol = Chem.MolFromMolBlock(doc.to_molblock()) if stated else None
    if mol is None:
        return 0, 0, len(stated)
    rdCIPLabeler.AssignCIPLabels(mol)
    at = {}
    conformer = mol.GetConformer()
    for atom in mol.GetAtoms():
        # How an unknown neighbour ranks is ChemDraw's own choice: such centres are not compared.
        if atom.HasProp("_CIPCode") and all(n.GetAtomicNum() for n in atom.GetNeighbors()):
            p = conformer.GetAtomPosition(atom.GetIdx())
            at[(round(p.x, 1), round(p.y, 1))] = atom.GetProp("_CIPCode")
    ours = [at.get((round(x, 1), round(y, 1))) for x, y, _ in stated]
    agree = sum(1 for label, (_, _, file) in zip(ours, stated) if label == file)
    opposite = sum(1 for label, (_, _, file) in zip(ours, stated) if label and label != file)
    return agree, opposite, len(stated)


def without_stereo(smiles):
    mol = Chem.MolFromSmiles(smiles)
    if mol is None:
        return smiles
    Chem.RemoveStereochemistry(mol)
    return Chem.MolToSmiles(mol)


def stereo_beyond_rdkit(missing, ours, theirs):
    """The structures RDKit reads with less stereo than Dravone, matched up by their SMILES
    without stereo."""
    spare = collections.Counter({s: n for s, n in (ours - theirs).items()})
    by_skeleton = collections.defaultdict(list)
    for smiles, n in spare.items():
        by_skeleton[without_stereo(smiles)] += [smiles] * n
    matched = collections.Counter()
    for smiles, n in missing.items():
        for _ in range(n):
            candidates = by_skeleton.get(without_stereo(smiles))
            if candidates:
                candidates.pop()
                matched[smiles] += 1
    return matched


def compare(path):
    """(ok, the file's row of the table, RDKit's structures Dravone does not give)."""
    try:
        doc = _dravone.read(str(path))
    except Exception as error:
        return False, f"{path.name:45} cannot read: {error}", collections.Counter()
    ours = components([doc.to_smiles()])
    theirs, fixes, partial, note = rdkit_structures(path)
    missing = theirs - ours
    missing -= within(missing, ours - theirs, partial)
    agree, opposite, labelled = cip_agreement(path, doc)
    if not opposite:
        beyond = stereo_beyond_rdkit(missing, ours, theirs)
        if beyond:
            note += f"{sum(beyond.values())} with stereo RDKit drops"
        missing -= beyond
    agreed = sum(theirs.values()) - sum(missing.values())
    ok = (sum(ours.values()) >= sum(theirs.values())
          and heavy_atoms(ours) >= heavy_atoms(theirs) and not missing and not opposite)
    cip = f"{agree}/{labelled}" + (f"x{opposite}" if opposite else "")
    row = (f"{path.name:45} {sum(ours.values()):>4}/{heavy_atoms(ours):<5} "
           f"{sum(theirs.values()):>4}/{heavy_atoms(theirs):<5} {fixes:>5} "
           f"{agreed:>3}/{sum(theirs.values()):<4} {cip:>7} {'ok' if ok else 'FAIL'} {note}")
    return ok, row, missing


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else root.parent / "shared" / "data" / "cdxml"
    failures = 0
    print(f"{'file':45} {'ours s/a':>10} {'rdkit s/a':>10} {'fixed':>5} {'smiles':>8} {'cip':>7}  note")
    for path in sorted(folder.iterdir()):
        if path.suffix.lower() not in (".cdxml", ".cdx"):
            continue
        ok, row, missing = compare(path)
        failures += 0 if ok else 1
        print(row)
        for smiles in missing:
            print(f"    missing {smiles}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
