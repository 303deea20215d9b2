"""A fixed sample of RDKit's NCI list, judged by RDKit and by the InChI library's own program
(the full list: scripts/agreement.py)."""
import sys

import pytest

from conftest import ROOT

sys.path.insert(0, str(ROOT / "scripts"))
import agreement  # noqa: E402

OPEN_DOUBLE_BOND = "double-bond geometry the input leaves open, fixed by the drawing"


@pytest.fixture(scope="module")
def results():
    # Every 25th structure of the list: 200 structures, among them salts, metal complexes,
    # charged and aromatic heterocycles, oximes and stereocentres.
    records = agreement.read_list(agreement.NCI_LIST)[::25]
    assert len(records) == 200
    return agreement.compare(records)


@pytest.mark.parametrize("field", ["drawn_smiles", "formula", "mw", "exact_mass", "inchi", "inchikey"])
def test_sample_agrees_with_the_independent_tools(results, field):
    wrong = [(r["name"], r["input"], r[field]) for r in results if not agreement.agrees(field, r[field])]
    assert wrong == []


def test_sample_smiles_differ_only_where_the_input_leaves_a_double_bond_open(results):
    differences = [
        (r["name"], r["input"], agreement.smiles_difference(*r["smiles"]))
        for r in results
        if not agreement.agrees("smiles", r["smiles"])
    ]
    assert [d for d in differences if d[2] != OPEN_DOUBLE_BOND] == []
    # Most inputs say all there is to say, so most agree as they stand.
    assert len(differences) < len(results) // 5


def test_sample_has_inchis_and_stereo(results):
    # The comparison is not vacuous: every structure got an InChI, and some carry stereo layers.
    assert all(r["inchi"][0].startswith("InChI=1S/") for r in results if r["error"] is None)
    assert any("/t" in r["inchi"][0] or "/b" in r["inchi"][0] for r in results)
