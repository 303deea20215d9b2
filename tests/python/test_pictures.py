"""Pictures of a drawing: SVG text, PNG bytes and SVG, PNG or PDF files, checked with the tools
that other programs use to open them (an XML parser, rsvg-convert, pdfinfo)."""
import base64
import json
import math
import re
import struct
import xml.etree.ElementTree as ET
import zlib

import pytest

import _dravone


SVG_NS = "{http://www.w3.org/2000/svg}"


def png_chunks(data):
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos = 8
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos : pos + 8])
        yield kind, data[pos + 8 : pos + 8 + length]
        pos += 12 + length


def png_info(data):
    """Width, height, dots per metre and the text entries of a PNG."""
    info = {"texts": {}}
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            info["size"] = struct.unpack(">II", body[:8])
        elif kind == b"pHYs":
            info["dpm"] = struct.unpack(">IIB", body)
        elif kind == b"tEXt":
            key, text = body.split(b"\0", 1)
            info["texts"][key.decode()] = text.decode("latin-1")
        elif kind == b"zTXt":
            key, rest = body.split(b"\0", 1)
            info["texts"][key.decode()] = zlib.decompress(rest[1:]).decode("latin-1")
        elif kind == b"iTXt":
            key, rest = body.split(b"\0", 1)
            compressed, _method = rest[0], rest[1]
            _lang, _translated, text = rest[2:].split(b"\0", 2)
            info["texts"][key.decode()] = (zlib.decompress(text) if compressed else text).decode()
    return info


def svg_document(svg):
    match = re.search(r'<metadata id="dravone">([A-Za-z0-9+/=]*)</metadata>', svg)
    assert match, "no embedded document"
    return json.loads(base64.b64decode(match.group(1)))


def view_box(svg):
    root = ET.fromstring(svg)
    return [float(v) for v in root.get("viewBox").split()]


@pytest.mark.parametrize("dpi", [0, -72, math.nan, math.inf, -math.inf])
def test_png_refuses_a_resolution_that_is_not_positive_and_finite(dpi):
    with pytest.raises(ValueError, match="^dpi must be a positive number$"):
        _dravone.Document().to_png(dpi)


def test_empty_drawing_gives_zero_size_svg_and_one_pixel_png():
    doc = _dravone.Document()
    root = ET.fromstring(doc.to_svg())
    assert (root.get("width"), root.get("height")) == ("0mm", "0mm")
    info = png_info(doc.to_png())
    assert info["size"] == (1, 1)
    assert "dravone" in info["texts"]


def test_export_of_an_empty_drawing_is_refused_and_leaves_the_file(tmp_path):
    path = tmp_path / "keep.svg"
    path.write_text("precious")
    with pytest.raises(ValueError, match="^cannot export "):
        _dravone.Document().export(str(path))
    assert path.read_text() == "precious"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["keep.svg"]