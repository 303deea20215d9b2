"""What an input states survives the drawing, its native file, its clean layout and its
pictures; what it leaves open stays open. Judged by RDKit's reading of the same input."""
import json

import pytest
from rdkit import Chem, RDLogger
from rdkit.Chem import Descriptors

import _dravone

RDLogger.DisableLog("rdApp.*")

CASES = [
    "CC(=NO)C(C)=NO",                       # double bonds the input leaves open
    "CCCC[C](C)(O)CC(C)(C)C",               # a cross drawn by the layout, not a projection
    "C1=C/CCCCCC/1",                        # trans in a ring no 2D drawing shows
    "F/C=C/F",
    "[2H]C([2H])([2H])O",                   # isotopes
    "OC[C@H]1O[C@@H](O)[C@H]([18F])[C@@H](O)[C@@H]1O",
    "[15NH2]c1ccccc1",
    "N->[Pt](<-N)(Cl)Cl",                   # dative bonds
    "C[C@]12CC[C@H]3[C@@H](CC=C4C[C@@H](O)CC[C@@]43C)[C@@H]1CCC2=O",  # ring fusions
]


@pytest.mark.parametrize("smiles", CASES)
def test_native_file_and_clean_layout_keep_the_compound(smiles):
    expected = Chem.MolToSmiles(Chem.MolFromSmiles(smiles))
    doc = _dravone.from_smiles(smiles)
    assert doc.to_smiles() == expected
    again = _dravone.from_json(doc.to_json())
    assert again.to_smiles() == expected
    assert again.to_json() == doc.to_json()
    again.clean()
    assert again.to_smiles() == expected
    assert doc.mw == pytest.approx(Descriptors.MolWt(Chem.MolFromSmiles(smiles)), abs=1e-6)


@pytest.mark.parametrize("smiles", CASES)
def test_pictures_carry_the_same_compound(smiles, tmp_path):
    expected = Chem.MolToSmiles(Chem.MolFromSmiles(smiles))
    doc = _dravone.from_smiles(smiles)
    for suffix in (".svg", ".png"):
        path = tmp_path / ("picture" + suffix)
        doc.export(str(path))
        assert _dravone.read(str(path)).to_smiles() == expected


def test_new_fields_are_written_only_when_set():
    plain = json.loads(_dravone.from_smiles("CC(=O)O").to_json())
    text = json.dumps(plain)
    for key in ("isotope", "dative", "config", "crossOpenDoubleBonds"):
        assert key not in text
    rich = json.loads(_dravone.from_smiles("[13CH3]C=CC.N->[Pt](Cl)Cl").to_json())
    assert any(a.get("isotope") == 13 for a in rich["atoms"])
    assert any(b.get("dative") for b in rich["bonds"])
    assert any(b.get("config") == "open" for b in rich["bonds"])
    assert all(a.get("laidOut") for a in rich["atoms"])


def test_old_file_without_the_new_fields_reads_as_before():
    # A drawing as files written before these fields existed hold it: a double bond is read
    # from its geometry, and a cross of four bonds is a Fischer projection.
    old = {"format": "dravone", "version": 1, "atoms": [
        {"x": 0, "y": 0, "z": 6}, {"x": 12.5, "y": -7.2, "z": 6},
        {"x": 25, "y": 0, "z": 6}, {"x": 37.5, "y": -7.2, "z": 6}],
        "bonds": [{"a": 0, "b": 1, "order": 1}, {"a": 1, "b": 2, "order": 2},
                  {"a": 2, "b": 3, "order": 1}]}
    assert _dravone.from_json(json.dumps(old)).to_smiles() == "C/C=C/C"
    cross = {"format": "dravone", "version": 1, "atoms": [
        {"x": 0, "y": 0, "z": 6}, {"x": -14.4, "y": 0, "z": 9}, {"x": 14.4, "y": 0, "z": 17},
        {"x": 0, "y": -14.4, "z": 35}, {"x": 0, "y": 14.4, "z": 8}],
        "bonds": [{"a": 0, "b": i, "order": 1} for i in range(1, 5)]}
    assert "@" in _dravone.from_json(json.dumps(cross)).to_smiles()


def test_atoms_and_bonds_show_isotopes_and_dative_bonds():
    doc = _dravone.from_smiles("[2H]O[2H].N->[Cu+2]")
    assert sorted(a.isotope for a in doc.atoms) == [0, 0, 0, 2, 2]
    dative = [b for b in doc.bonds if b.dative]
    assert len(dative) == 1
    assert doc.atoms[dative[0].a].symbol == "N" and doc.atoms[dative[0].b].symbol == "Cu"


@pytest.mark.parametrize("label, smiles", [
    ("D", "[2H]C"), ("T", "[3H]C"), ("13C", "[13CH4]"), ("15NH2", "[15NH3]"), ("C", "C")])
