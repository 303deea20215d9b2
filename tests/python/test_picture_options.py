"""Picture options (pixel size, margin, background, highlights, legend, style, embed) and grids,
judged with Pillow, rsvg-convert and pdfinfo."""
import io
import re
import shutil
import subprocess

import pytest
from PIL import Image

import dravone

needs_rsvg = pytest.mark.skipif(shutil.which("rsvg-convert") is None, reason="rsvg-convert not installed")
needs_pdfinfo = pytest.mark.skipif(shutil.which("pdfinfo") is None, reason="pdfinfo not installed")

ASPIRIN = "CC(=O)Oc1ccccc1C(=O)O"
HIGHLIGHT = (255, 0, 0)


def image(png):
    return Image.open(io.BytesIO(png)).convert("RGBA")


def rsvg_size(svg, tmp_path):
    path = tmp_path / "picture.svg"
    path.write_text(svg)
    png = subprocess.run(["rsvg-convert", str(path)], check=True, capture_output=True).stdout
    return Image.open(io.BytesIO(png)).size


@pytest.fixture(scope="module")
def aspirin():
    return dravone.from_smiles(ASPIRIN)


@pytest.mark.parametrize(
    "size, expected",
    [
        ({"width": 300, "height": 300}, (300, 300)),
        ({"width": 120, "height": 480}, (120, 480)),
        ({"width": 640, "height": 90}, (640, 90)),
    ],
)
def test_png_has_exactly_the_pixels_asked_for_with_the_drawing_centred(aspirin, size, expected):
    picture = image(aspirin.to_png(**size, background="white"))
    assert picture.size == expected
    ink = picture.convert("L").point(lambda v: 255 if v < 128 else 0).getbbox()
    left, top, right, bottom = ink
    width, height = expected
    # Centred: the space left and right (or above and below) differs by a few pixels at most.
    assert abs(left - (width - right)) <= 0.05 * width + 4 or abs(top - (height - bottom)) <= 0.05 * height + 4
    # Fitted: the drawing spans most of the width or the height (its frame keeps room for labels).
    assert (right - left) > 0.65 * width or (bottom - top) > 0.65 * height


def test_one_side_follows_the_aspect_ratio(aspirin):
    natural = image(aspirin.to_png(dpi=96)).size
    width, height = image(aspirin.to_png(width=500)).size
    assert width == 500 and abs(height - round(500 * natural[1] / natural[0])) <= 2
    width, height = image(aspirin.to_png(height=200)).size
    assert height == 200 and abs(width - round(200 * natural[0] / natural[1])) <= 2


@needs_rsvg
def test_svg_and_pdf_sizes_in_pixels(aspirin, tmp_path):
    assert rsvg_size(aspirin.to_svg(width=300, height=200), tmp_path) == (300, 200)


@needs_pdfinfo
def test_pdf_page_is_the_pixel_size_at_96_dpi(aspirin, tmp_path):
    path = tmp_path / "a.pdf"
    path.write_bytes(aspirin.to_pdf(width=400, height=200))
    info = subprocess.run(["pdfinfo", str(path)], check=True, capture_output=True, text=True).stdout
    width, height = map(float, re.search(r"Page size:\s+([\d.]+) x ([\d.]+)", info).groups())
    assert (round(width), round(height)) == (300, 150)


def test_defaults_are_unchanged(aspirin):
    assert aspirin.to_svg() == aspirin.to_svg(width=None, height=None, background=None, embed=True)
    assert image(aspirin.to_png()).getpixel((0, 0))[3] == 0  # transparent


@pytest.mark.parametrize("colour", ["white", "#ffffff", (1.0, 1.0, 1.0), (255, 255, 255)])
def test_background_colour_forms(aspirin, colour):
    assert image(aspirin.to_png(width=100, height=100, background=colour)).getpixel((0, 0)) == (255, 255, 255, 255)


@pytest.mark.parametrize("bad", ["nocolour", (1, 2), (300, 0, 0), (1.5, 0.0, 0.0)])
def test_bad_colours_are_refused(aspirin, bad):
    with pytest.raises(ValueError):
        aspirin.to_png(background=bad)


def test_margin_adds_room(aspirin):
    plain = image(aspirin.to_png(dpi=72)).size
    wide = image(aspirin.to_png(dpi=72, margin=20)).size
    assert (wide[0] - plain[0], wide[1] - plain[1]) == pytest.approx((40, 40), abs=2)


def count_colour(picture, colour):
    return sum(1 for pixel in picture.getdata() if pixel[:3] == colour and pixel[3] == 255)


def test_highlighted_substructure_is_coloured_where_it_matches(aspirin):
    from rdkit import Chem

    mol = aspirin.to_rdkit()
    pattern = Chem.MolFromSmarts("C(=O)O")
    atoms = list(mol.GetSubstructMatches(pattern)[0])
    bonds = [mol.GetBondBetweenAtoms(a, b).GetIdx() for a in atoms for b in atoms if a < b and mol.GetBondBetweenAtoms(a, b)]
    plain = image(aspirin.to_png(width=300, height=300))
    marked = image(aspirin.to_png(width=300, height=300, highlight_atoms={i: HIGHLIGHT for i in atoms},
                                  highlight_bonds={i: HIGHLIGHT for i in bonds}))
    assert count_colour(plain, HIGHLIGHT) == 0
    assert count_colour(marked, HIGHLIGHT) > 500
    # The red covers the carboxyl group, a small part of the drawing, not the whole of it.
    red = Image.new("L", marked.size)
    red.putdata([255 if pixel[:3] == HIGHLIGHT else 0 for pixel in marked.getdata()])
    left, top, right, bottom = red.getbbox()
    assert (right - left) * (bottom - top) < 0.3 * 300 * 300
    # Indices alone take the default colour.
    assert image(aspirin.to_png(width=300, height=300, highlight_atoms=atoms)).tobytes() != plain.tobytes()


