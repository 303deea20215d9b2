"""Compares the identifiers of drawings made by `from_smiles` with independent tools.

For every SMILES of a list (by default RDKit's NCI sample, package rdkit-data):
  - canonical SMILES of the drawing (`to_smiles`) against RDKit's canonical SMILES of the input,
    and against RDKit's canonical SMILES of the drawing's MOL block (the same drawing, read by
    RDKit: a double bond the input leaves open has the geometry it is drawn with);
  - `formula`, `mw` and `exact_mass` against RDKit's descriptors of the input;
  - `to_inchi` and `to_inchikey` against the InChI library's own program, `inchi_main`
    (package libinchi-bin), run on RDKit's MOL block of the input (which marks the double
    bonds the input leaves open as "either"; for an input with dative bonds, which RDKit
    writes only in V3000 blocks that this inchi_main cannot read, the block of the input
    without its dative bonds, every atom keeping its hydrogens: what standard InChI does with
    bonds to metals);
  - `drawn_inchi`: the same program run on the drawing's own MOL block (`to_molblock`; one
    with dative bonds, a V3000 block, is first read by RDKit and given as above).

Usage: PYTHONPATH=build /usr/bin/python3 scripts/agreement.py [list.smi] [--limit N] [--show N]
       [--stereo]  (each input replaced by one stereoisomer with every centre and double bond
                    specified, to check that stereo survives the drawing)
Prints the agreement per field and the first disagreements of each; exits 1 when any field
disagrees anywhere.
"""
import argparse
import os
import subprocess
import sys
import tempfile
from collections import Counter

from rdkit import Chem, RDLogger
from rdkit.Chem import Descriptors, rdMolDescriptors
from rdkit.Chem.EnumerateStereoisomers import EnumerateStereoisomers, StereoEnumerationOptions

import _dravone

NCI_LIST = "/usr/share/RDKit/Data/NCI/first_5K.smi"
FIELDS = ["smiles", "drawn_smiles", "formula", "mw", "exact_mass", "inchi", "inchikey",
          "drawn_inchi"]
MASS_TOLERANCE = 1e-6

RDLogger.DisableLog("rdApp.*")


def read_list(path, limit=None):
    """(SMILES, name) pairs of a SMILES list file, one structure a line."""
    records = []
    with open(path) as f:
        for line in f:
            parts = line.split()
            if parts:
                records.append((parts[0], parts[1] if len(parts) > 1 else str(len(records) + 1)))
            if limit is not None and len(records) >= limit:
                break
    return records


def with_stereo(records):
    """Each structure as one of its stereoisomers, every tetrahedral centre and double bond
    specified (RDKit's first enumerated isomer); structures without stereo stay as they are."""
    options = StereoEnumerationOptions(onlyUnassigned=True, maxIsomers=1, unique=True)
    result = []
    for smiles, name in records:
        mol = Chem.MolFromSmiles(smiles)
        isomer = next(iter(EnumerateStereoisomers(mol, options=options)), None) if mol else None
        result.append((Chem.MolToSmiles(isomer) if isomer is not None else smiles, name))
    return result


def inchi_main(blocks):
    """(InChI, InChIKey) of each MOL block by inchi_main, run once on an SD file of them all;
    empty strings where the program gives none."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "drawings.sdf")
        with open(path, "w") as f:
            for block in blocks:
                f.write(block if block.endswith("\n") else block + "\n")
                f.write("$$$$\n")
        run = subprocess.run(["inchi_main", path, "-STDIO", "-Key", "-AuxNone"],
                             capture_output=True, text=True, check=False)
    results = [["", ""] for _ in blocks]
    current = None
    for line in run.stdout.splitlines():
        if line.startswith("Structure: "):
            current = int(line.split()[1]) - 1
        elif current is not None and line.startswith("InChI="):
            results[current][0] = line.strip()
        elif current is not None and line.startswith("InChIKey="):
            results[current][1] = line.strip()[len("InChIKey="):]
    return [tuple(r) for r in results]


def reference_block(mol):
    """RDKit's MOL block of the input for inchi_main (see the module's description)."""
    dative = [b for b in mol.GetBonds() if b.GetBondType() == Chem.BondType.DATIVE]
    if not dative:
        return Chem.MolToMolBlock(mol)
    copy = Chem.RWMol(mol)
    for atom in copy.GetAtoms():
        atom.SetNumExplicitHs(atom.GetTotalNumHs())
        atom.SetNoImplicit(True)
    for bond in dative:
        copy.RemoveBond(bond.GetBeginAtomIdx(), bond.GetEndAtomIdx())
    Chem.SanitizeMol(copy)
    return Chem.MolToMolBlock(copy)


def rdkit_smiles_of_block(block):
    """RDKit's canonical SMILES of a MOL block, stereo perceived from its wedges and geometry."""
    mol = Chem.MolFromMolBlock(block)
    return Chem.MolToSmiles(mol) if mol is not None else "unreadable"


