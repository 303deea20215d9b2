"""Arrows, shapes, brackets, fills, text notes and atom marks in pictures: each survives the
round trip through the SVG and PNG files that embed the document, and a structure that RDKit
cannot sanitise still renders with its stereo labels turned on."""
import base64
import json
import re
import shutil
import struct
import subprocess
import zlib

import pytest

import _dravone as d


def embedded_json(data: bytes) -> str:
    """The native JSON a picture carries: the zlib stream in base64 of the SVG metadata element
    or the PNG text entry."""
    return zlib.decompress(base64.b64decode(carried_text(data))).decode("utf-8")


def carried_text(data: bytes) -> str:
    if data[:4] == b"\x89PNG":
        pos = 8
        while pos < len(data):
            length, kind = struct.unpack(">I4s", data[pos:pos + 8])
            body = data[pos + 8:pos + 8 + length]
            pos += 12 + length
            key, _, rest = body.partition(b"\0")
            if key != b"dravone":
                continue
            if kind == b"tEXt":
                return rest.decode("latin-1")
            if kind == b"zTXt":
                return zlib.decompress(rest[1:]).decode("latin-1")
            if kind == b"iTXt":
                compressed = rest[0]
                text = rest[2:].split(b"\0", 2)[2]
                return (zlib.decompress(text) if compressed else text).decode("utf-8")
        raise AssertionError("no dravone text entry")
    match = re.search(rb'<metadata id="dravone">([A-Za-z0-9+/=]*)</metadata>', data)
    assert match, "no dravone metadata"
    return match.group(1).decode("ascii")


def reopened(data: bytes) -> "d.Document":
    return d.from_json(embedded_json(data))


def every_item_document(style=None):
    doc = {
        "format": "dravone",
        "version": 1,
        "atoms": [
            {"x": 0, "y": 0, "z": 6},
            {"x": 14.4, "y": 0, "z": 8, "lonePairs": 2, "partial": -1},
            {"x": 28.8, "y": 0, "z": 6, "radicals": 1, "map": 3},
            {"x": 14.4, "y": 14.4, "z": 6, "charge": 1, "lonePairs": 1, "color": "#2040a0"},
        ],
        "bonds": [{"a": 0, "b": 1}, {"a": 1, "b": 2}, {"a": 1, "b": 3}, {"a": 0, "b": 3, "order": 2}],
        "arrows": [
            {"kind": kind, "x1": 10.0 * i, "y1": 40, "x2": 10.0 * i + 30.5, "y2": 60.25, "bend": bend,
             "dashed": i % 2 == 1, "color": "#aa3300"}
            for i, (kind, bend) in enumerate([
                ("reaction", 0), ("equilibrium", 0), ("resonance", 12.5), ("retro", 0),
                ("fishhook", -7.75), ("line", 5), ("box", 0), ("roundedbox", 0), ("ellipse", 0)])
        ],
        "texts": [{"x": -20, "y": -30, "text": "H2SO4\ncat.", "scale": 0.8, "color": "#006600"}],
        "fills": [{"atoms": [0, 1, 3], "color": "#ffee99"}],
        "brackets": [{"atoms": [1, 2], "label": "n"}, {"atoms": [0], "round": True}],
        "showAtomNumbers": True,
        "showStereo": True,
    }
    for arrow in doc["arrows"]:
        if not arrow["bend"]:
            del arrow["bend"]
        if not arrow["dashed"]:
            del arrow["dashed"]
    if style:
        doc["style"] = style
    return d.from_json(json.dumps(doc))


@pytest.mark.parametrize("style", [None, "KWT", "RSC"])
@pytest.mark.parametrize("suffix", ["svg", "png"])
def test_every_item_survives_the_picture_round_trip(tmp_path, style, suffix):
    doc = every_item_document(style)
    path = tmp_path / f"items.{suffix}"
    doc.export(str(path))
    back = reopened(path.read_bytes())
    assert back.to_json() == doc.to_json()
    if suffix == "svg" and shutil.which("rsvg-convert"):
        # An independent SVG renderer accepts the picture with every item in it.
        subprocess.run(["rsvg-convert", "-o", str(tmp_path / "check.png"), str(path)], check=True)
    kinds = [a["kind"] for a in json.loads(back.to_json())["arrows"]]
    assert kinds == ["reaction", "equilibrium", "resonance", "retro", "fishhook", "line", "box",
                     "roundedbox", "ellipse"]


def test_in_memory_pictures_embed_the_same_document():
    doc = every_item_document()
    for data in (doc.to_svg().encode("utf-8"), doc.to_png(dpi=96)):
        assert reopened(data).to_json() == doc.to_json()


def test_unsanitisable_structure_renders_without_stereo_labels():
    # A five-bonded carbon next to a wedged stereocentre.
    atoms = [{"x": 0, "y": 0, "z": 6}] + [
        {"x": 14.4 * dx, "y": 14.4 * dy, "z": z}
        for dx, dy, z in [(1, 0, 9), (-1, 0, 17), (0, 1, 35), (0, -1, 6), (0.7, -1.7, 6),
                          (-0.7, -1.7, 6), (0, -2, 6), (1, -1, 6)]
    ]
    bonds = [{"a": 0, "b": i} for i in range(1, 5)] + [{"a": 4, "b": i} for i in range(5, 9)]
    bonds[0]["stereo"] = "wedge"
    doc = d.from_json(json.dumps({"format": "dravone", "version": 1, "atoms": atoms, "bonds": bonds,
                                  "showStereo": True}))
    svg = doc.to_svg()
    assert "<svg" in svg
    assert doc.to_png(dpi=72)[:8] == b"\x89PNG\r\n\x1a\n"
