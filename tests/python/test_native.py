"""Native JSON text, drawing styles, and the atoms and bonds of documents read from JSON."""
import gc
import json
from pathlib import Path

import pytest

import _dravone

RICH = (Path(__file__).resolve().parents[1] / "data" / "native" / "rich.drav").read_text(encoding="utf-8")


def native(**members):
    return json.dumps({"format": "dravone", "version": 1, **members})


def walk_objects(value):
    if isinstance(value, dict):
        yield value
        for item in value.values():
            yield from walk_objects(item)
    elif isinstance(value, list):
        for item in value:
            yield from walk_objects(item)


# ---- style ----------------------------------------------------------------------------------

def test_style_defaults_and_setting():
    doc = _dravone.Document()
    assert doc.style == "ACS 1996"
    doc.style = "KWT"
    assert doc.style == "KWT"
    assert json.loads(doc.to_json())["style"] == "KWT"
    doc.style = "RSC"
    assert json.loads(doc.to_json())["style"] == "RSC"
    doc.style = "ACS 1996"
    assert doc.style == "ACS 1996"
    assert "style" not in json.loads(doc.to_json())


@pytest.mark.parametrize(
    "name",
    ["kwt", "acs 1996", "ACS", "", "RSC ", " KWT", "ACS 1996\x00", "K\u0057T\u200b", "\ud800", "Arial"],
)
def test_unknown_style_is_refused_and_document_kept(name):
    doc = _dravone.from_json(native(style="RSC", atoms=[{"z": 8}]))
    before = doc.to_json()
    with pytest.raises(ValueError) as error:
        doc.style = name
    assert str(error.value) == "unknown drawing style: " + name
    assert doc.style == "RSC"
    assert doc.to_json() == before


@pytest.mark.parametrize("value", [b"KWT", 1, None, ["KWT"]])
def test_style_of_another_type_is_a_type_error(value):
    doc = _dravone.Document()
    with pytest.raises(TypeError):
        doc.style = value
    assert doc.style == "ACS 1996"


def test_stored_unknown_style_reads_as_default_and_is_kept():
    doc = _dravone.from_json(native(style="Nature"))
    assert doc.style == "ACS 1996"
    assert json.loads(doc.to_json())["style"] == "Nature"


def test_style_docstring():
    assert _dravone.Document.style.__doc__ == "Drawing style: 'ACS 1996' (default), 'KWT' or 'RSC'"


def test_drawing_styles():
    styles = _dravone.drawing_styles()
    assert styles == ["ACS 1996", "KWT", "RSC"]
    styles.append("mine")
    assert _dravone.drawing_styles() == ["ACS 1996", "KWT", "RSC"]
    for name in _dravone.drawing_styles():
        doc = _dravone.Document()
        doc.style = name
        assert doc.style == name


# ---- to_json and from_json ------------------------------------------------------------------

def test_empty_document_json():
    assert _dravone.Document().to_json() == (
        '{\n    "atoms": [\n    ],\n    "bonds": [\n    ],\n    "format": "dravone",\n    "version": 1\n}\n'
    )


def test_round_trip_keeps_the_text():
    doc = _dravone.from_json(RICH)
    assert doc.to_json() == RICH
    assert _dravone.from_json(doc.to_json()).to_json() == RICH


def test_written_json_is_sorted_and_complete():
    """Python's own JSON reader sees every value and keys in sorted order in every object."""
    data = json.loads(_dravone.from_json(RICH).to_json())
    for obj in walk_objects(data):
        assert list(obj) == sorted(obj)
    assert data["atoms"][1] == {
        "charge": -1, "color": "#0080ff", "label": "OMe", "lonePairs": 2, "map": 3,
        "partial": -1, "radicals": 1, "x": 14.4, "y": 0, "z": 8,
    }
    assert data["page"] == {"name": "A4", "x": -10, "y": 2.5}
    assert data["aromaticCircleOverrides"] == [[0, 1, 2], [0, 2, 3]]


@pytest.mark.parametrize(
    "text",
    [
        pytest.param("", id="empty"),
        pytest.param("[]", id="JSON array"),
        pytest.param("{}", id="object without format"),
        pytest.param('{"version": 1}', id="no format"),
        pytest.param('{"format": "dravone"}', id="no version"),
        pytest.param('{"format": "dravone", "version": 2}', id="version 2"),
        pytest.param('{"format": "dravone", "version": "1"}', id="version string"),
        pytest.param('{"format": "DRAVONE", "version": 1}', id="format case"),
        pytest.param(RICH[:-3], id="truncated"),
        pytest.param("not json at all", id="not JSON"),
        pytest.param("[" * 100000 + "]" * 100000, id="deeply nested"),
        pytest.param(native(atoms=[{}]).replace("{}", '{"x": 1e99999}'), id="number beyond double"),
        pytest.param(native(atoms=[{}, {}], bonds=[{"a": 0, "b": 0}]), id="bond to itself"),
        pytest.param(native(atoms=[{}, {}], bonds=[{"a": 0, "b": 2}]), id="bond to atom n"),
        pytest.param(native(arrows=[{"kind": "curly"}]), id="unknown arrow kind"),
        pytest.param(native(texts=[{"scale": 0}]), id="text scale 0"),
        pytest.param(native(atoms=[{}, {}], fills=[{"atoms": [0, 1], "color": "red"}]), id="fill of two atoms"),
        pytest.param(native(atoms=[{}] * 5, aromaticCircleOverrides=[[3, 3, 4]]), id="override repeat"),
        pytest.param(native(atoms=[{"label": "x"}])[:-1] + "\ud800", id="lone surrogate in the text"),
    ],
)
def test_from_json_refusals(text):
    with pytest.raises(ValueError) as error:
        _dravone.from_json(text)
    assert str(error.value) == "not a .drav document"