def test_highlighted_atoms_alone_highlight_the_bonds_between_them(aspirin):
    ring = [4, 5, 6, 7, 8, 9]  # the benzene ring of aspirin from SMILES, in atom order
    assert len([b for b in aspirin.bonds if b.a in ring and b.b in ring]) == 6
    atoms_only = image(aspirin.to_png(width=300, height=300, highlight_atoms={i: HIGHLIGHT for i in ring},
                                      highlight_bonds=[]))
    with_bonds = image(aspirin.to_png(width=300, height=300, highlight_atoms={i: HIGHLIGHT for i in ring}))
    chosen = image(aspirin.to_png(width=300, height=300, highlight_atoms={i: HIGHLIGHT for i in ring},
                                  highlight_bonds={b: HIGHLIGHT for b, bond in enumerate(aspirin.bonds)
                                                   if bond.a in ring and bond.b in ring}))
    assert with_bonds.tobytes() == chosen.tobytes()
    assert count_colour(with_bonds, HIGHLIGHT) > 1.5 * count_colour(atoms_only, HIGHLIGHT)


def test_legend_is_written_under_the_drawing(aspirin):
    svg = aspirin.to_svg(width=300, height=300, legend="aspirin 42")
    assert "aspirin 42" in svg
    plain = image(aspirin.to_png(width=300, height=300, background="white"))
    captioned = image(aspirin.to_png(width=300, height=300, background="white", legend="aspirin 42"))
    ink = lambda picture: picture.convert("L").point(lambda v: 255 if v < 128 else 0).getbbox()
    assert ink(captioned)[3] > ink(plain)[3] - 1 and ink(captioned)[3] > 270


def test_style_option_draws_as_the_style_property(aspirin):
    styled = dravone.from_smiles(ASPIRIN)
    styled.style = "RSC"
    assert aspirin.to_svg(style="RSC") == styled.to_svg()
    assert aspirin.style == "ACS 1996"
    with pytest.raises(ValueError):
        aspirin.to_svg(style="Comic")


def test_embed_false_leaves_the_document_out(aspirin, tmp_path):
    for suffix in ("svg", "png"):
        with_doc, without = tmp_path / f"with.{suffix}", tmp_path / f"without.{suffix}"
        aspirin.export(with_doc)
        aspirin.export(without, embed=False)
        assert dravone.read(with_doc).to_smiles() == aspirin.to_smiles()
        with pytest.raises(ValueError):
            dravone.read(without)


@pytest.mark.parametrize("bad", [{"width": 0}, {"height": -5}, {"width": 10**6}, {"margin": -1.0}])
def test_bad_sizes_are_refused(aspirin, bad):
    with pytest.raises(ValueError):
        aspirin.to_png(**bad)


@pytest.mark.parametrize("bad", [{"colour": "red"}, {"width": 300.5}, {"legend": 5}, {"highlight_atoms": 5},
                                 {"highlight_atoms": ["a"]}, {"background": 7}])
def test_unknown_options_and_wrong_types_are_type_errors(aspirin, bad):
    with pytest.raises(TypeError) as caught:
        aspirin.to_svg(**bad)
    assert next(iter(bad)) in str(caught.value) or "iterable" in str(caught.value)


SMILES_12 = ["C", "CC", "CCO", "c1ccccc1", ASPIRIN, "CN1C=NC2=C1C(=O)N(C(=O)N2C)C", "C1CCCCC1",
             "O=C=O", "CC(C)CC1=CC=C(C=C1)C(C)C(=O)O", "N#N", "C[C@H](N)C(=O)O", "OC1=CC=CC=C1"]


def test_four_by_three_grid_with_legends():
    docs = [dravone.from_smiles(s) for s in SMILES_12]
    legends = [f"m{i:02d}" for i in range(12)]
    png = dravone.draw_grid(docs, legends=legends, columns=4, tile=(200, 150), format="png")
    picture = image(png)
    assert picture.size == (800, 450)
    # Every tile holds ink: each drawing is fitted into its own tile.
    for row in range(3):
        for column in range(4):
            tile = picture.crop((column * 200, row * 150, (column + 1) * 200, (row + 1) * 150))
            assert tile.convert("L").point(lambda v: 255 if v < 128 else 0).getbbox() is not None
    svg = dravone.draw_grid(docs, legends=legends, columns=4, tile=(200, 150))
    assert isinstance(svg, str) and all(legend in svg for legend in legends)
    assert dravone.draw_grid(docs, columns=4, format="pdf")[:5] == b"%PDF-"


@needs_rsvg
def test_grid_svg_size(tmp_path):
    docs = [dravone.from_smiles(s) for s in SMILES_12[:5]]
    assert rsvg_size(dravone.draw_grid(docs, columns=2, tile=(100, 80)), tmp_path) == (200, 240)


@pytest.mark.parametrize("bad", [{"columns": 0}, {"format": "gif"}, {"legends": ["one"]}, {"tile": (0, 10)}])
def test_bad_grids_are_refused(bad):
    with pytest.raises(ValueError):
        dravone.draw_grid([dravone.from_smiles("C"), dravone.from_smiles("N")], **bad)


def test_grid_of_records_with_a_failed_one_leaves_its_tile_empty():
    picture = image(dravone.draw_grid([dravone.from_smiles("CCO"), None], columns=2, tile=(100, 100), format="png"))
    empty = picture.crop((100, 0, 200, 100))
    assert all(pixel == (255, 255, 255, 255) for pixel in empty.getdata())
