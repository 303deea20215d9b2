"""The picture audit (scripts/audit_pictures.py) replayed on a small sample: charged species,
salts, metal complexes, radicals, mapped atoms, nitriles and allenes from SMILES, and real
files with abbreviations and reactions, in every drawing style, with no collision of any kind."""
import math
import sys

import pytest

from conftest import ROOT, SHARED_DATA

sys.path.insert(0, str(ROOT / "scripts"))
import audit_pictures  # noqa: E402
import dravone  # noqa: E402

SAMPLE = ROOT / "scripts" / "lists" / "audit_sample.smi"
FILES = ["mol/openbabel_alias.mol", "mol/rdkit_AtomProps1.mol", "rxn/rdkit_AmideBond.rxn",
         "cdxml/rdkit_protecting-groups.cdxml", "cdxml/rdkit_github7501-dative.cdxml",
         # Long text labels in the files' own coordinates: "bAla-Cys" beside "Lys", a "Me" above
         # another "Me".
         "cdxml/rdkit_US20140238939A1-20140828-C00021.CDX", "cdxml/rdkit_chemdraw_template1.cdxml",
         # Quoted groups between a tungsten and a rhenium a short bond below them: 'CHCH2' and
         # 'CH2CH' stand on their atoms above the bonds.
         "mol/indigo_abbreviations_test.sdf#5", "mol/indigo_abbreviations_test.sdf#8",
         # A methoxy in the pocket between two rings and a phosphine, sliding along its line;
         # residue labels a short bond apart on one line, growing apart.
         "cdxml/indigo_Suzuki_Rxn1.cdxml", "cdxml/indigo_test-multi.cdxml",
         # 'CHCH' and 'CH2CH2' between a tungsten and a rhenium on one line, too long for the
         # room the metals leave: broken over two lines.
         "mol/indigo_abbreviations_test.sdf#12", "mol/indigo_abbreviations_test.sdf#13",
         # An 11C whose mass number meets a 10C's label up on its left: set level with its C.
         "mol/indigo_all_features_mol.mol",
         # An unbonded D a bond up-left of a 15N: the 15 touches it at every height, and is set
         # smaller.
         "mol/indigo_ind-295-biggy1v2000.mol"]


def file_drawings():
    """Each listed file, or the record of an SD file after its "#"."""
    for name in FILES:
        path, _, record = name.partition("#")
        path = SHARED_DATA / path
        if not path.exists():
            continue
        if record:
            doc = next(r.document for r in dravone.read_records(str(path)) if r.index == int(record))
        else:
            doc = audit_pictures._dravone.read(str(path))
        yield name, doc, lambda: True


def test_sample_draws_without_collisions():
    items = audit_pictures.read_list(SAMPLE)
    assert len(items) >= 25
    result = audit_pictures.audit(audit_pictures.smiles_drawings(items))
    assert result["drawings"] == 3 * len(items)
    assert dict(result["faults"]) == {}
    # RDKit lays morphine's bridge across its nitrogen and the pyridines of an octahedral nickel
    # complex over each other, and CoordGen's layouts of them are crowded too: faults of the
    # layout, named as such. RDKit also sets a nitro's N on an ethylenediamine N of a cobalt
    # complex, and lays actinomycin's two macrocycles over each other: CoordGen's layouts of
    # those, taken instead, have no fault.
    assert sorted(name.split()[0] for name in result["layout"]) == ["morphine", "nickel-thiocyanate-pyridine"]


@pytest.mark.skipif(not SHARED_DATA.is_dir(), reason="the shared real files are not beside the repository")
def test_real_files_draw_without_collisions():
    result = audit_pictures.audit(file_drawings())
    assert result["drawings"] == 3 * len(FILES)
    assert dict(result["faults"]) == {}


