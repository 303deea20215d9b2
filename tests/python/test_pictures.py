"""Pictures of a drawing: SVG text, PNG bytes and SVG, PNG or PDF files, checked with the tools
that other programs use to open them (an XML parser, rsvg-convert, pdfinfo)."""
import base64
import io
import json
import math
import re
import shutil
import struct
import subprocess
import xml.etree.ElementTree as ET
import zlib

import pytest

import _dravone

needs_rsvg = pytest.mark.skipif(shutil.which("rsvg-convert") is None, reason="rsvg-convert not installed")
needs_pdfinfo = pytest.mark.skipif(shutil.which("pdfinfo") is None, reason="pdfinfo not installed")

SVG_NS = "{http://www.w3.org/2000/svg}"


@pytest.fixture
def drawing():
    """A methyl salicylate drawn atom by atom: a ring, an abbreviation label and a hydroxyl."""
    doc = _dravone.Document()
    ring = [doc.add_atom("C", 14.4 * math.cos(math.pi / 3 * i), 14.4 * math.sin(math.pi / 3 * i)) for i in range(6)]
    for i in range(6):
        doc.add_bond(ring[i], ring[(i + 1) % 6], 2 if i % 2 == 0 else 1)
    doc.add_bond(ring[0], doc.add_atom("CO2Me", 28.8, 0))
    doc.add_bond(ring[1], doc.add_atom("O", 14.4, 24.94))
    return doc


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
    return json.loads(zlib.decompress(base64.b64decode(match.group(1))))


def view_box(svg):
    root = ET.fromstring(svg)
    return [float(v) for v in root.get("viewBox").split()]


def test_svg_is_xml_with_title_one_document_and_positive_size(drawing):
    svg = drawing.to_svg()
    root = ET.fromstring(svg)
    assert root.tag == SVG_NS + "svg"
    assert root.find(SVG_NS + "title").text == "Dravone"
    assert len(root.findall(SVG_NS + "metadata")) == 1
    assert svg.index('\n<metadata id="dravone">') == svg.index(">", svg.index("<svg")) + 1
    x, y, w, h = view_box(svg)
    assert (x, y) == (0, 0) and w > 50 and h > 30
    assert svg_document(svg) == json.loads(drawing.to_json())


def test_repr_svg_is_to_svg_on_white(drawing):
    assert drawing._repr_svg_() == drawing.to_svg(background="white")


@needs_rsvg
def test_svg_renders_in_rsvg(drawing, tmp_path):
    source = tmp_path / "a.svg"
    source.write_text(drawing.to_svg())
    out = tmp_path / "a.png"
    subprocess.run(["rsvg-convert", "-o", str(out), str(source)], check=True, capture_output=True, timeout=60)
    width, height = png_info(out.read_bytes())["size"]
    _, _, w, h = view_box(drawing.to_svg())
    assert abs(width - w * 96 / 72) <= 2 or abs(width - w) <= 2
    assert height > 0



def _dashed(smiles, styles):
    """The drawing of the SMILES with some of its bonds given line styles, bond index: style."""
    data = json.loads(_dravone.from_smiles(smiles).to_json())
    for index, stereo in styles.items():
        data["bonds"][index]["stereo"] = stereo
    return _dravone.from_json(json.dumps(data))


