"""Editing from Python: add_atom, add_bond, hotkeys and clean, judged by their chemistry."""
import math

import pytest
from rdkit import Chem
from rdkit.Chem import rdCIPLabeler

import _dravone

# What a labelled atom stands for, for the independent check below (attachment atom first).
GROUPS = {
    "Me": "C", "Et": "CC", "OMe": "OC", "NO2": "[N+](=O)[O-]", "CO2Me": "C(=O)OC",
    "Boc": "C(=O)OC(C)(C)C", "CF3": "C(F)(F)F", "Ac": "C(C)=O", "Ph": "c1ccccc1",
    "N3": "N=[N+]=[N-]", "Cbz": "C(=O)OCc1ccccc1",
}


def canonical(smiles):
    return Chem.MolToSmiles(Chem.MolFromSmiles(smiles))


def smiles_of(doc):
    """Canonical SMILES of the drawing, built by RDKit from the atoms and bonds alone."""
    mol = Chem.RWMol()
    groups = []
    for index, atom in enumerate(doc.atoms):
        if atom.symbol in GROUPS:
            group = Chem.MolFromSmiles(GROUPS[atom.symbol])
            Chem.Kekulize(group, clearAromaticFlags=True)
            first = Chem.Atom(group.GetAtomWithIdx(0))
            groups.append((index, group))
        else:
            first = Chem.Atom(atom.symbol)
        first.SetFormalCharge(atom.charge)
        mol.AddAtom(first)
    for bond in doc.bonds:
        mol.AddBond(bond.a, bond.b, Chem.BondType.values[bond.order])
    for index, group in groups:
        offset = mol.GetNumAtoms() - 1  # group atom k > 0 becomes offset + k
        for k in range(1, group.GetNumAtoms()):
            mol.AddAtom(Chem.Atom(group.GetAtomWithIdx(k)))
        for bond in group.GetBonds():
            ends = [index if e == 0 else offset + e for e in (bond.GetBeginAtomIdx(), bond.GetEndAtomIdx())]
            mol.AddBond(ends[0], ends[1], bond.GetBondType())
    Chem.SanitizeMol(mol)
    return Chem.MolToSmiles(mol)


def typed(*steps):
    """A document built from one carbon at the origin by (atom, keys[, bond]) steps."""
    doc = _dravone.Document()
    doc.add_atom()
    hotspot = None
    for step in steps:
        hotspot = doc.hotkeys(*step)
    return doc, hotspot


def snapshot(doc):
    return (
        [(a.symbol, a.x, a.y, a.charge) for a in doc.atoms],
        [(b.a, b.b, b.order) for b in doc.bonds],
    )


@pytest.mark.parametrize(
    "name, steps, expected",
    [
        ("chain typed key by key", [(0, "1111")], "CCCCC"),
        ("benzene typed at a lone atom", [(0, "3")], "c1ccccc1"),
        ("phenyl at the end of a chain", [(0, "1"), (1, "a")], "Cc1ccccc1"),
        ("phenyl grown from a chain atom", [(0, "11"), (1, "a")], "CC(C)c1ccccc1"),
        ("typing on from the para position", [(0, "1a1")], "Cc1ccc(C)cc1"),
        ("cyclohexane through a chain atom", [(0, "11"), (1, "6")], "CC1(C)CCCCC1"),
        ("cyclopentane", [(0, "7")], "C1CCCC1"),
        ("cyclobutane", [(0, "u")], "C1CCC1"),
        ("cyclopropane", [(0, "v")], "C1CC1"),
        ("naphthalene: benzene fused onto a benzene bond", [(0, "3"), (-1, "a", 0)], "c1ccc2ccccc2c1"),
        ("decalin: cyclohexane fused onto a ring bond", [(0, "6"), (-1, "6", 2)], "C1CCC2CCCCC2C1"),
        ("indene: unsaturated five-ring fused onto benzene", [(0, "3"), (-1, "z", 0)], "C1=Cc2ccccc2C1"),
        ("cyclohexane chair on a bond", [(0, "1"), (-1, "9", 0)], "C1CCCCC1"),
        ("acetone: carbonyl on a chain atom", [(0, "11"), (1, "2")], "CC(C)=O"),
        ("carbonyl unit from a terminal atom", [(0, "1"), (1, "2")], "CC(C)=O"),
        ("propanal: aldehyde, then the chain goes on", [(0, "21")], "CCC=O"),
        ("tert-butyl group", [(0, "K")], "CC(C)(C)C"),
        ("tert-butylbenzene", [(0, "3"), (0, "K")], "CC(C)(C)c1ccccc1"),
        ("gem-dimethyl on a chain atom", [(0, "11"), (1, "9")], "CC(C)(C)C"),
        ("but-2-yne: alkyne then straight on", [(0, "z1")], "CC#CC"),
        ("propene", [(0, "18")], "C=CC"),
        ("allene: cumulated double bonds", [(0, "88")], "C=C=C"),
        ("dimethyl sulfone", [(0, "k1")], "CS(C)(=O)=O"),
        ("wedged branch on a chain atom", [(0, "11"), (1, "4")], "CC(C)C"),
        ("ethanol", [(0, "11o")], "CCO"),
        ("methanol", [(0, "1o")], "CO"),
        ("methylammonium", [(0, "1n+")], "C[NH3+]"),
        ("methoxide", [(0, "1o-")], "C[O-]"),
        ("bromochloromethane", [(0, "11l"), (0, "b")], "BrCCl"),
        ("nitromethane", [(0, "1N")], "C[N+](=O)[O-]"),
        ("dimethyl ether", [(0, "1O")], "COC"),
        ("methyl acetate", [(0, "1E")], "CC(=O)OC"),
        ("Boc on a nitrogen", [(0, "1w1Y")], "CNC(=O)OC(C)(C)C"),
        ("trifluoromethylbenzene", [(0, "31F")], "FC(F)(F)c1ccccc1"),
        ("a bond made triple then single again", [(0, "1"), (-1, "31", 0)], "CC"),
        ("double bond by a bond key", [(0, "11"), (-1, "2", 0)], "C=CC"),
        ("a double bond moved to the other side stays double", [(0, "11"), (-1, "22", 0)], "C=CC"),
    ],
)
def test_key_sequences_give_the_expected_structure(name, steps, expected):
    doc, _ = typed(*steps)
    assert smiles_of(doc) == canonical(expected), name
    assert canonical(doc.to_smiles()) == canonical(expected), name


