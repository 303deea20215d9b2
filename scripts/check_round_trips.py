#!/usr/bin/env python3
"""What survives each way out of a drawing and back, on real files and NCI SMILES.

Every input (the real files of ../shared/data, and every Nth SMILES of RDKit's NCI sample) is
read as a chemist's script reads it (`dravone.read`, `dravone.from_smiles`), then sent through
each output and read back:

  json     from_json(to_json())              drav   save .drav, read
  svg      to_svg() written, read            png    to_png() written, read
  molblock from_molblock(to_molblock())      aromatic  the same with kekulize=False
  mol      save .mol, read                   sdf    save .sdf, read
  rxn      save .rxn, read (drawings holding a reaction arrow)
  smiles   from_smiles(to_smiles())

and compared with the drawing first read. The native ways (json, drav, svg, png) must give the
same document (coordinates to 1/1000). The MOL ways must keep the compound (RDKit's canonical
SMILES with stereo of the MOL block, and inchi_main's InChI of it), the atom and bond counts,
isotopes, charges, radicals, labels, abbreviations, brackets, bond kinds and atom maps; the
reaction file also its one reaction arrow; SMILES the compound (a drawing with a query bond,
which stands for several compounds, has no SMILES and is not sent that way). Bold, dashed and other
drawn-only bond styles, texts and graphics have no place in a MOL file and are not counted
there. The drawing first read is also checked against the input itself where RDKit reads the
input (SMILES, MOL/SD files).

Usage: PYTHONPATH=build:python /usr/bin/python3 scripts/check_round_trips.py
           [--every N] [--limit N] [--show N] [file ...]
Prints one line per loss (input, way, what changed) and a count per way; exits 1 on any loss.
"""
import argparse
import collections
import glob
import json
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import dravone
from rdkit import Chem, RDLogger

RDLogger.DisableLog("rdApp.*")

ROOT = Path(__file__).resolve().parents[1]
SHARED = ROOT.parent / "shared" / "data"
NCI = "/usr/share/RDKit/Data/NCI/first_5K.smi"

NATIVE_WAYS = ("json", "drav", "svg", "png")
MOL_WAYS = ("molblock", "aromatic", "mol", "sdf", "rxn")
MOL_STEREO = ("wedge", "hash", "wavy")  # the bond styles a MOL file states


def rounded(value):
    if isinstance(value, float):
        return round(value, 3)
    if isinstance(value, list):
        return [rounded(v) for v in value]
    if isinstance(value, dict):
        return {k: rounded(v) for k, v in value.items()}
    return value


def differences(a, b, path=""):
    """Paths at which two JSON values differ (the first few)."""
    if type(a) is not type(b):
        return [f"{path}: {json.dumps(a)[:80]} -> {json.dumps(b)[:80]}"]
    if isinstance(a, dict):
        out = []
        for key in sorted(set(a) | set(b)):
            if key not in b:
                out.append(f"{path}.{key} lost ({json.dumps(a[key])[:60]})")
            elif key not in a:
                out.append(f"{path}.{key} added ({json.dumps(b[key])[:60]})")
            else:
                out += differences(a[key], b[key], f"{path}.{key}")
        return out
    if isinstance(a, list):
        if len(a) != len(b):
            return [f"{path}: {len(a)} items -> {len(b)}"]
        out = []
        for i, (x, y) in enumerate(zip(a, b)):
            out += differences(x, y, f"{path}[{i}]")
            if len(out) > 3:
                break
        return out
    return [] if a == b else [f"{path}: {json.dumps(a)[:60]} -> {json.dumps(b)[:60]}"]


def canonical_of_block(block):
    """RDKit's canonical SMILES (stereo from wedges and coordinates) of a MOL block."""
    mol = Chem.MolFromMolBlock(block) if block else None
    if mol is None and block:
        mol = Chem.MolFromMolBlock(block, sanitize=False)
        if mol is not None:
            mol.UpdatePropertyCache(strict=False)
    return Chem.MolToSmiles(mol) if mol is not None else None


