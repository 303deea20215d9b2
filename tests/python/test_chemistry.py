"""Identifiers, formula and masses of drawings, their representation, and from_smiles."""
import pytest
from rdkit import Chem
from rdkit.Chem import Descriptors, rdMolDescriptors

import _dravone


def rdkit_canonical(smiles):
    return Chem.MolToSmiles(Chem.MolFromSmiles(smiles))


def test_empty_document_has_no_chemistry():
    doc = _dravone.Document()
    assert (doc.formula, doc.mw, doc.exact_mass) == ("", 0.0, 0.0)
    assert repr(doc) == "<dravone.Document 0 atoms>"
    assert (doc.to_smiles(), doc.to_inchi(), doc.to_inchikey()) == ("", "", "")
    assert Chem.MolFromMolBlock(doc.to_molblock()).GetNumAtoms() == 0


def test_ethanol_from_smiles_answers_as_rdkit_does():
    doc = _dravone.from_smiles("CCO")
    ethanol = Chem.MolFromSmiles("CCO")
    assert [atom.symbol for atom in doc.atoms] == ["C", "C", "O"]
    assert doc.formula == rdMolDescriptors.CalcMolFormula(ethanol)
    assert doc.mw == pytest.approx(Descriptors.MolWt(ethanol), abs=1e-9)
    assert doc.exact_mass == pytest.approx(Descriptors.ExactMolWt(ethanol), abs=1e-9)
    assert doc.to_smiles() == rdkit_canonical("CCO")
    assert repr(doc) == "<dravone.Document " + rdMolDescriptors.CalcMolFormula(ethanol) + ">"


@pytest.mark.parametrize("text", ["C1CC", "not a smiles", "C(C", "[Xx]", "CC)", "c1cccc1", "C%"])
def test_unparsable_smiles_raises_with_the_text(text):
    with pytest.raises(ValueError) as error:
        _dravone.from_smiles(text)
    assert str(error.value).startswith("not a valid SMILES: " + text)


def test_from_smiles_accepts_a_keyword():
    assert len(_dravone.from_smiles(smiles="O").atoms) == 1


@pytest.mark.parametrize(
    "smiles",
    [
        "C[C@H](N)C(=O)O",
        "C[C@@H](N)C(=O)O",
        "C/C=C/C",
        "C/C=C\\C",
        "F/C=C(/Cl)Br",
        "C/C=C/C=C\\C",
        "O[C@H]1CC[C@@H](O)CC1",
        "OC[C@H]1O[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O",
        "C[C@@H]1CC[C@H](/C=C/C(=O)O)CC1",
        "C[S@@](=O)c1ccccc1",
        "N[C@@H](Cc1ccccc1)C(=O)O",
        "N[C@@H](Cc1c[nH]c2ccccc12)C(=O)O",
        "CC[C@H](C)[C@H](NC(=O)[C@@H](N)C)C(=O)O",
    ],
)
def test_stereo_survives_the_drawing(smiles):
    doc = _dravone.from_smiles(smiles)
    assert doc.to_smiles() == rdkit_canonical(smiles)
    # The MOL block carries the same stereo, as RDKit reads it.
    assert Chem.MolToSmiles(Chem.MolFromMolBlock(doc.to_molblock())) == rdkit_canonical(smiles)


@pytest.mark.parametrize(
    "smiles",
    ["[CH3:3]CO", "CCO.O", "[NH4+].[Cl-]", "C[N+](C)(C)C", "[CH2]C", "c1ccc2[nH]ccc2c1", "[2H]C([2H])([2H])O"],
)
def test_smiles_and_formula_of_other_structures(smiles):
    doc = _dravone.from_smiles(smiles)
    mol = Chem.MolFromSmiles(smiles)
    assert doc.to_smiles() == Chem.MolToSmiles(mol) or "[2H]" in smiles
    assert doc.formula == rdMolDescriptors.CalcMolFormula(mol) or "[2H]" in smiles


def test_isotopes_are_not_part_of_the_drawing():
    # A drawing holds no isotopes: deuterium becomes ordinary hydrogen.
    doc = _dravone.from_smiles("[2H]C([2H])([2H])O")
    assert doc.formula == rdMolDescriptors.CalcMolFormula(Chem.MolFromSmiles("CO"))


def test_inchikey_is_the_key_of_the_inchi():
    doc = _dravone.from_smiles("C[C@H](N)C(=O)O")
    assert doc.to_inchi().startswith("InChI=1S/C3H7NO2/")
    assert len(doc.to_inchikey()) == 27 and doc.to_inchikey()[14] == "-"


def test_dummy_atoms_give_no_inchi():
    doc = _dravone.from_smiles("*CC")
    assert doc.to_inchi() == ""
    assert doc.to_inchikey() == ""
    assert doc.to_smiles() == rdkit_canonical("*CC")


def test_every_read_sees_the_drawing_as_it_is_now():
    doc = _dravone.from_smiles("CC")
    before = doc.mw
    doc.add_bond(1, doc.add_atom("O", 30.0, 0.0))
    assert before == pytest.approx(Descriptors.MolWt(Chem.MolFromSmiles("CC")), abs=1e-9)
    assert doc.mw == pytest.approx(Descriptors.MolWt(Chem.MolFromSmiles("CCO")), abs=1e-9)
    assert doc.to_smiles() == rdkit_canonical("CCO")


def test_a_drawing_rdkit_refuses_gives_empty_answers_and_shows_its_atom_count():
    doc = _dravone.Document()
    centre = doc.add_atom("C", 0.0, 0.0)
    for x, y in [(14.4, 0), (-14.4, 0), (0, 14.4), (0, -14.4), (10, 10)]:
        doc.add_bond(centre, doc.add_atom("C", x, y))
    assert (doc.to_smiles(), doc.to_inchi(), doc.to_inchikey()) == ("", "", "")
    assert (doc.formula, doc.mw, doc.exact_mass) == ("", 0.0, 0.0)
    assert repr(doc) == "<dravone.Document 6 atoms>"
    assert Chem.MolFromMolBlock(doc.to_molblock(), sanitize=False).GetNumAtoms() == 6


def test_abbreviations_count_as_their_groups():
    doc = _dravone.from_smiles("c1ccccc1")
    doc.add_bond(0, doc.add_atom("CO2Me", 30.0, 0.0))
    benzoate = Chem.MolFromSmiles("COC(=O)c1ccccc1")
    assert doc.formula == rdMolDescriptors.CalcMolFormula(benzoate)
    assert doc.to_smiles() == Chem.MolToSmiles(benzoate)


def test_inchi_beyond_the_librarys_atoms_raises_naming_the_limit():
    doc = _dravone.Document()
    for i in range(1024):
        doc.add_atom("C", 14.4 * i, 7.2 * (i % 2))
        if i:
            doc.add_bond(i - 1, i)
    for call in (doc.to_inchi, doc.to_inchikey):
        with pytest.raises(ValueError, match="^no InChI for this drawing: 1,024 atoms, more than the 1,023 the InChI library holds$"):
            call()
    assert doc.to_smiles() == "C" * 1024