@pytest.mark.parametrize(
    "keys, symbol, charge",
    [
        ("o+", "O", 1),
        ("d", "H", 0),  # hydrogen, not deuterium
        ("S", "Si", 0),
        ("C", "Cl", 0),
        ("N", "NO2", 1),
        ("Nc", "C", 1),  # an element label keeps the charge the group gave
        ("x", "X", 0),
        ("r", "R", 0),
        ("y", "Boc", 0),
        ("P", "Ph", 0),
        ("--", "C", -2),
    ],
)
def test_label_and_charge_keys(keys, symbol, charge):
    doc, hotspot = typed((0, keys))
    assert hotspot == (0, -1)
    assert len(doc.atoms) == 1
    assert (doc.atoms[0].symbol, doc.atoms[0].charge) == (symbol, charge)


def test_hotkeys_return_the_hotspot_where_typing_continues():
    doc = _dravone.Document()
    doc.add_atom()
    assert doc.hotkeys(0, "") == (0, -1)
    assert doc.hotkeys(0, "1") == (1, -1)
    x, y = doc.atoms[1].x, doc.atoms[1].y
    assert (x, y) == pytest.approx((14.4 * math.cos(math.radians(-30)), 14.4 * math.sin(math.radians(-30))))
    assert doc.hotkeys(1, "a") == (4, -1)  # para to the atom the ring went through
    assert doc.hotkeys(-1, "f", 0) == (-1, len(doc.bonds) - 1)
    assert doc.hotkeys(3, "2", bond=0) == (-1, 0)  # the atom is ignored when a bond is given


def two_atoms():
    doc = _dravone.Document()
    doc.add_atom("C", 0, 0)
    doc.add_atom("C", 14.4, 0)
    doc.add_bond(0, 1)
    return doc