def test_typed_mass_numbers(label, smiles):
    doc = _dravone.Document()
    doc.add_atom(label, 0.0, 0.0)
    if label in ("D", "T"):
        doc.add_atom("C", 14.4, 0.0)
        doc.add_bond(0, 1)
    assert doc.to_smiles() == smiles


def test_molblock_is_kekule_unless_asked():
    doc = _dravone.from_smiles("c1ccc[nH]1")
    def bond_types(block):
        lines = block.split("\n")
        atoms, bonds = int(lines[3][0:3]), int(lines[3][3:6])
        return sorted(int(line[6:9]) for line in lines[4 + atoms:4 + atoms + bonds])
    assert bond_types(doc.to_molblock()) == [1, 1, 1, 2, 2]
    benzene = _dravone.from_smiles("c1ccccc1")
    assert bond_types(benzene.to_molblock(kekulize=False)) == [4] * 6


def test_quadruple_bond_is_refused_not_made_single():
    with pytest.raises(ValueError):
        _dravone.from_smiles("[Re]$[Re]")


def test_dative_arrow_is_not_a_reaction_arrow():
    # "->" is a dative bond; only a bare ">" separates the parts of a reaction.
    assert json.loads(_dravone.from_smiles("N->[Pt](<-N)(Cl)Cl").to_json()).get("arrows") is None
    reaction = _dravone.from_smiles("N->[Cu+2].N>>N->[Cu+2]<-N")
    assert len(json.loads(reaction.to_json())["arrows"]) == 1
    assert sum(b.dative for b in reaction.bonds) == 3



def _flipped_kekule_block(smiles, three_d=False, aromatic_ring=None):
    """A MOL block of the molecule whose first ring has its single and double bonds swapped
    (the other Kekulé form, not the one RDKit's kekulisation picks), or, with `aromatic_ring`,
    whose bonds of that ring are written as aromatic (bond type 4)."""
    mol = Chem.MolFromSmiles(smiles)
    if three_d:
        from rdkit.Chem import AllChem
        mol = Chem.AddHs(mol)
        AllChem.EmbedMolecule(mol, randomSeed=7)
    else:
        from rdkit.Chem import rdDepictor
        rdDepictor.Compute2DCoords(mol)
    Chem.Kekulize(mol, clearAromaticFlags=True)
    for b in mol.GetRingInfo().BondRings()[0]:
        bond = mol.GetBondWithIdx(b)
        bond.SetBondType(Chem.BondType.DOUBLE if bond.GetBondType() == Chem.BondType.SINGLE else Chem.BondType.SINGLE)
    Chem.SanitizeMol(Chem.Mol(mol))  # still a Kekulé form of the same molecule
    block = Chem.MolToMolBlock(mol, kekulize=False)
    if aromatic_ring is not None:
        lines = block.split("\n")
        atoms, bonds = int(lines[3][:3]), int(lines[3][3:6])
        ring = set(mol.GetRingInfo().BondRings()[aromatic_ring])
        for i in ring:
            line = lines[4 + atoms + i]
            lines[4 + atoms + i] = line[:6] + "  4" + line[9:]
        block = "\n".join(lines)
    return mol, block


@pytest.mark.parametrize("smiles, three_d", [
    ("Cc1ccccc1", False),
    ("Cc1ccccc1", True),                    # a 3D record, laid out in 2D
    ("c1ccc2ccccc2c1", False),
    ("c1ccc2[nH]ccc2c1", False),
    ("O=[N+]([O-])c1ccncc1", True),
])
def test_the_kekule_form_a_file_states_is_kept(smiles, three_d):
    mol, block = _flipped_kekule_block(smiles, three_d)
    stated = [int(b.GetBondTypeAsDouble()) for b in mol.GetBonds()]
    doc = _dravone.from_molblock(block)
    assert [b.order for b in doc.bonds] == stated
    written = Chem.MolFromMolBlock(doc.to_molblock(), sanitize=False, removeHs=False)
    assert [int(b.GetBondTypeAsDouble()) for b in written.GetBonds()] == stated
    assert doc.to_smiles() == Chem.MolToSmiles(Chem.MolFromSmiles(smiles))
    doc.clean()  # a clean layout moves atoms, never double bonds
    assert [b.order for b in doc.bonds][:len(stated)] == stated


def test_rings_a_file_writes_as_aromatic_are_kekulised():
    # One ring of naphthalene in a stated Kekulé form, the other written as aromatic bonds: the
    # drawing takes RDKit's Kekulé form for the whole molecule, a valid one of the same compound.
    _, block = _flipped_kekule_block("Cc1ccc2ccccc2c1", aromatic_ring=1)
    assert "  4  0" in block
    doc = _dravone.from_molblock(block)
    assert sorted({b.order for b in doc.bonds}) == [1, 2]
    assert doc.to_smiles() == Chem.MolToSmiles(Chem.MolFromSmiles("Cc1ccc2ccccc2c1"))
    written = Chem.MolFromMolBlock(doc.to_molblock())
    assert Chem.MolToSmiles(written) == Chem.MolToSmiles(Chem.MolFromSmiles("Cc1ccc2ccccc2c1"))


