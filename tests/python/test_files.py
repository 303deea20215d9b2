"""Opening structure files with `read` and writing them with `Document.save`."""
import collections
import json
import os
import resource
import signal
import subprocess
import sys
from pathlib import Path

import pytest
from rdkit import Chem, RDLogger
from rdkit.Chem import rdChemReactions

import _dravone
from conftest import MODULE_DIR, SHARED_DATA

RDLogger.DisableLog("rdApp.*")

EGFR = Path("/usr/share/RDKit/Contrib/PBF/testData/egfr.sdf")

ETHANOL = """ethanol
  test

  3  2  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    2.5981    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  1  0
M  END
"""

BENZENE = """benzene
  test

  6  6  0  0  0  0  0  0  0  0999 V2000
    0.0000    1.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.2990   -0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    0.0000   -1.5000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.2990   -0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
   -1.2990    0.7500    0.0000 N   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  2  0
  2  3  1  0
  3  4  2  0
  4  5  1  0
  5  6  2  0
  6  1  1  0
M  END
"""


def molecule_of(doc):
    """An RDKit molecule built from the drawing's atoms and bonds, as an independent check of
    what the reader kept (elements, charges, connectivity, bond orders)."""
    table = Chem.GetPeriodicTable()
    mol = Chem.RWMol()
    for atom in doc.atoms:
        try:
            number = table.GetAtomicNumber(atom.symbol)
        except RuntimeError:
            number = 0
        new = Chem.Atom(number)
        new.SetFormalCharge(atom.charge)
        mol.AddAtom(new)
    orders = {1: Chem.BondType.SINGLE, 2: Chem.BondType.DOUBLE, 3: Chem.BondType.TRIPLE}
    for bond in doc.bonds:
        mol.AddBond(bond.a, bond.b, orders[bond.order])
    return mol.GetMol()


def fragments(mol):
    """Canonical SMILES of each fragment, without stereo or isotopes, sorted."""
    Chem.SanitizeMol(mol)
    return sorted(Chem.MolToSmiles(mol, isomericSmiles=False).split("."))


def rdkit_fragments(mols):
    combined = Chem.RWMol()
    for mol in mols:
        combined.InsertMol(Chem.RWMol(mol))
    result = []
    for frag in Chem.GetMolFrags(combined.GetMol(), asMols=True, sanitizeFrags=False):
        frag = Chem.RWMol(frag)
        for atom in frag.GetAtoms():
            atom.SetIsotope(0)
            atom.SetNoImplicit(False)
            atom.SetNumExplicitHs(0)
        Chem.SanitizeMol(frag)
        result += Chem.MolToSmiles(frag, isomericSmiles=False).split(".")
    return sorted(result)


def write(path, content):
    data = content.encode() if isinstance(content, str) else content
    path.write_bytes(data)
    return str(path)


def assert_cannot_read(path, error=ValueError):
    """Bad content is a ValueError whose message starts with the path as given; a file that is
    not there (or is a folder) is the OSError naming it."""
    with pytest.raises(error) as caught:
        _dravone.read(path)
    if error is ValueError:
        assert str(caught.value).startswith("cannot read " + path + ": ")
        assert len(str(caught.value)) < len(path) + 250
    else:
        assert caught.value.filename == path


# --- Opening by suffix ----------------------------------------------------------------------


@pytest.mark.parametrize("name", ["x.mol", "x.MOL", "x", "notes.txt", "x.Mol"])
def test_anything_but_known_suffixes_reads_as_a_mol_block(tmp_path, name):
    doc = _dravone.read(write(tmp_path / name, ETHANOL))
    assert [a.symbol for a in doc.atoms] == ["C", "C", "O"]
    assert len(doc.bonds) == 2