@pytest.mark.parametrize(
    "name, call, error, message, orders_after",
    [
        ("atom index too large", lambda d: d.hotkeys(2, "1"), IndexError, "no such atom or bond", [1]),
        ("bond index too large", lambda d: d.hotkeys(0, "1", bond=1), IndexError, "no such atom or bond", [1]),
        ("no hotspot", lambda d: d.hotkeys(-1, "1"), ValueError, "not a hotkey here: 1", [1]),
        ("negative bond", lambda d: d.hotkeys(0, "1", bond=-1), ValueError, "not a hotkey here: 1", [1]),
        ("unknown atom key keeps the keys before it", lambda d: d.hotkeys(0, "1g1"), ValueError, "not a hotkey here: g", [1, 1]),
        ("unknown bond key", lambda d: d.hotkeys(-1, "3x", 0), ValueError, "not a hotkey here: x", [3]),
        ("non-ASCII key", lambda d: d.hotkeys(1, "é"), ValueError, "not a hotkey here: é", [1]),
        ("more keys than one call takes", lambda d: d.hotkeys(0, "+" * 10001), ValueError,
         "too many hotkeys: at most 10000 in one call", [1]),
        ("bond with an equal atom first", lambda d: d.add_bond(0, 0, 5), IndexError, "no such atoms", [1]),
        ("negative atom", lambda d: d.add_bond(-1, 1), IndexError, "no such atoms", [1]),
        ("atom past the end", lambda d: d.add_bond(0, 2), IndexError, "no such atoms", [1]),
        ("order too large", lambda d: d.add_bond(0, 1, 4), ValueError, "order must be 1, 2 or 3", [1]),
        ("order zero", lambda d: d.add_bond(0, 1, 0), ValueError, "order must be 1, 2 or 3", [1]),
        ("refused label", lambda d: d.add_atom("Xx"), ValueError, "not an element, abbreviation or SMILES: Xx", [1]),
        ("refused label with a blank", lambda d: d.add_atom(" OMe"), ValueError, "not an element, abbreviation or SMILES:  OMe", [1]),
    ],
)
def test_refused_arguments(name, call, error, message, orders_after):
    """A refused argument changes nothing; a refused key keeps the keys typed before it."""
    doc = two_atoms()
    with pytest.raises(error) as raised:
        call(doc)
    assert str(raised.value) == message, name
    assert [b.order for b in doc.bonds] == orders_after, name
    if orders_after == [1]:
        assert snapshot(doc) == snapshot(two_atoms()), name


@pytest.mark.parametrize(
    "call",
    [
        lambda d: d.add_bond("0", 1),
        lambda d: d.add_bond(0, 1, 2.0),
        lambda d: d.hotkeys("0", "1"),
        lambda d: d.clean([0, "1"]),
        lambda d: d.clean([0.5]),
    ],
)
def test_wrong_argument_types_raise_type_error_and_change_nothing(call):
    doc = two_atoms()
    with pytest.raises(TypeError):
        call(doc)
    assert snapshot(doc) == snapshot(two_atoms())


def test_add_atom():
    doc = _dravone.Document()
    assert doc.add_atom() == 0
    assert (doc.atoms[0].symbol, doc.atoms[0].x, doc.atoms[0].y) == ("C", 0.0, 0.0)
    assert doc.add_atom("OMe", 3, 4.5) == 1
    assert (doc.atoms[1].symbol, doc.atoms[1].x, doc.atoms[1].y) == ("OMe", 3.0, 4.5)
    assert doc.add_atom(label="NH2", x=1.0) == 2
    assert doc.atoms[2].symbol == "N"
    # A SMILES fragment expands at once; the index is that of its first atom.
    assert doc.add_atom("C(=O)O", 50, 0) == 3
    assert len(doc.atoms) == 6
    assert smiles_of(doc) == canonical("C.CO.N.OC=O")


def test_add_bond_keeps_an_existing_bond():
    doc = two_atoms()
    doc.add_bond(1, 0, 2)
    assert [(b.a, b.b, b.order) for b in doc.bonds] == [(0, 1, 1)]
    doc.add_atom("O", 28.8, 0)
    doc.add_bond(1, 2, order=2)
    assert smiles_of(doc) == canonical("CC=O")


def centroid(doc, atoms):
    return (
        sum(doc.atoms[i].x for i in atoms) / len(atoms),
        sum(doc.atoms[i].y for i in atoms) / len(atoms),
    )


def bond_lengths(doc):
    return [math.dist((doc.atoms[b.a].x, doc.atoms[b.a].y), (doc.atoms[b.b].x, doc.atoms[b.b].y)) for b in doc.bonds]


def squashed_drawing():
    """Ethanol drawn with crooked bonds, a separate methoxy-benzene, and a lone sodium."""
    doc = _dravone.Document()
    for label, x, y in [("C", 0, 0), ("C", 5, 1), ("O", 7, 30)]:
        doc.add_atom(label, x, y)
    doc.add_bond(0, 1)
    doc.add_bond(1, 2)
    doc.add_atom("C", 200, 0)
    doc.hotkeys(3, "3")  # benzene 3..8
    doc.add_atom("OMe", 250, 5)
    doc.add_bond(3, 9)
    doc.add_atom("Na", -100, -100)
    return doc