@pytest.mark.parametrize("kind, geometry", [
    ("label over bond", {"frame": [-50, -50, 100, 100],
                         "labels": [{"atom": 0, "boxes": [[-3, -3, 6, 6]]}],
                         "bonds": [{"bond": 0, "atoms": (1, 2), "strokes": [(-10, 0, 10, 0, 0.3)]}],
                         "marks": []}),
    ("label over label", {"frame": [-50, -50, 100, 100],
                          "labels": [{"atom": 0, "boxes": [[-3, -3, 6, 6]]},
                                     {"atom": 1, "boxes": [[2, -3, 6, 6]]}],
                          "bonds": [], "marks": []}),
    ("annotation over ink", {"frame": [-50, -50, 100, 100], "labels": [],
                             "bonds": [{"bond": 0, "atoms": (0, 1), "strokes": [(0, 0, 14.4, 0, 0.3)]}],
                             "marks": [{"atom": 0, "kind": "charge", "box": [5, -1, 2, 2]}]}),
    ("ink outside frame", {"frame": [0, 0, 10, 10], "labels": [], "bonds": [],
                           "marks": [{"atom": 0, "kind": "radical", "box": [9, 4, 2, 2]}]}),
])
def test_each_kind_is_found(kind, geometry):
    # The checks see what they are meant to: one small case per kind, and none when apart.
    assert [f[0] for f in audit_pictures.collisions(geometry, [(0, 0), (14.4, 0)])] == [kind]


def test_labels_under_dark_shapes_are_found():
    # A label under a dark filled shape (a resin bead) is hidden; one beside it is not.
    geometry = {"frame": [-50, -50, 100, 100], "labels": [{"atom": 0, "boxes": [[-3, -3, 6, 6]]}],
                "bonds": [], "marks": []}
    assert [f[0] for f in audit_pictures.collisions(geometry, [(0, 0)], [(2, -2, 10, 4)])] == ["label over shape"]
    assert audit_pictures.collisions(geometry, [(0, 0)], [(4, -2, 10, 4)]) == []
    doc = dravone.from_smiles("CCO")
    assert audit_pictures.solid_shapes(doc) == []


def test_atoms_too_close_are_found():
    found = audit_pictures.collisions({"frame": [0, 0, 1, 1], "labels": [], "bonds": [], "marks": []},
                                      [(0, 0), (14.4, 0), (14.4, 2.0)])
    assert found == [("atoms too close", "atoms 1 and 2", ({1}, {2}))]


FAR = [(100, 100), (114.4, 100)]  # two bonded atoms far from the rest
HEXAGON = [(14.4 * math.cos(k * math.pi / 3), 14.4 * math.sin(k * math.pi / 3)) for k in range(6)]
HEXAGON_BONDS = [(k, (k + 1) % 6) for k in range(6)]


@pytest.mark.parametrize("case, points, bonds, sides, caused", [
    ("atom lying on a bond not its own", [(0, 0), (14.4, 0), (7.2, 1)] + FAR, [(0, 1), (3, 4)],
     ({2}, {0, 1}), True),
    ("label on a bond that crosses one of its own", [(0, 0), (14.4, 0), (7.2, -7), (7.2, 7)] + FAR,
     [(0, 1), (2, 3), (4, 5)], ({2}, {0, 1}), True),
    ("atom inside a ring it is not part of", HEXAGON + [(0, 3), (0, -3)], HEXAGON_BONDS + [(6, 7)],
     ({6}, {0, 1}), True),
    ("two atoms on top of each other", [(0, 0), (2, 0)] + FAR, [(2, 3)], ({0}, {1}), True),
    ("collision away from the structure's crossing", [(0, 0), (14.4, 0), (7.2, -7), (7.2, 7)] + FAR,
     [(0, 1), (2, 3), (4, 5)], ({4}, {5}), False),
    ("neighbours of a crossing, not on it", [(0, 0), (14.4, 0), (7.2, -7), (7.2, 7), (-14.4, 0)],
     [(0, 1), (2, 3), (0, 4)], ({4}, {2, 3}), False),
    ("ink outside the frame", [(0, 0), (2, 0)], [], None, False),
])
def test_only_collisions_the_coordinates_cause_are_layout_faults(case, points, bonds, sides, caused):
    # A crowded corner of a structure does not excuse collisions elsewhere in its drawing.
    faults = audit_pictures.layout_faults(points, bonds, 14.4)
    assert audit_pictures.caused_by_layout(sides, faults) == caused, case
