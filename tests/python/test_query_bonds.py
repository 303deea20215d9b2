"""A bond whose input leaves the order open (MOL bond types 5 to 8) stays open: in the drawing,
its native file, its pictures and the MOL and RXN files written from it, judged by RDKit's
reading of what is written; identifiers that would name one compound are refused."""
import json

import pytest
from rdkit import Chem, RDLogger
from rdkit.Chem import rdChemReactions

import _dravone
from conftest import SHARED_DATA

RDLogger.DisableLog("rdApp.*")

# MOL bond type, the drawing's name for its query, the order code unaware of queries sees, and
# RDKit's description of the query it reads from the same type.
KINDS = [
    (5, "single or double", 1, "SingleOrDoubleBond"),
    (6, "single or aromatic", 1, "SingleOrAromaticBond"),
    (7, "double or aromatic", 1, "DoubleOrAromaticBond"),
    (8, "any", 1, "BondNull"),
]


def v2000(bond_type):
    """Prop-1-en-1-ol's skeleton, C-C?C-O, its middle bond of the given type."""
    return f"""
  test

  4  3  0  0  0  0  0  0  0  0999 V2000
    0.0000    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    1.2990    0.7500    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    2.5981    0.0000    0.0000 C   0  0  0  0  0  0  0  0  0  0  0  0
    3.8971    0.7500    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0
  1  2  1  0
  2  3  {bond_type}  0
  3  4  1  0
M  END
"""


def v3000(bond_type):
    return f"""
  test

  0  0  0     0  0            999 V3000
M  V30 BEGIN CTAB
M  V30 COUNTS 4 3 0 0 0
M  V30 BEGIN ATOM
M  V30 1 C 0 0 0 0
M  V30 2 C 1.299 0.75 0 0
M  V30 3 C 2.5981 0 0 0
M  V30 4 O 3.8971 0.75 0 0
M  V30 END ATOM
M  V30 BEGIN BOND
M  V30 1 1 1 2
M  V30 2 {bond_type} 2 3
M  V30 3 1 3 4
M  V30 END BOND
M  V30 END CTAB
M  END
"""


def rdkit_query(block, begin, end):
    """RDKit's description of the query on the bond between two atoms (0-based) of a block."""
    mol = Chem.MolFromMolBlock(block, sanitize=False)
    assert mol is not None
    bond = mol.GetBondBetweenAtoms(begin, end)
    assert bond is not None
    return bond.DescribeQuery().split()[0] if bond.HasQuery() else None


def query_kinds(doc):
    return [(b.a, b.b, b.query) for b in doc.bonds if b.query]


@pytest.mark.parametrize("block", [v2000, v3000], ids=["V2000", "V3000"])
@pytest.mark.parametrize("bond_type,name,order,description", KINDS)
def test_mol_block_query_bond_is_read_and_written_back(block, bond_type, name, order, description):
    text = block(bond_type)
    assert rdkit_query(text, 1, 2) == description  # the fixture says what the test claims
    doc = _dravone.from_molblock(text)
    assert [atom.symbol for atom in doc.atoms] == ["C", "C", "C", "O"]
    assert [(b.a, b.b, b.order, b.query) for b in doc.bonds] == [
        (0, 1, 1, None), (1, 2, order, name), (2, 3, 1, None)]
    assert name in repr(doc.bonds[1])
    written = doc.to_molblock()
    assert rdkit_query(written, 1, 2) == description
    assert rdkit_query(written, 0, 1) is None and rdkit_query(written, 2, 3) is None
    again = _dravone.from_molblock(written)
    assert query_kinds(again) == query_kinds(doc)


