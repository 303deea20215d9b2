#!/usr/bin/env python3
"""Writes the identifiers of every structure of RDKit's NCI sample (read as SMILES, and as MOL
blocks that RDKit writes with 2D coordinates), of the NCI structures with stereo given 3D
coordinates and hydrogens by RDKit (as MOL blocks), and of every record of egfr.sdf (3D, read as
SD records) to a text file, one line per structure, so that two builds can be compared: a change
to the reading or identifier code must leave every line alone (the document digest of 3D input
changes with its layout).

    /usr/bin/python3 scripts/identifier_digest.py OUT [--against EARLIER] [--limit N]

Each line is tab-separated: source, index, to_smiles, to_inchi, to_inchikey, the formula, and a
digest of the document's JSON (atoms, bonds and coordinates as read). A structure that cannot be
read gives its error instead. With --against, the lines are compared with an earlier file and
every difference is printed, per column; the exit code is 1 when any line differs. Uses the
module in build/ (or DRAVONE_MODULE_DIR).
"""
import argparse
import hashlib
import os
import sys
from collections import Counter
from pathlib import Path

sys.path.insert(0, os.environ.get("DRAVONE_MODULE_DIR", str(Path(__file__).resolve().parents[1] / "build")))
import dravone  # noqa: E402
from rdkit import Chem, RDLogger  # noqa: E402
from rdkit.Chem import AllChem, rdDepictor  # noqa: E402
from rdkit.Chem.EnumerateStereoisomers import EnumerateStereoisomers, StereoEnumerationOptions  # noqa: E402

NCI = "/usr/share/RDKit/Data/NCI/first_5K.smi"
EGFR = "/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf"
COLUMNS = ["smiles", "inchi", "inchikey", "formula", "document"]


def identifiers(doc):
    digest = hashlib.sha1(doc.to_json().encode()).hexdigest()[:16]
    return [doc.to_smiles(), doc.to_inchi(), doc.to_inchikey(), doc.formula, digest]


def nci_entries(limit):
    """The line number and SMILES of every structure of the sample."""
    with open(NCI) as stream:
        for index, line in enumerate(stream):
            if limit is not None and index >= limit:
                break
            words = line.split()
            if words:
                yield index, words[0]


def nci_lines(limit):
    for index, smiles in nci_entries(limit):
        try:
            yield ["nci", str(index)] + identifiers(dravone.from_smiles(smiles))
        except ValueError as error:
            yield ["nci", str(index), "error: " + str(error)]


def nci_smiles(limit):
    """The structures of the sample that RDKit reads, as RDKit molecules."""
    for index, smiles in nci_entries(limit):
        mol = Chem.MolFromSmiles(smiles)
        if mol is not None:
            yield index, smiles, mol


def block_lines(source, blocks):
    for index, block in blocks:
        try:
            yield [source, str(index)] + identifiers(dravone.from_molblock(block))
        except ValueError as error:
            yield [source, str(index), "error: " + str(error)]


def nci_2d_blocks(limit):
    for index, _, mol in nci_smiles(limit):
        rdDepictor.Compute2DCoords(mol)
        yield index, Chem.MolToMolBlock(mol)


def nci_3d_blocks(limit):
    """The structures that can have stereo (the sample states none), each as one of its
    stereoisomers, with hydrogens and RDKit's 3D embedding (a fixed seed)."""
    count = 0
    options = StereoEnumerationOptions(onlyUnassigned=True, maxIsomers=2)
    for index, _, mol in nci_smiles(None):
        if count >= (limit or 300):
            break
        if not Chem.FindPotentialStereo(mol):
            continue
        mol = Chem.AddHs(list(EnumerateStereoisomers(mol, options=options))[-1])
        if AllChem.EmbedMolecule(mol, randomSeed=0xF00D) != 0:
            continue
        count += 1
        yield index, Chem.MolToMolBlock(mol)


def sd_lines(limit):
    for record in dravone.read_records(EGFR):
        if limit is not None and record.index >= limit:
            break
        if record.document is None:
            yield ["egfr", str(record.index), "error: " + str(record.error)]
        else:
            yield ["egfr", str(record.index)] + identifiers(record.document)


def compare(lines, earlier_path):
    earlier = {}
    for line in Path(earlier_path).read_text().splitlines():
        fields = line.split("\t")
        earlier[tuple(fields[:2])] = fields
    differing = Counter()
    shown = 0
    for fields in lines:
        before = earlier.pop(tuple(fields[:2]), None)
        if before == fields:
            continue
        if before is None:
            differing["new"] += 1
            continue
        if len(before) != len(fields):
            pairs = [("read or refused", "\t".join(before[2:]), "\t".join(fields[2:]))]
        else:
            pairs = [p for p in zip(COLUMNS, before[2:], fields[2:]) if p[1] != p[2]]
        for column, old, new in pairs:
            differing[column] += 1
            if shown < 20:
                print(f"{fields[0]} {fields[1]} {column}:\n  before {old}\n  after  {new}")
                shown += 1
    differing["missing"] += len(earlier)
    differing = {k: v for k, v in differing.items() if v}
    print("differences per column:", differing or "none")
    return not differing


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--against")
    parser.add_argument("--limit", type=int)
    args = parser.parse_args()
    RDLogger.DisableLog("rdApp.*")
    lines = (list(nci_lines(args.limit)) + list(block_lines("nci-mol", nci_2d_blocks(args.limit))) +
             list(block_lines("nci-3d", nci_3d_blocks(args.limit))) + list(sd_lines(args.limit)))
    Path(args.out).write_text("".join("\t".join(fields) + "\n" for fields in lines))
    print(f"{len(lines)} structures written to {args.out}")
    if args.against and not compare(lines, args.against):
        sys.exit(1)


if __name__ == "__main__":
    main()