def test_molblock_reads_back_with_abbreviations_brackets_and_aliases(tmp_path):
    # from_molblock reads a block as read() reads the same text from a .mol file: the
    # abbreviation, the repeat-unit bracket and the free label of the drawing come back.
    data = json.loads(_dravone.from_smiles("OCC(C)O").to_json())
    data["atoms"][4]["label"] = "OMe"
    data["atoms"][0].update(z=0, label="Pep")
    data["brackets"] = [{"atoms": [1, 2], "label": "n"}]
    doc = _dravone.from_json(json.dumps(data))
    block = doc.to_molblock()
    path = tmp_path / "drawing.mol"
    path.write_text(block)
    for back in (_dravone.from_molblock(block), _dravone.read(str(path))):
        again = json.loads(back.to_json())
        assert [a.get("label") for a in again["atoms"]] == ["Pep", None, None, None, "OMe"]
        assert again.get("brackets") == data["brackets"]
        assert back.to_smiles() == doc.to_smiles()


def _bare_atoms_block():
    # A carbon the file fixes at no hydrogens and no bonds (four unpaired electrons by its
    # valence, more than a drawing shows), beside a boron bonded to an NH.
    mol = Chem.RWMol()
    for z, hydrogens in ((6, 0), (5, 0), (7, 1)):
        atom = Chem.Atom(z)
        atom.SetNoImplicit(True)
        atom.SetNumExplicitHs(hydrogens)
        mol.AddAtom(atom)
    mol.AddBond(1, 2, Chem.BondType.SINGLE)
    Chem.SanitizeMol(mol)
    mol.AddConformer(Chem.Conformer(3))
    for i, x in enumerate((0.0, 2.0, 3.5)):
        mol.GetConformer().SetAtomPosition(i, (x, 0.0, 0.0))
    return Chem.MolToMolBlock(mol)


@pytest.mark.parametrize("read, stated", [
    (lambda: _dravone.from_molblock(_bare_atoms_block()), "[C].[B][NH]"),  # valence column
    (lambda: _dravone.from_smiles("[1*]CC([2*])C[12*]"), "[1*]CC([2*])C[12*]"),  # R1, R2, R12
    (lambda: _dravone.from_smiles("[C].[B][NH]"), "[C].[B][NH]"),
    (lambda: _dravone.from_smiles("[SnH2].C[Pb]"), "[SnH2].C[Pb]"),  # radicals beside fixed hydrogens
], ids=["bare-carbon-molblock", "r-groups-smiles", "bare-atoms-smiles", "metal-radicals-smiles"])
def test_the_compound_survives_molblock_and_smiles_round_trips(read, stated):
    expected = Chem.MolToSmiles(Chem.MolFromSmiles(stated))
    doc = read()
    assert doc.to_smiles() == expected
    for back in (_dravone.from_molblock(doc.to_molblock()), _dravone.from_smiles(doc.to_smiles())):
        assert back.to_smiles() == expected
        assert Chem.MolToSmiles(Chem.MolFromMolBlock(back.to_molblock())) == expected


@pytest.mark.parametrize("smiles, version", [
    ("OCC(C)O", "V2000"),
    ("N->[Pt](<-N)(Cl)Cl", "V3000"),  # dative bonds are written in V3000 only
])
def test_round_and_square_brackets_survive_the_molblock(smiles, version):
    data = json.loads(_dravone.from_smiles(smiles).to_json())
    data["brackets"] = [{"atoms": [1, 2], "label": "n", "round": True}, {"atoms": [3], "label": "m"}]
    block = _dravone.from_json(json.dumps(data)).to_molblock()
    assert version in block
    written = Chem.MolFromMolBlock(block, sanitize=False)
    assert [g.GetProp("BRKTYP") if g.HasProp("BRKTYP") else "BRACKET"
            for g in Chem.GetMolSubstanceGroups(written)] == ["PAREN", "BRACKET"]
    assert json.loads(_dravone.from_molblock(block).to_json())["brackets"] == data["brackets"]


@pytest.mark.parametrize("smiles", [
    "C/C=C/C[C@H](O)CC",
    "C/C=C/CC1CC[C@@H]2CCCC[C@H]2C1",  # drawn hydrogens at the ring fusion
])
def test_a_stored_configuration_outweighs_the_layout_in_smiles(smiles):
    # A configuration stored against the layout (as for a trans bond a layout draws cis) is the
    # one written, drawn hydrogens or not.
    data = json.loads(_dravone.from_smiles(smiles).to_json())
    for bond in data["bonds"]:
        if bond.get("order") == 2:
            bond["config"] = "cis"
    expected = Chem.MolToSmiles(Chem.MolFromSmiles(smiles.replace("C/C=C/", "C/C=C\\")))
    assert _dravone.from_json(json.dumps(data)).to_smiles() == expected