@pytest.mark.parametrize("argument", [b'{"format": "dravone", "version": 1}', 1, None])
def test_from_json_takes_only_str(argument):
    with pytest.raises(TypeError):
        _dravone.from_json(argument)


def test_from_json_argument_is_named_text():
    assert _dravone.from_json(text=native()).to_json() == _dravone.from_json(native()).to_json()
    with pytest.raises(TypeError):
        _dravone.from_json(arg0=native())


def test_from_json_corrects_values():
    doc = _dravone.from_json(
        native(atoms=[{"lonePairs": 9, "radicals": -3, "partial": 5, "map": -2}, {"z": 7}],
               bonds=[{"a": 0, "b": 1, "order": 7, "stereo": "Wedge"}], carbonLabels="All")
    )
    assert json.loads(doc.to_json()) == {
        "format": "dravone", "version": 1,
        "atoms": [{"x": 0, "y": 0, "z": 6, "lonePairs": 4, "partial": 1}, {"x": 0, "y": 0, "z": 7}],
        "bonds": [{"a": 0, "b": 1, "order": 3}],
    }


def test_python_built_documents_round_trip():
    """Documents written by Python's JSON writer, compact and in any key order, read exactly."""
    data = {
        "version": 1, "format": "dravone",
        "atoms": [{"z": 8, "x": 1.5, "y": -2.25, "label": "OMe", "charge": -1, "color": "#123456"},
                  {"x": 1e-7, "y": 123456.789, "z": 0, "label": "\u03b4+ \"q\" \\ \n\t\u00e9\U0001f600"},
                  {"x": 0.1, "y": 0.2, "z": 6, "map": 12, "radicals": 2}],
        "bonds": [{"b": 0, "a": 1, "order": 2, "position": "right", "color": "#00ff00"},
                  {"a": 2, "b": 0, "order": 1, "stereo": "wavy"}],
        "arrows": [{"x1": 1, "y1": 2, "x2": 3, "y2": 4, "kind": "ellipse", "bend": 0.5, "dashed": True}],
        "texts": [{"x": 5, "y": 6, "text": "line 1\nline 2", "scale": 1.25}],
        "fills": [{"atoms": [0, 1, 2, 0], "color": "#ff00ff"}],
        "brackets": [{"atoms": [2], "round": True, "label": "n"}],
        "style": "RSC", "carbonLabels": "all", "hideImplicitH": True, "showStereo": True,
        "showAtomNumbers": True, "aromaticCircles": True,
        "page": {"name": "ACS single column", "x": -3, "y": 4.5},
        "aromaticCircleOverrides": [[0, 1, 2]],
    }
    doc = _dravone.from_json(json.dumps(data, separators=(",", ":"), ensure_ascii=False))
    assert json.loads(doc.to_json()) == data
    assert _dravone.from_json(json.dumps(data)).to_json() == doc.to_json()
    assert doc.style == "RSC"
    assert doc.atoms[1].symbol == data["atoms"][1]["label"]


# ---- atoms and bonds of documents read from JSON ---------------------------------------------

@pytest.mark.parametrize(
    "atom, symbol",
    [
        ({"z": 0}, "*"),
        ({"z": 8}, "O"),
        ({"z": 6}, "C"),
        ({}, "C"),
        ({"z": 17}, "Cl"),
        ({"z": 8, "label": "OMe"}, "OMe"),
        ({"z": 0, "label": "R1"}, "R1"),
        ({"z": 6, "label": "\u00e9\U0001f600"}, "\u00e9\U0001f600"),
    ],
)
def test_atom_symbol_and_repr(atom, symbol):
    held = _dravone.from_json(native(atoms=[atom])).atoms[0]
    assert held.symbol == symbol
    assert repr(held) == "<Atom " + symbol + ">"


def test_atom_and_bond_fields():
    doc = _dravone.from_json(native(atoms=[{"x": 1.5, "y": -3, "charge": -2}, {"z": 8}],
                                    bonds=[{"a": 1, "b": 0, "order": 2}]))
    atom = doc.atoms[0]
    assert (atom.x, atom.y, atom.charge) == (1.5, -3.0, -2)
    bond = doc.bonds[0]
    assert (bond.a, bond.b, bond.order) == (1, 0, 2)
    assert repr(bond) == "<Bond 1-0 order 2>"


def test_atoms_are_snapshots():
    doc = _dravone.from_json(RICH)
    atoms, bonds = doc.atoms, doc.bonds
    assert doc.atoms is not atoms
    atoms.clear()
    assert len(doc.atoms) == 4
    held_atom, held_bond = doc.atoms[1], doc.bonds[3]
    doc.style = "RSC"
    del doc
    gc.collect()
    assert (held_atom.symbol, held_atom.x, held_atom.charge) == ("OMe", 14.4, -1)
    assert (held_bond.a, held_bond.b, held_bond.order) == (0, 3, 1)


def test_held_atom_survives_growth_of_its_document():
    """Adding atoms reallocates the document's storage; held elements are copies and stay put."""
    doc = _dravone.from_json(native(atoms=[{"z": 8, "x": 1, "y": 2, "charge": -1}]))
    held = doc.atoms[0]
    listed = doc.atoms
    for i in range(200):
        doc.add_atom("C", float(i), 0.0)
    doc.add_bond(0, 1)
    assert (held.symbol, held.x, held.y, held.charge) == ("O", 1.0, 2.0, -1)
    assert repr(held) == "<Atom O>"
    assert len(listed) == 1 and len(doc.atoms) == 201
    # The grown document goes through the native text unchanged.
    assert _dravone.from_json(doc.to_json()).to_json() == doc.to_json()