def v2000_of(block):
    """A block inchi_main reads: V3000 ones are given again in V2000 by RDKit where it can."""
    lines = block.split("\n", 4)
    if len(lines) < 4 or "V3000" not in lines[3]:
        return block
    mol = Chem.MolFromMolBlock(block, sanitize=False)
    if mol is None or mol.GetNumAtoms() > 999:
        return ""
    mol.UpdatePropertyCache(strict=False)
    return Chem.MolToMolBlock(mol, kekulize=False)


def inchis(blocks):
    """inchi_main's standard InChI of each MOL block ('' for none), in one run."""
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, "all.sdf")
        with open(path, "w") as f:
            for block in blocks:
                block = v2000_of(block) or "\n  empty\n\n  0  0  0  0  0  0  0  0  0  0999 V2000\nM  END\n"
                f.write(block if block.endswith("\n") else block + "\n")
                f.write("$$$$\n")
        run = subprocess.run(["inchi_main", path, "-STDIO", "-AuxNone"],
                             capture_output=True, text=True, check=False)
    results = [""] * len(blocks)
    current = 0
    for line in run.stdout.splitlines():
        if line.startswith("Structure: "):
            current = int(line.split()[1]) - 1
        elif line.startswith("InChI=") and current < len(results):
            results[current] = line.strip()
    return results


def facts(doc):
    """What a MOL file must carry over, from the drawing's native JSON."""
    data = json.loads(doc.to_json())
    atoms, bonds = data.get("atoms", []), data.get("bonds", [])
    def multiset(items):
        return sorted(collections.Counter(items).items(), key=repr)
    return {
        "atoms": len(atoms),
        "bonds": len(bonds),
        "isotopes": multiset((a.get("z"), a["isotope"]) for a in atoms if a.get("isotope")),
        # A label's charges and radicals belong to the group it stands for, which a MOL file
        # may hold expanded: those are judged by the compound (SMILES, InChI).
        "charges": multiset((a.get("z"), a["charge"]) for a in atoms if a.get("charge") and "label" not in a),
        "radicals": multiset((a.get("z"), a["radicals"]) for a in atoms
                             if a.get("radicals") and "label" not in a),
        "labels": multiset(a["label"] for a in atoms if "label" in a),
        "groups": multiset(a["group"] for a in atoms if "group" in a),
        "maps": multiset(a["map"] for a in atoms if a.get("map")),
        "brackets": multiset(json.dumps({k: v for k, v in b.items() if k not in ("atoms",)}, sort_keys=True)
                             + f" of {len(b.get('atoms', []))}" for b in data.get("brackets", [])),
        "bond kinds": multiset((b.get("order", 1), b.get("stereo", "none") if b.get("stereo") in MOL_STEREO
                                else "none", bool(b.get("dative"))) + ((b["query"],) if "query" in b else ())
                               for b in bonds),
        "reaction arrows": sum(1 for a in data.get("arrows", []) if a.get("kind", "reaction") in
                               ("reaction", "equilibrium", "retro")),
    }


def ways_out(doc, tmp):
    """(way, document read back or an error string) for each output of the drawing."""
    def saved(suffix):
        path = os.path.join(tmp, "out." + suffix)
        doc.save(path)
        return dravone.read(path)

    def picture(suffix):
        path = os.path.join(tmp, "out." + suffix)
        doc.export(path)
        return dravone.read(path)

    has_reaction = facts(doc)["reaction arrows"] > 0
    ways = {
        "json": lambda: dravone.from_json(doc.to_json()),
        "drav": lambda: saved("drav"),
        "svg": lambda: picture("svg"),
        "png": lambda: picture("png"),
        "molblock": lambda: dravone.from_molblock(doc.to_molblock()),
        "aromatic": lambda: dravone.from_molblock(doc.to_molblock(kekulize=False)),
        "mol": lambda: saved("mol"),
        "sdf": lambda: saved("sdf"),
    }
    # A drawing with a query bond stands for several compounds: it has no SMILES to send.
    if not any(b.query for b in doc.bonds):
        ways["smiles"] = lambda: dravone.from_smiles(doc.to_smiles())
    if has_reaction:
        ways["rxn"] = lambda: saved("rxn")
    out = []
    for way, make in ways.items():
        try:
            out.append((way, make()))
        except Exception as error:  # noqa: BLE001 - every failure is a loss to report
            out.append((way, f"{type(error).__name__}: {error}"[:160]))
    return out