@pytest.mark.parametrize("bond_type,name,order,description", KINDS)
def test_v3000_block_written_keeps_the_query(bond_type, name, order, description):
    # A dative bond makes the writer use V3000.
    doc = _dravone.from_json(json.dumps({
        "format": "dravone", "version": 1,
        "atoms": [{"x": 0, "y": 0, "z": 7}, {"x": 14.4, "y": 0, "z": 78},
                  {"x": 0, "y": 30, "z": 6}, {"x": 14.4, "y": 30, "z": 6}],
        "bonds": [{"a": 0, "b": 1, "dative": True}, {"a": 2, "b": 3, "query": name}]}))
    written = doc.to_molblock()
    assert "V3000" in written
    assert rdkit_query(written, 2, 3) == description
    mol = Chem.MolFromMolBlock(written, sanitize=False)
    assert mol.GetBondBetweenAtoms(0, 1).GetBondType() == Chem.BondType.DATIVE


@pytest.mark.parametrize("bond_type,name,order,description", KINDS)
def test_native_file_and_pictures_keep_the_query(tmp_path, bond_type, name, order, description):
    doc = _dravone.from_molblock(v2000(bond_type))
    data = json.loads(doc.to_json())
    assert [b.get("query") for b in data["bonds"]] == [None, name, None]
    assert _dravone.from_json(doc.to_json()).to_json() == doc.to_json()
    for suffix in (".svg", ".png", ".drav"):
        path = tmp_path / ("saved" + suffix)
        doc.export(str(path)) if suffix != ".drav" else doc.save(str(path))
        assert query_kinds(_dravone.read(str(path))) == query_kinds(doc)


def test_json_without_queries_reads_and_writes_as_before():
    doc = _dravone.from_smiles("CC=CO")
    assert all(b.query is None for b in doc.bonds)
    assert "query" not in doc.to_json()


def test_unknown_query_is_refused():
    with pytest.raises(ValueError):
        _dravone.from_json(json.dumps({
            "format": "dravone", "version": 1, "atoms": [{}, {}],
            "bonds": [{"a": 0, "b": 1, "query": "single or triple"}]}))


IDENTIFIERS = ["to_smiles", "to_inchi", "to_inchikey", "formula", "mw", "exact_mass"]


@pytest.mark.parametrize("bond_type", [k[0] for k in KINDS])
@pytest.mark.parametrize("identifier", IDENTIFIERS)
def test_identifiers_of_several_compounds_are_refused(bond_type, identifier):
    doc = _dravone.from_molblock(v2000(bond_type))
    with pytest.raises(ValueError, match="several compounds.*query bond"):
        member = getattr(doc, identifier)
        member() if callable(member) else None
    assert "atoms" in repr(doc)  # the representation names no formula, and raises nothing


def test_reaction_with_an_any_bond_keeps_it_in_every_output(tmp_path):
    path = SHARED_DATA / "rxn" / "rdkit_v3k_with_agents.rxn"
    doc = _dravone.read(str(path))
    anys = [b for b in doc.bonds if b.query == "any"]
    assert len(anys) == 1
    ends = {doc.atoms[anys[0].a].symbol, doc.atoms[anys[0].b].symbol}
    assert ends == {"C", "N"}
    with pytest.raises(ValueError, match="query bond"):
        doc.to_reaction_smiles()
    with pytest.raises(ValueError, match="query bond"):
        doc.to_smiles()
    saved = tmp_path / "saved.rxn"
    doc.save(str(saved))
    rxn = rdChemReactions.ReactionFromRxnFile(str(saved))
    assert rxn is not None
    product_queries = [b.DescribeQuery().split()[0] for t in rxn.GetProducts()
                       for b in t.GetBonds() if b.HasQuery()]
    assert product_queries == ["BondNull"]
    again = _dravone.read(str(saved))
    assert [b.query for b in again.bonds if b.query] == ["any"]


def test_editing_the_order_clears_the_query():
    doc = _dravone.from_molblock(v2000(8))
    doc.hotkeys(-1, "2", bond=1)
    assert doc.bonds[1].order == 2 and doc.bonds[1].query is None
    # The new double bond's configuration is read from the drawing.
    assert Chem.MolToSmiles(Chem.MolFromSmiles(doc.to_smiles()), isomericSmiles=False) == "CC=CO"


def test_clean_layout_keeps_the_query():
    doc = _dravone.from_molblock(v2000(7))
    doc.clean()
    assert query_kinds(doc) == [(1, 2, "double or aromatic")]