def compare(records):
    """One result per record: {"input", "name", "error", field: (ours, reference)}."""
    results, blocks, references = [], [], []
    for smiles, name in records:
        result = {"input": smiles, "name": name, "error": None}
        reference = Chem.MolFromSmiles(smiles)
        try:
            doc = _dravone.from_smiles(smiles)
        except ValueError as e:
            doc = None
            result["error"] = str(e)
        if doc is None or reference is None:
            # Both must refuse the same inputs.
            agreed = (doc is None) == (reference is None)
            for field in FIELDS:
                result[field] = ("refused" if doc is None else "read", "refused" if reference is None else "read") if not agreed else ("refused", "refused")
            results.append(result)
            blocks.append(None)
            references.append(None)
            continue
        block = doc.to_molblock()
        result["fields"] = {
            "smiles": (doc.to_smiles(), Chem.MolToSmiles(reference)),
            "drawn_smiles": (doc.to_smiles(), rdkit_smiles_of_block(block)),
            "formula": (doc.formula, rdMolDescriptors.CalcMolFormula(reference)),
            "mw": (doc.mw, Descriptors.MolWt(reference)),
            "exact_mass": (doc.exact_mass, Descriptors.ExactMolWt(reference)),
            "inchi": (doc.to_inchi(), None),
            "inchikey": (doc.to_inchikey(), None),
            "drawn_inchi": (doc.to_inchi(), None),
        }
        results.append(result)
        blocks.append(block)
        references.append(reference_block(reference))
    drawn = [i for i, block in enumerate(blocks) if block is not None]
    for i, (inchi, key) in zip(drawn, inchi_main([references[i] for i in drawn])):
        fields = results[i]["fields"]
        fields["inchi"] = (fields["inchi"][0], inchi)
        fields["inchikey"] = (fields["inchikey"][0], key)
    own = [blocks[i] if "V3000" not in blocks[i] else reference_block(Chem.MolFromMolBlock(blocks[i]))
           for i in drawn]
    for i, (inchi, _) in zip(drawn, inchi_main(own)):
        fields = results[i]["fields"]
        fields["drawn_inchi"] = (fields["drawn_inchi"][0], inchi)
    for result in results:
        fields = result.pop("fields", None)
        if fields is not None:
            result.update(fields)
    return results


def _canonical_without(smiles, marks):
    mol = Chem.MolFromSmiles(smiles.translate({ord(c): None for c in marks}))
    return Chem.MolToSmiles(mol) if mol is not None else None


def smiles_difference(ours, reference):
    """The kind of a SMILES disagreement: the drawing gave a geometry to a double bond that the
    input leaves open, it gained or lost tetrahedral marks, or something else."""
    if _canonical_without(ours, "/\\") == _canonical_without(reference, "/\\"):
        return "double-bond geometry the input leaves open, fixed by the drawing"
    if _canonical_without(ours, "/\\@") == _canonical_without(reference, "/\\@"):
        return "tetrahedral centre marked differently"
    return "other"


def _without_double_bond_layer(inchi):
    return "/".join(layer for layer in inchi.split("/") if not layer.startswith("b"))


def inchi_difference(ours, reference):
    """The kind of an InChI disagreement: a double-bond layer on one side only, or of other
    values, for double bonds the input leaves open (RDKit's MOL writer marks no "either" bond in
    rings of eight or more atoms nor where its own perception sees no stereo, so inchi_main
    reads a configuration from the layout's geometry), or something else."""
    if _without_double_bond_layer(ours) == _without_double_bond_layer(reference):
        return "double-bond layer differs (the reference reads geometry the input leaves open)"
    return "other"


def agrees(field, pair):
    ours, reference = pair
    if field in ("mw", "exact_mass") and isinstance(ours, float):
        return abs(ours - reference) <= MASS_TOLERANCE
    return ours == reference


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("path", nargs="?", default=NCI_LIST)
    parser.add_argument("--limit", type=int, default=None)
    parser.add_argument("--show", type=int, default=10, help="disagreements shown per field")
    parser.add_argument("--stereo", action="store_true",
                        help="specify every stereocentre and double bond of each input first")
    args = parser.parse_args()
    records = read_list(args.path, args.limit)
    results = compare(with_stereo(records) if args.stereo else records)
    total = len(results)
    failures = Counter()
    print(f"{total} structures from {args.path}")
    for field in FIELDS:
        wrong = [r for r in results if not agrees(field, r[field])]
        failures[field] = len(wrong)
        print(f"{field:>10}: {total - len(wrong)}/{total} agree ({100.0 * (total - len(wrong)) / max(total, 1):.2f} %)")
        if field in ("smiles", "inchi"):
            classify = smiles_difference if field == "smiles" else inchi_difference
            kinds = Counter(classify(*r[field]) for r in wrong if r["error"] is None)
            for kind, count in kinds.most_common():
                print(f"            {count}: {kind}")
        for r in wrong[:args.show]:
            print(f"            {r['name']} {r['input']}\n              ours: {r[field][0]}\n              tool: {r[field][1]}")
    sys.exit(1 if any(failures.values()) else 0)


if __name__ == "__main__":
    main()