def test_clean_everything_keeps_each_molecule_in_place():
    doc = squashed_drawing()
    before = snapshot(doc)
    smiles = smiles_of(doc)
    ethanol, anisole = [0, 1, 2], list(range(3, 10))
    centres = centroid(doc, ethanol), centroid(doc, anisole)
    doc.clean()
    assert smiles_of(doc) == smiles
    assert doc.to_smiles() == canonical(smiles)
    assert [a.symbol for a in doc.atoms] == [a[0] for a in before[0]]
    assert doc.atoms[9].symbol == "OMe"
    assert centroid(doc, ethanol) == pytest.approx(centres[0])
    assert centroid(doc, anisole) == pytest.approx(centres[1])
    assert (doc.atoms[10].x, doc.atoms[10].y) == (-100, -100)
    assert doc.atoms[1].x != 5 and doc.atoms[3].x != 200
    assert bond_lengths(doc) == pytest.approx([14.4] * len(doc.bonds), rel=0.05)


def test_clean_selected_atoms_lays_out_only_their_molecule():
    doc = squashed_drawing()
    before = snapshot(doc)
    doc.clean([1, 99, -5])
    atoms, bonds = snapshot(doc)
    assert atoms[3:] == before[0][3:]
    assert atoms[:3] != before[0][:3]
    # The bonds of the molecules left alone come first, as they were.
    assert bonds[: len(before[1]) - 2] == before[1][2:]
    assert sorted(bonds[-2:]) == [(0, 1, 1), (1, 2, 1)]
    assert centroid(doc, [0, 1, 2]) == pytest.approx(centroid(squashed_drawing(), [0, 1, 2]))


def test_clean_with_only_unknown_atoms_changes_nothing():
    doc = squashed_drawing()
    doc.clean([100, -1])
    assert snapshot(doc) == snapshot(squashed_drawing())
    empty = _dravone.Document()
    empty.clean()
    assert len(empty.atoms) == 0


def test_ten_thousand_keys_in_one_call():
    doc = two_atoms()
    assert doc.hotkeys(0, "+" * 10000) == (0, -1)
    assert doc.atoms[0].charge == 10000


def test_keys_on_a_chain_of_a_thousand_atoms():
    doc = _dravone.Document()
    doc.add_atom()
    assert doc.hotkeys(0, "1" * 1000) == (1000, -1)  # one new atom per key: no merging
    # A carbonyl in the middle walks the whole chain looking for a ring, and finds none.
    assert doc.hotkeys(500, "2") == (500, -1)
    assert doc.atoms[1001].symbol == "O"
    # Closed into one big ring with a double bond, atom 1 is an unsaturated ring atom: "2"
    # grows a carbon from it and makes that an acetyl group.
    doc.add_bond(0, 1000)
    assert doc.hotkeys(-1, "2", 0) == (-1, 0)
    assert doc.hotkeys(1, "2") == (1004, -1)
    # The expected ring built atom by atom (RDKit parses a SMILES ring this large very slowly).
    ring = Chem.RWMol()
    for _ in range(1001):
        ring.AddAtom(Chem.Atom(6))
    for i in range(1001):
        ring.AddBond(i, (i + 1) % 1001, Chem.BondType.DOUBLE if i == 0 else Chem.BondType.SINGLE)
    for element, to, order in [(8, 500, 2), (6, 1, 1), (8, 1002, 2), (6, 1002, 1)]:
        ring.AddBond(to, ring.AddAtom(Chem.Atom(element)), Chem.BondType.values[order])
    Chem.SanitizeMol(ring)
    assert smiles_of(doc) == Chem.MolToSmiles(ring)


@pytest.mark.parametrize("key", ["4", "5"])
def test_wedged_stereocentre_typed_and_cleaned(key):
    """Butan-2-ol with its OH on a wedge or a hash: a stereocentre that clean keeps."""
    doc, _ = typed((0, "111"), (1, key))
    assert doc.hotkeys(4, "o") == (4, -1)
    smiles = doc.to_smiles()
    assert "@" in smiles
    assert Chem.MolToSmiles(Chem.MolFromSmiles(smiles), isomericSmiles=False) == canonical("CCC(C)O")
    doc.clean()
    assert doc.to_smiles() == smiles


def test_wedge_and_hash_give_the_two_enantiomers():
    wedge, _ = typed((0, "111"), (1, "4"), (4, "o"))
    hashed, _ = typed((0, "111"), (1, "5"), (4, "o"))
    assert wedge.to_smiles() != hashed.to_smiles()
    labels = []
    for smiles in (wedge.to_smiles(), hashed.to_smiles()):
        mol = Chem.MolFromSmiles(smiles)
        rdCIPLabeler.AssignCIPLabels(mol)
        labels.append(sorted(a.GetProp("_CIPCode") for a in mol.GetAtoms() if a.HasProp("_CIPCode")))
    assert sorted(labels) == [["R"], ["S"]]