def block_of(doc):
    try:
        return doc.to_molblock()
    except Exception:  # noqa: BLE001
        return ""


def check(name, doc, reference_smiles, tmp):
    """The losses of one input: (way, description) pairs."""
    losses = []
    first_json = rounded(json.loads(doc.to_json()))
    first_facts = facts(doc)
    first_block = block_of(doc)
    first_smiles = canonical_of_block(first_block)
    if reference_smiles is not None and first_smiles != reference_smiles:
        losses.append(("read", f"input {reference_smiles} drawn as {first_smiles}"))
    results = ways_out(doc, tmp)
    blocks = [first_block] + [block_of(d) if not isinstance(d, str) else "" for _, d in results]
    ids = inchis(blocks)
    for (way, back), block, inchi in zip(results, blocks[1:], ids[1:]):
        if isinstance(back, str):
            losses.append((way, back))
            continue
        if way in NATIVE_WAYS:
            diff = differences(first_json, rounded(json.loads(back.to_json())))
            if diff:
                losses.append((way, "; ".join(diff[:4])))
            continue
        smiles = canonical_of_block(block)
        if smiles != first_smiles:
            losses.append((way, f"SMILES {first_smiles} -> {smiles}"))
        if inchi != ids[0]:
            losses.append((way, f"InChI {ids[0]} -> {inchi}"))
        if way in MOL_WAYS:
            back_facts = facts(back)
            for key, value in first_facts.items():
                if key == "reaction arrows":
                    if way != "rxn":
                        continue
                    value = min(value, 1)  # a reaction file holds one reaction
                if back_facts[key] != value:
                    losses.append((way, f"{key} {value} -> {back_facts[key]}"))
    return losses


def inputs(args):
    files = args.files or sorted(p for p in glob.glob(str(SHARED / "**" / "*"), recursive=True)
                                 if os.path.isfile(p) and not p.endswith(".md"))
    for path in files:
        reference = None
        if path.lower().endswith(".mol"):
            mol = Chem.MolFromMolFile(path)
            reference = Chem.MolToSmiles(mol) if mol is not None else None
        try:
            yield os.path.basename(path), dravone.read(path), reference
        except Exception as error:  # noqa: BLE001
            yield os.path.basename(path), f"read: {error}", None
    if args.files:
        return
    with open(NCI) as f:
        lines = [line.split()[0] for line in f if line.strip()][::args.every]
    for i, smiles in enumerate(lines[:args.limit]):
        mol = Chem.MolFromSmiles(smiles)
        reference = Chem.MolToSmiles(mol) if mol is not None else None
        try:
            yield f"nci[{i * args.every}] {smiles}", dravone.from_smiles(smiles), reference
        except Exception as error:  # noqa: BLE001
            yield f"nci[{i * args.every}] {smiles}", f"read: {error}", None


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("files", nargs="*")
    parser.add_argument("--every", type=int, default=8, help="take every Nth NCI SMILES")
    parser.add_argument("--limit", type=int, default=None, help="at most this many NCI SMILES")
    parser.add_argument("--show", type=int, default=1000, help="print at most this many losses")
    args = parser.parse_args()
    per_way = collections.Counter()
    shown = 0
    count = 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, doc, reference in inputs(args):
            count += 1
            losses = [("read", doc)] if isinstance(doc, str) else check(name, doc, reference, tmp)
            for way, what in losses:
                per_way[way] += 1
                if shown < args.show:
                    print(f"{name[:70]}\t{way}\t{what}", flush=True)
                    shown += 1
    print(f"{count} inputs; losses per way: " + (", ".join(f"{w} {n}" for w, n in sorted(per_way.items()))
                                                 or "none"))
    return 1 if per_way else 0


if __name__ == "__main__":
    sys.exit(main())