@needs_rsvg
@pytest.mark.parametrize("make, size", [
    (lambda: _dravone.from_smiles("CC(=O)Oc1ccccc1C(=O)O"), 300),
    (lambda: _dravone.from_smiles("C[N+](C)(C)CC(=O)[O-]"), 300),
    (lambda: _dravone.from_smiles("C[C@H](N)C(=O)O.[Na+].[Cl-]"), 300),
    (lambda: _dravone.from_smiles("FC(F)(F)c1ccc(S(=O)(=O)N)cc1"), 300),
    # Dashed, partial and interaction bonds, and a double bond's dashed second line: the SVG
    # keeps the pen's dash pattern (drawn solid, a fifth of their ink lay apart).
    (lambda: _dashed("CC(C)CC=CCC[N+](C)(C)C", {0: "dashed", 2: "partial", 3: "interaction", 4: "dashed"}), 600),
], ids=["aspirin", "betaine", "alanine salt", "sulfonamide", "dashed bonds"])
def test_svg_drawn_by_rsvg_is_the_png(make, size):
    """The SVG text, drawn by another program, shows what the PNG shows: every outline, repeated
    label and stroke lands where the painter put it, drawn with the pen's dashes."""
    from PIL import Image, ImageChops

    for style in _dravone.drawing_styles():
        doc = make()
        options = dict(width=size, height=size, background="white", style=style, legend="x 1")
        svg = doc.to_svg(**options).encode()
        theirs = Image.open(io.BytesIO(subprocess.run(["rsvg-convert"], input=svg, capture_output=True,
                                                      check=True, timeout=60).stdout)).convert("L")
        ours = Image.open(io.BytesIO(doc.to_png(**options))).convert("L")
        assert theirs.size == ours.size == (size, size)
        ink = sum(ours.point(lambda v: 1 if v < 128 else 0).histogram()[1:])
        apart = sum(ImageChops.difference(theirs, ours).histogram()[64:])
        assert ink > 500 and apart < 0.04 * ink, (style, apart, ink)


def test_png_size_resolution_and_document(drawing):
    _, _, w, h = view_box(drawing.to_svg())
    for dpi, dpm in [(300, 11811), (72, 2834), (150.5, 5925)]:
        info = png_info(drawing.to_png(dpi))
        assert info["size"] == (round(w * dpi / 72), round(h * dpi / 72)), dpi
        assert info["dpm"] == (dpm, dpm, 1), dpi
    info = png_info(drawing.to_png())
    assert info["size"] == (round(w * 300 / 72), round(h * 300 / 72))
    assert json.loads(zlib.decompress(base64.b64decode(info["texts"]["dravone"]))) == json.loads(drawing.to_json())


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


@pytest.mark.parametrize("suffix, magic", [(".svg", b"<?xml"), (".SVG", b"<?xml"), (".png", b"\x89PNG"), (".pdf", b"%PDF")])
def test_export_writes_by_suffix(drawing, tmp_path, suffix, magic):
    path = tmp_path / ("drawing" + suffix)
    assert drawing.export(str(path)) is None
    assert path.read_bytes().startswith(magic)


def test_exported_png_is_to_png(drawing, tmp_path):
    path = tmp_path / "a.png"
    drawing.export(str(path))
    assert path.read_bytes() == drawing.to_png()


@needs_pdfinfo
def test_pdf_has_one_page_of_the_printed_size(drawing, tmp_path):
    path = tmp_path / "a.pdf"
    drawing.export(str(path))
    out = subprocess.run(["pdfinfo", str(path)], check=True, capture_output=True, text=True, timeout=60).stdout
    assert re.search(r"^Pages:\s+1$", out, re.M)
    assert re.search(r"^Creator:\s+Dravone$", out, re.M)
    width, height = map(float, re.search(r"Page size:\s+([\d.]+) x ([\d.]+) pts", out).groups())
    _, _, w, h = view_box(drawing.to_svg())
    assert width == pytest.approx(w, abs=1) and height == pytest.approx(h, abs=1)


@pytest.mark.parametrize(
    "name, error",
    [("drawing.txt", ValueError), ("drawing.svgz", ValueError), ("drawing", ValueError),
     ("missing/drawing.svg", FileNotFoundError)],
)
def test_export_refusals(drawing, tmp_path, name, error):
    path = str(tmp_path / name)
    with pytest.raises(error) as caught:
        drawing.export(path)
    if error is ValueError:
        assert str(caught.value).startswith("cannot export " + path + ": the name must end in")
    else:
        assert caught.value.filename == path
    assert not (tmp_path / name).exists()


def test_export_of_an_empty_drawing_is_refused_and_leaves_the_file(tmp_path):
    path = tmp_path / "keep.svg"
    path.write_text("precious")
    with pytest.raises(ValueError, match="^cannot export "):
        _dravone.Document().export(str(path))
    assert path.read_text() == "precious"
    assert sorted(p.name for p in tmp_path.iterdir()) == ["keep.svg"]


def test_export_replaces_an_existing_file(drawing, tmp_path):
    path = tmp_path / "a.svg"
    path.write_text("old")
    drawing.export(str(path))
    assert path.read_text() == drawing.to_svg()