@pytest.mark.parametrize("name", ["data.tar.sdf", "DATA.SDF"])
def test_only_the_last_suffix_counts_and_case_is_ignored(tmp_path, name):
    doc = _dravone.read(write(tmp_path / name, ETHANOL + "$$$$\n" + BENZENE + "$$$$\n"))
    assert len(doc.atoms) == 9
    assert sorted(a.symbol for a in doc.atoms).count("N") == 1


def test_single_record_sd_file_is_the_molecule_unmoved(tmp_path):
    mol = _dravone.read(write(tmp_path / "one.mol", BENZENE))
    sd = _dravone.read(write(tmp_path / "one.sdf", BENZENE + "> <ID>\n7\n\n$$$$\n"))
    assert [(a.symbol, a.x, a.y) for a in sd.atoms] == [(a.symbol, a.x, a.y) for a in mol.atoms]


def test_sd_records_lie_on_a_grid_and_a_bad_record_is_skipped(tmp_path):
    truncated = BENZENE[: BENZENE.index("  1  2  2")]
    text = "".join(r + "$$$$\n" for r in [ETHANOL, truncated, BENZENE, ETHANOL, BENZENE, ETHANOL])
    doc = _dravone.read(write(tmp_path / "five.sdf", text))
    assert len(doc.atoms) == 3 + 6 + 3 + 6 + 3
    assert fragments(molecule_of(doc)) == sorted(["CCO"] * 3 + ["c1ccncc1"] * 2)
    # Five records on three columns, each centred on its grid point: 0-2 on row 0, 3-4 on row 1.
    spans = [(0, 3), (3, 9), (9, 12), (12, 18), (18, 21)]
    centres = []
    for first, end in spans:
        xs = [a.x for a in doc.atoms[first:end]]
        ys = [a.y for a in doc.atoms[first:end]]
        centres.append(((min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2))
    width, height = centres[1][0] - centres[0][0], centres[3][1] - centres[0][1]
    assert width > 28.8 and height > 28.8
    expected = [(0, 0), (width, 0), (2 * width, 0), (0, height), (width, height)]
    assert centres == [pytest.approx(c, abs=1e-6) for c in expected]


def test_smiles_and_inchi_lists(tmp_path):
    smiles = _dravone.read(write(tmp_path / "list.smi", "# header\nCCO ethanol\n\nC1CC broken\nc1ccccc1 benzene\n"))
    assert fragments(molecule_of(smiles)) == ["CCO", "c1ccccc1"]
    inchi = _dravone.read(write(tmp_path / "list.INCHI", "InChI=1S/CH4/h1H4 methane\nInChI=1S/H2O/h1H2\n"))
    assert fragments(molecule_of(inchi)) == ["C", "O"]


@pytest.mark.parametrize(
    "name, content",
    [
        ("empty.mol", b""),
        ("empty.sdf", b""),
        ("empty.cdxml", b""),
        ("empty.rxn", b""),
        ("empty.drav", b""),
        ("blank.smi", b"\n  \n# only a comment\n"),
        ("bad.smi", b"C1CC\nnot-a-smiles\n"),
        ("binary.mol", bytes(range(256)) * 4),
        ("binary.sdf", bytes(range(256)) * 4),
        ("binary.cdxml", bytes(range(256)) * 4),
        ("binary.rxn", b"\x00\x01$RXN\xff" * 50),
        ("binary.drav", b"\x89PNG\r\n\x1a\n\x00\x00"),
        ("truncated.sdf", ETHANOL[:60].encode()),
        ("truncated.mol", BENZENE[:150].encode()),
        ("counts.rxn", ("$RXN\n\n  test\n\n  x  y\n$MOL\n" + ETHANOL).encode()),
        ("missing-block.rxn", ("$RXN\n\n  test\n\n  2  1\n$MOL\n" + ETHANOL + "$MOL\n" + ETHANOL).encode()),
        ("nothing.cdxml", b"<?xml version='1.0'?><CDXML><page/></CDXML>"),
        ("plain.png", b"\x89PNG\r\n\x1a\n" + b"\x00" * 40),
        ("plain.svg", b"<svg xmlns='http://www.w3.org/2000/svg'/>"),
        ("text.drav", b'{"format": "other"}'),
    ],
)
def test_bad_files_cannot_be_read(tmp_path, name, content):
    assert_cannot_read(write(tmp_path / name, content))


def test_damaged_cdxml_keeps_what_came_before_the_damage(tmp_path):
    doc = _dravone.read(write(tmp_path / "damaged.cdxml",
                              b"<CDXML><page><fragment><n id='1' p='0 0'/></fragmen"))
    assert [a.symbol for a in doc.atoms] == ["C"]


@pytest.mark.parametrize("name", ["missing.mol", "missing.sdf", "missing.cdxml", "missing.drav"])
def test_missing_file_cannot_be_read(tmp_path, name):
    assert_cannot_read(str(tmp_path / name), FileNotFoundError)


@pytest.mark.parametrize("name", ["folder.mol", "folder.sdf", "folder.cdxml", "folder"])
def test_directory_cannot_be_read(tmp_path, name):
    (tmp_path / name).mkdir()
    assert_cannot_read(str(tmp_path / name), IsADirectoryError)


def test_message_keeps_the_path_as_given(tmp_path, monkeypatch):
    monkeypatch.chdir(tmp_path)
    assert_cannot_read("./nowhere/../x.mol", FileNotFoundError)
    assert_cannot_read("ünïcödé.sdf", FileNotFoundError)


# --- Saving ---------------------------------------------------------------------------------


def test_save_mol_and_read_it_back(tmp_path):
    doc = _dravone.read(write(tmp_path / "in.mol", BENZENE))
    out = str(tmp_path / "out.mol")
    doc.save(out)
    again = _dravone.read(out)
    assert fragments(molecule_of(again)) == fragments(molecule_of(doc))
    assert fragments(molecule_of(again)) == rdkit_fragments([Chem.MolFromMolFile(out)])


@pytest.mark.parametrize("name", ["out.drav", "OUT.DRAV", "out.Drav"])
def test_save_native_and_read_it_back(tmp_path, name):
    doc = _dravone.read(write(tmp_path / "in.sdf", ETHANOL + "$$$$\n" + BENZENE + "$$$$\n"))
    out = str(tmp_path / name)
    doc.save(out)
    assert Path(out).read_bytes().lstrip().startswith(b"{")
    again = _dravone.read(out)
    assert [(a.symbol, a.x, a.y, a.charge) for a in again.atoms] == [
        (a.symbol, a.x, a.y, a.charge) for a in doc.atoms
    ]
    assert [(b.a, b.b, b.order) for b in again.bonds] == [(b.a, b.b, b.order) for b in doc.bonds]
    if hasattr(doc, "to_json"):
        assert again.to_json() == doc.to_json()


def test_save_with_a_picture_suffix_still_writes_a_mol_block(tmp_path):
    doc = _dravone.read(write(tmp_path / "in.mol", ETHANOL))
    out = tmp_path / "picture.svg"
    doc.save(str(out))
    assert "M  END" in out.read_text()


@pytest.mark.parametrize(
    "where, error",
    [("no/such/dir/x.mol", FileNotFoundError), ("no/such/dir/x.drav", FileNotFoundError), (".", IsADirectoryError)],
)
def test_unwritable_path_raises_and_leaves_the_document(tmp_path, monkeypatch, where, error):
    monkeypatch.chdir(tmp_path)
    doc = _dravone.read(write(tmp_path / "in.mol", ETHANOL))
    with pytest.raises(error) as caught:
        doc.save(where)
    assert caught.value.filename == where
    assert len(doc.atoms) == 3


def test_save_replaces_an_existing_file(tmp_path):
    out = tmp_path / "x.mol"
    out.write_text("old content that is longer than nothing\n" * 100)
    _dravone.read(write(tmp_path / "in.mol", ETHANOL)).save(str(out))
    assert out.read_text().count("M  END") == 1
    assert "old content" not in out.read_text()
    assert sorted(p.name for p in tmp_path.iterdir()) == ["in.mol", "x.mol"]


SAVE_UNDER_LIMIT = """
import resource, signal, sys
sys.path.insert(0, sys.argv[1])
import _dravone
doc = _dravone.read(sys.argv[2])
signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
resource.setrlimit(resource.RLIMIT_FSIZE, (200, 200))
try:
    doc.save(sys.argv[3])
except ValueError as error:
    print(error)
else:
    print("saved")
"""


@pytest.mark.parametrize("name", ["x.drav", "x.mol"])
def test_a_save_that_fails_part_way_keeps_the_previous_file(tmp_path, name):
    # The file size limit makes the write come up short after 200 bytes.
    source = write(tmp_path / "in.sdf", "".join(r + "$$$$\n" for r in [BENZENE] * 6))
    out = tmp_path / name
    out.write_bytes(b"previous content\n")
    run = subprocess.run(
        [sys.executable, "-c", SAVE_UNDER_LIMIT, str(MODULE_DIR), source, str(out)],
        capture_output=True, text=True, timeout=120,
    )
    assert run.stdout.startswith("cannot write " + str(out) + ": ")
    assert out.read_bytes() == b"previous content\n"
    assert sorted(p.name for p in tmp_path.iterdir()) == sorted(["in.sdf", name])


# --- Real files -----------------------------------------------------------------------------


def test_egfr_sd_file_keeps_every_record():
    doc = _dravone.read(str(EGFR))
    mols = [m for m in Chem.SDMolSupplier(str(EGFR), removeHs=False)]
    assert len(mols) == 365 and all(mols)
    assert len(doc.atoms) == sum(m.GetNumAtoms() for m in mols)
    assert fragments(molecule_of(doc)) == rdkit_fragments(mols)


def rdkit_sd_records(path):
    """Every record RDKit reads from an SD file, sanitised or, failing that, not."""
    strict = Chem.SDMolSupplier(str(path), removeHs=False)
    loose = Chem.SDMolSupplier(str(path), removeHs=False, sanitize=False)
    return [a if a is not None else b for a, b in zip(strict, loose) if a is not None or b is not None]


@pytest.mark.parametrize("path", sorted((SHARED_DATA / "mol").iterdir()), ids=lambda p: p.name)
def test_shared_mol_and_sd_files(path):
    # Every file reads, those RDKit refuses (atom symbols that are no element, V3000 R-group
    # blocks) included, with at least the atoms RDKit reads.
    doc = _dravone.read(str(path))
    assert len(doc.atoms) >= sum(m.GetNumAtoms() for m in rdkit_sd_records(path))
    assert doc.atoms


@pytest.mark.parametrize("path", sorted((SHARED_DATA / "rxn").glob("*.rxn")), ids=lambda p: p.name)
def test_shared_rxn_files(path):
    doc = _dravone.read(str(path))
    rxn = rdChemReactions.ReactionFromRxnFile(str(path))
    mols = list(rxn.GetReactants()) + list(rxn.GetAgents()) + list(rxn.GetProducts())
    assert len(doc.atoms) >= sum(m.GetNumAtoms() for m in mols)
    pluses = [t for t in json.loads(doc.to_json()).get("texts", []) if t["text"] == "+"]
    assert len(pluses) == rxn.GetNumReactantTemplates() + rxn.GetNumProductTemplates() - 2


def test_shared_files_agree_with_rdkit():
    """Structures, atoms and SMILES of every shared MOL, SD and RXN file and one of RDKit's SD
    files against RDKit's reading (the full list: scripts/check_files.py)."""
    sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
    import check_files  # noqa: E402
    files = sorted(str(p) for p in (SHARED_DATA / "mol").iterdir()) + sorted(
        str(p) for p in (SHARED_DATA / "rxn").iterdir()) + ["/usr/share/RDKit/Contrib/Fastcluster/testdata/cdk2.sdf"]
    # What the drawing cannot hold yet: mass numbers of a file's "M  ISO" lines (read once the
    # chemistry keeps isotopes).
    known = {str(SHARED_DATA / "rxn" / "indigo_3012_iupac_molecular_formula.rxn")}
    assert set(check_files.losses(files)) <= known


def test_sd_record_with_an_empty_title_line_is_kept():
    # RDKit's writer leaves the title line of the first record empty.
    assert len(_dravone.read("/usr/share/RDKit/Data/NCI/first_200.props.sdf").atoms) == 3123


def test_save_writes_sd_records_and_reactions(tmp_path):
    # The reaction's product has an any bond, so it has no SMILES of its own: the structures are
    # compared by RDKit's SMILES of each drawing's MOL block, query bonds and all.
    def structures(doc):
        return sorted(Chem.MolToSmiles(Chem.MolFromMolBlock(doc.to_molblock())).split("."))

    rxn = _dravone.read(str(SHARED_DATA / "rxn" / "rdkit_v3k_with_agents.rxn"))
    assert "~" in "".join(structures(rxn))
    out = tmp_path / "out.rxn"
    rxn.save(str(out))
    assert out.read_text().startswith("$RXN\n")
    assert structures(_dravone.read(str(out))) == structures(rxn)
    sd = tmp_path / "out.sdf"
    rxn.save(str(sd))
    assert sd.read_text().count("$$$$\n") == 6
    assert structures(_dravone.read(str(sd))) == structures(rxn)


def test_a_drawing_without_a_reaction_saved_as_rxn_reads_back(tmp_path):
    # save writes a MOL file for a drawing that holds no reaction, whatever the suffix.
    doc = _dravone.from_smiles("CC(=O)O.[Na+]")
    out = tmp_path / "out.rxn"
    doc.save(str(out))
    assert not out.read_text().startswith("$RXN")
    assert _dravone.read(str(out)).to_smiles() == doc.to_smiles()


@pytest.mark.parametrize("path", sorted((SHARED_DATA / "cdxml").iterdir()), ids=lambda p: p.name)
def test_shared_cdxml_files(path):
    doc = _dravone.read(str(path))
    assert doc.atoms


def _file_kinds(path):
    """Counts per kind of what a CDXML file draws, read with ElementTree: bond styles of the
    page's own bonds, dative bonds, bracketed groups, arrows (retrosynthetic ones apart), shapes,
    symbols no atom draws, and captions."""
    import xml.etree.ElementTree as ElementTree
    root = ElementTree.parse(str(path)).getroot()
    parent = {child: node for node in root.iter() for child in node}

    def inside(element, name):
        while element in parent:
            element = parent[element]
            if element.tag == name:
                return True
        return False

    nodes = {n.get("id"): n for n in root.iter("n") if not inside(n, "n")}
    styles = {"WedgeBegin": "wedge", "WedgeEnd": "wedge", "WedgedHashBegin": "hash",
              "WedgedHashEnd": "hash", "Bold": "bold", "Dash": "dashed", "Wavy": "wavy"}
    def group_style(node):
        # A plain bond to a label takes the style of the bond from its group's only connection point.
        group = node.find("fragment") if node is not None else None
        if group is None:
            return None
        points = {n.get("id") for n in group.findall("n") if n.get("NodeType") == "ExternalConnectionPoint"}
        styled = [b.get("Display") for b in group.findall("b") if {b.get("B"), b.get("E")} & points]
        return styled[0] if len(points) == 1 and len(styled) == 1 else None

    kinds = collections.Counter()
    for bond in root.iter("b"):
        if inside(bond, "n"):
            continue
        order = bond.get("Order", "1")
        if order == "dative":
            kinds["dative"] += 1
        display = bond.get("Display") or group_style(nodes.get(bond.get("B"))) or group_style(nodes.get(bond.get("E")))
        if order in ("1", "dative") and display in styles:
            kinds[styles[display]] += 1
    kinds["brackets"] = sum(1 for _ in root.iter("bracketedgroup"))
    attached = {a.get("GraphicID") for a in root.iter("bracketattachment")}
    for node in root.iter("n"):
        label = node.find("t")
        if label is not None and not inside(node, "n") and any(int(run.get("face", "0")) & 3 for run in label.iter("s")):
            kinds["faced labels"] += 1
    # A retrosynthetic arrow is named by the graphic it supersedes or drawn with an open head on
    # two shafts; a hollow one is a broad reaction arrow in outline.
    superseded = {g.get("SupersededBy"): g for g in root.iter("graphic") if g.get("SupersededBy")}
    for arrow in root.iter("arrow"):
        graphic = superseded.get(arrow.get("id"))
        drawn = graphic.get("ArrowType", "") if graphic is not None else ""
        heads = arrow.get("ArrowheadHead", "None") != "None", arrow.get("ArrowheadTail", "None") != "None"
        if "RetroSynthetic" in drawn or (arrow.get("ArrowheadType") == "Angle" and arrow.get("ArrowShaftSpacing")
                                         and heads.count(True) == 1):
            kinds["retro"] += 1
        elif "Hollow" in drawn or (arrow.get("ArrowheadType") == "Hollow" and heads.count(True) == 1):
            kinds["hollow"] += 1
        else:
            kinds["arrows"] += 1
            kinds["open heads"] += 1 if arrow.get("ArrowheadType") == "Angle" and any(heads) else 0
        if any(heads):
            kinds["dipoles"] += 1 if arrow.get("Dipole", "no") != "no" or "Dipole" in drawn else 0
            kinds["failed"] += 1 if arrow.get("NoGo", "None") != "None" or "NoGo" in drawn else 0
    kinds["arrows"] += sum(1 for _ in root.iter("curve"))
    for graphic in root.iter("graphic"):
        kind = graphic.get("GraphicType")
        if graphic.get("SupersededBy"):
            continue
        if kind in ("Rectangle", "Oval", "Orbital"):
            kinds["shapes"] += 1
        elif kind == "Line":
            drawn = graphic.get("ArrowType", "")
            kinds["retro" if "RetroSynthetic" in drawn else "hollow" if "Hollow" in drawn else "arrows"] += 1
        elif kind == "Bracket" and graphic.get("BracketType", "").startswith("Curly"):
            kinds["braces"] += 0 if graphic.get("id") in attached else 1
        elif kind == "Symbol":
            shown = [r for r in graphic.iter("represent")
                     if nodes.get(r.get("object")) is not None
                     and nodes[r.get("object")].get(r.get("attribute")) not in (None, "0", "None")]
            kinds["texts"] += 0 if shown else 1
    for text in root.iter("t"):
        if not any(inside(text, name) for name in ("fragment", "n", "graphic")):
            kinds["texts"] += 1 if "".join(s.text or "" for s in text.iter("s")).strip() else 0
    return kinds


def _document_kinds(doc):
    data = json.loads(doc.to_json())
    kinds = collections.Counter()
    for bond in data.get("bonds", []):
        if bond.get("dative"):
            kinds["dative"] += 1
        if bond.get("stereo") in ("wedge", "hash", "bold", "dashed", "wavy"):
            kinds[bond["stereo"]] += 1
    kinds["brackets"] = len(data.get("brackets", []))
    for arrow in data.get("arrows", []):
        kind = arrow.get("kind", "reaction")
        kinds["shapes" if kind in ("box", "roundedbox", "ellipse") else
              "retro" if kind == "retro" else "braces" if kind == "brace" else
              "hollow" if arrow.get("hollow") else "arrows"] += 1
        kinds["open heads"] += 1 if arrow.get("openHead") else 0
        kinds["dipoles"] += 1 if arrow.get("dipole") else 0
        kinds["failed"] += 1 if arrow.get("noGo") else 0
    kinds["faced labels"] = sum(1 for atom in data.get("atoms", []) if atom.get("labelFaces"))
    kinds["texts"] = len(data.get("texts", []))
    return kinds


@pytest.mark.parametrize("path", sorted((SHARED_DATA / "cdxml").glob("*.cdxml")), ids=lambda p: p.name)
def test_cdxml_pages_keep_every_kind_the_file_draws(path):
    assert _document_kinds(_dravone.read(str(path))) == _file_kinds(path)


def _cdx_arrow_marks(path):
    """Counts of the heads and marks of a binary CDX file's arrow objects, read with a walk of
    its tagged objects: open (angle) heads on one shaft, dipoles, and failed-reaction marks by
    their NoGo value (2 cross, 3 hash)."""
    import struct
    data = path.read_bytes()
    position, stack, arrows = 28, [{}], []  # the header ends inside the document object
    while position + 2 <= len(data):
        (tag,) = struct.unpack_from("<H", data, position)
        position += 2
        if tag == 0:
            if stack:
                stack.pop()
        elif tag & 0x8000:
            position += 4
            stack.append({})
            if tag == 0x8021:
                arrows.append(stack[-1])
        else:
            (length,) = struct.unpack_from("<H", data, position)
            position += 2
            if length == 0xFFFF:
                (length,) = struct.unpack_from("<I", data, position)
                position += 4
            stack[-1][tag] = int.from_bytes(data[position:position + length], "little")
            position += length
    kinds = collections.Counter()
    for arrow in arrows:
        if not {0x0A35, 0x0A36} & arrow.keys():
            continue  # a line: no head to open or mark
        kinds["open heads"] += arrow.get(0x0A2F) == 3 and 0x0A33 not in arrow
        kinds["dipoles"] += 0x0A3A in arrow
        kinds["cross"] += arrow.get(0x0A3B) == 2
        kinds["hash"] += arrow.get(0x0A3B) == 3
        kinds["half heads"] += (arrow.get(0x0A35) in (3, 4)) + (arrow.get(0x0A36) in (3, 4))
    return +kinds


@pytest.mark.parametrize("path", sorted(p for p in (SHARED_DATA / "cdxml").iterdir() if p.suffix.lower() == ".cdx"),
                         ids=lambda p: p.name)
def test_cdx_arrows_keep_their_open_and_half_heads_dipoles_and_failed_reaction_marks(path):
    kinds = collections.Counter()
    for arrow in json.loads(_dravone.read(str(path)).to_json()).get("arrows", []):
        kinds["open heads"] += bool(arrow.get("openHead"))
        kinds["dipoles"] += bool(arrow.get("dipole"))
        kinds["cross"] += arrow.get("noGo") == "cross"
        kinds["hash"] += arrow.get("noGo") == "hash"
        kinds["half heads"] += ("headHalf" in arrow) + ("tailHalf" in arrow)
    assert +kinds == _cdx_arrow_marks(path)


@pytest.mark.parametrize("path", sorted((SHARED_DATA / "cdxml").iterdir()), ids=lambda p: p.name)
def test_chemdraw_structures_agree_with_rdkit_and_the_files_own_stereo_labels(path):
    # The agreement script's comparison: every structure RDKit reads (its misreadings of the
    # file's nodes put right) is in the document, and no stereocentre is labelled opposite to
    # the CIP label ChemDraw wrote into the file.
    sys.path.insert(0, str(Path(__file__).resolve().parents[2] / "scripts"))
    import check_cdxml

    ok, row, missing = check_cdxml.compare(path)
    assert ok, f"{row}\nmissing {dict(missing)}"


def test_cdxml_without_labels_keeps_rdkits_molecules():
    path = SHARED_DATA / "cdxml" / "rdkit_beta-cypermethrin.cdxml"
    doc = _dravone.read(str(path))
    assert fragments(molecule_of(doc)) == rdkit_fragments(Chem.MolsFromCDXMLFile(str(path)))


@pytest.mark.parametrize(
    "name", ["rdkit_beta-cypermethrin.cdxml", "rdkit_protecting-groups.cdxml", "rdkit_rxn1.cdxml"]
)
def test_cdxml_smiles_with_stereo_match_rdkit(name):
    # Stereo comes back only through the wedges the import draws, so this checks them too.
    path = str(SHARED_DATA / "cdxml" / name)
    mols = Chem.MolsFromCDXMLFile(path)
    combined = mols[0]
    for mol in mols[1:]:
        combined = Chem.CombineMols(combined, mol)
    expected = sorted(Chem.MolToSmiles(combined).split("."))
    assert sorted(_dravone.read(path).to_smiles().split(".")) == expected


def test_pictures_open_back_as_their_document(tmp_path):
    doc = _dravone.read(str(SHARED_DATA / "cdxml" / "rdkit_rxn1.cdxml"))
    png = tmp_path / "page.PNG"
    png.write_bytes(doc.to_png())
    assert _dravone.read(str(png)).to_json() == doc.to_json()
    svg = str(tmp_path / "page.svg")
    doc.export(svg)
    assert _dravone.read(svg).to_json() == doc.to_json()


READABLE_SHARED = [
    p for p in sorted(SHARED_DATA.glob("*/*"))
    if p.suffix.lower() in (".cdxml", ".cdx", ".rxn", ".mol", ".sdf")
]


@pytest.mark.parametrize("path", READABLE_SHARED, ids=lambda p: p.name)
def test_real_files_render(path):
    import xml.etree.ElementTree as ElementTree
    doc = _dravone.read(str(path))
    root = ElementTree.fromstring(doc.to_svg())
    assert root.tag.endswith("svg")
    assert doc.to_png().startswith(b"\x89PNG")


def test_contracted_peptide_keeps_the_structure_of_its_residues():
    # ChemDraw draws the cyclic peptide as four residue labels, each group attached at its
    # nitrogen and its carbonyl carbon. The labels alone, taken out of the page, expand to what
    # the page's expanded drawings of the same peptide hold, with the formula of its InChI caption.
    import xml.etree.ElementTree as ElementTree
    from rdkit.Chem import rdMolDescriptors
    path = SHARED_DATA / "cdxml" / "indigo_test-multi.cdxml"
    doc = _dravone.read(str(path))
    data = json.loads(doc.to_json())
    residues = [i for i, atom in enumerate(data["atoms"]) if "[*:" in atom.get("group", "")]
    # The page writes the "b" of beta-alanine in the Symbol font, which draws it as a beta.
    assert [data["atoms"][i]["label"] for i in residues] == ["\u03b2Ala", "D-Trp", "Trp", "PAThr"]
    index = {old: new for new, old in enumerate(residues)}
    data["atoms"] = [data["atoms"][i] for i in residues]
    data["bonds"] = [dict(b, a=index[b["a"]], b=index[b["b"]]) for b in data["bonds"]
                     if b["a"] in index and b["b"] in index]
    for key in ("arrows", "texts", "brackets", "fills"):
        data.pop(key, None)
    contracted = Chem.MolFromSmiles(_dravone.from_json(json.dumps(data)).to_smiles())
    captions = ["".join(s.text or "" for s in t.iter("s")) for t in ElementTree.parse(str(path)).iter("t")]
    inchi = next(c for c in captions if c.startswith("InChI="))
    assert rdMolDescriptors.CalcMolFormula(contracted) == inchi.split("/")[1]
    page = [Chem.CanonSmiles(s) for s in doc.to_smiles().split(".")]
    assert page.count(Chem.MolToSmiles(contracted)) >= 2  # itself and an expanded drawing
