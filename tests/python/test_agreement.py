"""A fixed sample of RDKit's NCI list, judged by RDKit and by the InChI library's own program
(the full list: scripts/agreement.py)."""
import sys

import pytest

from conftest import ROOT

sys.path.insert(0, str(ROOT / "scripts"))
import agreement  # noqa: E402

FIELDS = ["smiles", "drawn_smiles", "formula", "mw", "exact_mass", "inchi", "inchikey", "drawn_inchi"]


@pytest.fixture(scope="module")
def results():
    # Every 25th structure of the list: 200 structures, among them salts, metal complexes,
    # charged and aromatic heterocycles and oximes whose double bonds the input leaves open.
    records = agreement.read_list(agreement.NCI_LIST)[::25]
    assert len(records) == 200
    return agreement.compare(records)


@pytest.fixture(scope="module")
def stereo_results():
    # Every 50th structure with every tetrahedral centre and double bond specified.
    records = agreement.with_stereo(agreement.read_list(agreement.NCI_LIST)[::50])
    assert len(records) == 100
    return agreement.compare(records)


@pytest.mark.parametrize("field", FIELDS)
def test_sample_agrees_with_the_independent_tools(results, field):
    wrong = [(r["name"], r["input"], r[field]) for r in results if not agreement.agrees(field, r[field])]
    assert wrong == []


@pytest.mark.parametrize("field", FIELDS)
def test_stereo_sample_agrees_with_the_independent_tools(stereo_results, field):
    wrong = [(r["name"], r["input"], r[field]) for r in stereo_results
             if not agreement.agrees(field, r[field])]
    assert wrong == []


def test_samples_have_inchis_and_stereo(results, stereo_results):
    # The comparison is not vacuous: every structure got an InChI, the stereo sample carries
    # stereo layers, and the plain one has none that its input leaves open.
    assert all(r["inchi"][0].startswith("InChI=1S/") for r in results if r["error"] is None)
    assert not any("/b" in r["inchi"][0] for r in results)
    assert sum("/t" in r["inchi"][0] for r in stereo_results) > 10
    assert sum("/b" in r["inchi"][0] for r in stereo_results) > 3
