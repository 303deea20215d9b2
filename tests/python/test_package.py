"""The dravone package's conventions: RDKit molecules in and out, errors that say why, paths,
pickling, docstrings and signatures, quiet RDKit logging, Qt's platform fallback, pictures other
readers open, and drawing from several threads."""
import base64
import copy
import inspect
import io
import json
import operator
import os
import pickle
import shutil
import subprocess
import sys
import threading
from pathlib import Path

import pytest
from PIL import Image, PngImagePlugin
from rdkit import Chem
from rdkit.Chem import rdChemReactions  # noqa: F401 (Chem.rdChemReactions)

import _dravone
import dravone

from conftest import MODULE_DIR

STEREO_SMILES = [
    "C[C@H](N)C(=O)O",
    "C[C@@H](O)CC",
    "C/C=C/C",
    "C/C=C\\C(=O)O",
    "O[C@H]1CC[C@@H](C)CC1",
    "C[C@H]1O[C@@H](O)[C@H](O)[C@@H](O)[C@@H]1O",
]


@pytest.mark.parametrize("smiles", STEREO_SMILES)
def test_rdkit_mol_in_and_out_keeps_its_stereo(smiles):
    mol = Chem.MolFromSmiles(smiles)
    back = dravone.from_rdkit(mol).to_rdkit()
    assert Chem.MolToSmiles(back) == Chem.MolToSmiles(mol)


def test_from_rdkit_keeps_conformer_coordinates():
    mol = Chem.MolFromMolBlock(dravone.from_smiles("CCO").to_molblock())
    conf = mol.GetConformer()
    doc = dravone.from_rdkit(mol)
    xs = [atom.x for atom in doc.atoms]
    expected = [conf.GetAtomPosition(i).x for i in range(3)]
    scale = (xs[2] - xs[0]) / (expected[2] - expected[0])
    assert [x - xs[0] for x in xs] == pytest.approx([(e - expected[0]) * scale for e in expected], abs=1e-3)


def test_from_rdkit_refuses_what_is_not_a_mol():
    with pytest.raises(TypeError):
        dravone.from_rdkit("CCO")


@pytest.mark.parametrize(
    "call, expected",
    [
        (lambda: dravone.from_smiles("C1CC"), "unclosed ring"),
        (lambda: dravone.from_smiles("C(C)(C)(C)(C)C"), "valence"),
        (lambda: dravone.from_smiles("[He]." * 10001 + "[He]"), "structure too large: 10,002 atoms, at most 10,000"),
        (lambda: dravone.from_molblock("title\n\n\n  2  1  0  0  0  0  0  0  0  0999 V2000\n"), "not a valid MOL block"),
        (lambda: dravone.from_json("{" + "x" * 5000), "not a .drav document"),
        (lambda: dravone.from_inchi("InChI=1S/nonsense"), "not a valid InChI"),
    ],
)
def test_errors_say_why_in_a_line_or_two(call, expected):
    with pytest.raises(ValueError) as caught:
        call()
    message = str(caught.value)
    assert expected in message
    assert len(message) <= 300 and message.count("\n") <= 1


def test_missing_and_unreadable_files(tmp_path):
    with pytest.raises(FileNotFoundError):
        dravone.read(tmp_path / "missing.mol")
    with pytest.raises(FileNotFoundError):
        dravone.from_smiles("C").export(tmp_path / "no" / "such" / "folder.svg")
    with pytest.raises(IsADirectoryError):
        dravone.read(tmp_path)
    (tmp_path / "bad.mol").write_text("nothing here\n")
    with pytest.raises(ValueError, match="cannot read"):
        dravone.read(tmp_path / "bad.mol")


@pytest.mark.skipif(os.geteuid() == 0, reason="root reads every file")
def test_unreadable_file_is_a_permission_error(tmp_path):
    path = tmp_path / "locked.mol"
    path.write_text(dravone.from_smiles("CCO").to_molblock())
    path.chmod(0)
    with pytest.raises(PermissionError):
        dravone.read(path)


def test_every_path_argument_takes_a_path_object(tmp_path):
    doc = dravone.from_smiles("CCO")
    doc.save(tmp_path / "a.drav")
    doc.export(tmp_path / "a.png")
    assert dravone.read(tmp_path / "a.drav").to_smiles() == "CCO"
    assert dravone.read(tmp_path / "a.png").to_smiles() == "CCO"
    assert [r.name for r in dravone.read_records(tmp_path / "a.drav")] == ["a"]


def test_pickle_and_copy_go_through_the_json():
    doc = dravone.from_smiles("C[C@H](N)C(=O)O")
    doc.style = "RSC"
    for twin in (pickle.loads(pickle.dumps(doc)), copy.copy(doc), copy.deepcopy(doc)):
        assert twin is not doc and twin.to_json() == doc.to_json()
    twin = copy.copy(doc)
    twin.add_atom("N")
    assert len(twin.atoms) == len(doc.atoms) + 1


def test_pickled_documents_cross_a_process_pool():
    from concurrent.futures import ProcessPoolExecutor

    docs = [dravone.from_smiles(s) for s in ("CCO", "c1ccccc1")]
    with ProcessPoolExecutor(max_workers=1, initializer=sys.path.insert, initargs=(0, str(MODULE_DIR))) as pool:
        assert list(pool.map(operator.methodcaller("to_smiles"), docs)) == ["CCO", "c1ccccc1"]


def public_names():
    for name in dravone.__all__:
        obj = getattr(dravone, name)
        yield name, obj
        if isinstance(obj, type):
            data_fields = getattr(obj, "__dataclass_fields__", {})  # documented by the class
            for member, value in vars(obj).items():
                if member in data_fields:
                    continue
                if not member.startswith("_") or member in ("_repr_svg_", "_repr_png_"):
                    yield f"{name}.{member}", value


@pytest.mark.parametrize("name, obj", list(public_names()), ids=lambda value: value if isinstance(value, str) else "")
def test_every_public_name_has_a_docstring(name, obj):
    # A property's own docstring: a compiled getter's is only its signature.
    doc = getattr(obj, "__doc__", None)
    assert doc and doc.strip(), name


@pytest.mark.parametrize("name, function", [(name, obj) for name, obj in public_names() if callable(obj)
                                            and not isinstance(obj, type) and not name.endswith("__")])
def test_signatures_can_be_inspected(name, function):
    parameters = inspect.signature(function).parameters
    assert all(p.kind not in (p.VAR_KEYWORD, p.VAR_POSITIONAL) for p in parameters.values()), name
    if name.startswith("Document."):
        assert list(parameters)[0] == "self"


def test_named_arguments_reach_compiled_members():
    doc = dravone.Document()
    first = doc.add_atom(label="N", x=1.0, y=2.0)
    second = doc.add_atom("O", 15.4, 2.0)
    doc.add_bond(a=first, b=second, order=1)
    assert doc.to_smiles() == "NO"


def run_python(code, **env):
    environment = {k: v for k, v in os.environ.items() if k not in ("QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY")}
    environment.update(env, PYTHONPATH=str(MODULE_DIR))
    return subprocess.run([sys.executable, "-c", code], capture_output=True, text=True, env=environment, timeout=120)


def test_rdkit_logging_stays_as_the_user_set_it():
    run = run_python("import dravone\nfrom rdkit import Chem\n"
                     "try:\n    dravone.from_smiles('C1CC')\nexcept ValueError:\n    pass\n"
                     "import sys; sys.stderr.write('--mark--\\n'); sys.stderr.flush()\n"
                     "Chem.MolFromSmiles('C1CC')\n")
    assert run.returncode == 0, run.stderr
    ours, users = run.stderr.split("--mark--")
    assert "unclosed ring" not in ours  # our own call is quiet
    assert "unclosed ring" in users  # the user's call logs as RDKit always does


def test_unusable_qt_platform_falls_back_to_offscreen():
    run = run_python("import dravone, os\nprint(len(dravone.from_smiles('CCO').to_png()) > 0, os.environ['QT_QPA_PLATFORM'])",
                     QT_QPA_PLATFORM="xcb")
    assert run.returncode == 0, run.stderr
    assert run.stdout.split() == ["True", "xcb"]


def thousand_structures():
    """A thousand methyl benzoates in rows, drawn atom by atom (no layout: quick)."""
    doc = dravone.Document()
    for k in range(1000):
        x, y = (k % 40) * 100.0, (k // 40) * 100.0
        ring = [doc.add_atom("C", x + 14.4 * c, y + 14.4 * s) for c, s in
                [(1, 0), (0.5, 0.866), (-0.5, 0.866), (-1, 0), (-0.5, -0.866), (0.5, -0.866)]]
        for i in range(6):
            doc.add_bond(ring[i], ring[(i + 1) % 6], 2 if i % 2 else 1)
        doc.add_bond(ring[0], doc.add_atom("CO2Me", x + 28.8, y))
    return doc


def test_a_picture_of_a_thousand_structures_opens_in_pillow_with_its_limits(tmp_path):
    doc = thousand_structures()
    path = tmp_path / "big.png"
    doc.export(path, width=800)
    with Image.open(path) as picture:
        picture.load()
        assert picture.size[0] == 800
    assert dravone.read(path).to_json() == doc.to_json()
    svg = doc.to_svg(width=800)
    payload = svg.split('<metadata id="dravone">')[1].split("</metadata>")[0]
    assert len(payload) < len(doc.to_json()) / 5  # compressed, not indented JSON
    if shutil.which("rsvg-convert"):
        (tmp_path / "big.svg").write_text(svg)
        subprocess.run(["rsvg-convert", "-o", str(tmp_path / "check.png"), str(tmp_path / "big.svg")], check=True)


BROWSER = shutil.which("chromium-headless-shell") or shutil.which("chromium")

# A page that loads one picture and puts in its title what the browser made of it: its size and
# how many of its pixels are ink (red below 224), or "error" when it could not be decoded.
BROWSER_PAGE = """<html><head><title>pending</title><script>
function loaded(img) {
  const canvas = document.createElement('canvas');
  canvas.width = img.naturalWidth; canvas.height = img.naturalHeight;
  const context = canvas.getContext('2d');
  context.drawImage(img, 0, 0);
  const pixels = context.getImageData(0, 0, canvas.width, canvas.height).data;
  let ink = 0;
  for (let k = 0; k < pixels.length; k += 4) if (pixels[k + 3] > 0 && pixels[k] < 224) ++ink;
  document.title = img.naturalWidth + ' ' + img.naturalHeight + ' ' + ink;
}
</script></head><body>
<img src="data:%s;base64,%s" onload="loaded(this)" onerror="document.title='error'">
</body></html>"""


def seen_by_browser(picture, mime, tmp_path):
    """(width, height, dark pixels) of a picture as the browser engine decodes it."""
    page = tmp_path / "page.html"
    page.write_text(BROWSER_PAGE % (mime, base64.b64encode(picture).decode()))
    # The browser runs without the sanitizer runtime a sanitizer run preloads into this process.
    env = {key: value for key, value in os.environ.items() if key != "LD_PRELOAD"}
    run = subprocess.run([BROWSER, "--headless", "--no-sandbox", "--disable-gpu", "--virtual-time-budget=20000",
                          "--dump-dom", page.as_uri()], capture_output=True, text=True, timeout=120, env=env)
    title = run.stdout.split("<title>")[1].split("</title>")[0]
    assert title not in ("pending", "error"), run.stderr[-2000:]
    return tuple(map(int, title.split()))


@pytest.mark.skipif(BROWSER is None, reason="no Chromium (Debian: chromium-headless-shell)")
def test_a_picture_of_a_thousand_structures_opens_in_a_browser_engine(tmp_path):
    doc = thousand_structures()
    png = doc.to_png(width=800, background="white")
    with Image.open(io.BytesIO(png)) as picture:
        rgba = picture.convert("RGBA")
        ink = sum(1 for r, _, _, a in rgba.getdata() if a > 0 and r < 224)
        size = picture.size
    # The browser decodes our PNG pixel for pixel as Pillow does.
    assert seen_by_browser(png, "image/png", tmp_path) == (*size, ink)
    width, height, svg_ink = seen_by_browser(doc.to_svg(width=800, background="white").encode(), "image/svg+xml",
                                             tmp_path)
    assert (width, height) == size and 0.5 * ink < svg_ink < 2 * ink


def test_pictures_written_before_compression_still_read(tmp_path):
    doc = dravone.from_smiles("C[C@H](N)C(=O)O")
    indented = json.dumps(json.loads(doc.to_json()), indent=4)
    old_svg = tmp_path / "old.svg"
    old_svg.write_text('<svg xmlns="http://www.w3.org/2000/svg">\n<metadata id="dravone">'
                       + base64.b64encode(indented.encode()).decode() + "</metadata></svg>")
    info = PngImagePlugin.PngInfo()
    info.add_text("dravone", indented, zip=True)
    old_png = tmp_path / "old.png"
    Image.new("RGBA", (4, 4)).save(old_png, pnginfo=info)
    for path in (old_svg, old_png):
        assert dravone.read(path).to_json() == doc.to_json()


def test_a_compressed_payload_that_expands_too_far_is_refused(tmp_path):
    import zlib

    bomb = base64.b64encode(zlib.compress(b"{" + b" " * (80 << 20), 9)).decode()
    path = tmp_path / "bomb.svg"
    path.write_text('<svg xmlns="http://www.w3.org/2000/svg">\n<metadata id="dravone">' + bomb + "</metadata></svg>")
    with pytest.raises(ValueError):
        dravone.read(path)


def test_notebook_pictures_are_on_white():
    doc = dravone.from_smiles("CCO")
    assert Image.open(io.BytesIO(doc._repr_png_())).convert("RGBA").getpixel((0, 0)) == (255, 255, 255, 255)
    assert "fill=\"#ffffff\"" in doc._repr_svg_().lower() or "fill=\"white\"" in doc._repr_svg_().lower()


def test_drawing_from_two_threads_at_once_gives_the_same_pictures():
    docs = [dravone.from_smiles(s) for s in ("CCO", "c1ccccc1O", "CC(=O)Oc1ccccc1C(=O)O", "C[C@H](N)C(=O)O")]
    expected = [(doc.to_png(width=200, height=200), doc.to_svg(legend="x"), doc.to_smiles()) for doc in docs]
    results, errors = {}, []

    def work(worker):
        try:
            for round_ in range(5):
                for i, doc in enumerate(docs):
                    results[(worker, round_, i)] = (doc.to_png(width=200, height=200), doc.to_svg(legend="x"), doc.to_smiles())
                    assert doc.to_pdf(legend="x")[:5] == b"%PDF-"
        except Exception as exc:  # reported below
            errors.append(exc)

    threads = [threading.Thread(target=work, args=(w,)) for w in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert not errors
    for (worker, round_, i), result in results.items():
        assert result == expected[i]


def test_identifiers_from_four_threads_at_once_are_those_of_one():
    # The InChI library keeps its working state in globals: threads in it at once (the engine
    # releases the GIL) wrote each other's identifiers until every call into it took a lock.
    smiles = ["CCO", "c1ccccc1O", "CC(=O)Oc1ccccc1C(=O)O", "C[C@H](N)C(=O)O", "O=C1NC(=O)c2ccccc12",
              "CN1CCC[C@H]1c1cccnc1", "OC[C@H]1OC(O)[C@H](O)[C@@H](O)[C@@H]1O", "ClC(Cl)(Cl)Cl",
              "C/C=C/C(=O)O", "N[C@@H](Cc1ccccc1)C(=O)O", "c1ccc2ccccc2c1", "CC(C)(C)OC(=O)N1CCCC1"]
    docs = [dravone.from_smiles(s) for s in smiles]
    expected = [(doc.to_inchi(), doc.to_inchikey()) for doc in docs]
    wrong, errors = [], []

    def work():
        try:
            for _ in range(20):
                for doc, identifiers in zip(docs, expected):
                    if (doc.to_inchi(), doc.to_inchikey()) != identifiers:
                        wrong.append(identifiers)
        except Exception as exc:  # reported below
            errors.append(exc)

    threads = [threading.Thread(target=work) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert not errors
    assert not wrong


@pytest.mark.parametrize(
    "smiles, expected",
    [
        ("CCO.CC(=O)O>>CCOC(C)=O", "CC(=O)O.CCO>>CCOC(C)=O"),
        ("c1ccccc1>[Fe]>c1ccccc1Br", "c1ccccc1>[Fe]>Brc1ccccc1"),
        (">>C", ">>C"),
    ],
)
def test_reaction_smiles_in_and_out(smiles, expected):
    doc = dravone.from_smiles(smiles)
    arrows = [a for a in json.loads(doc.to_json()).get("arrows", []) if a.get("kind", "reaction") == "reaction"]
    assert len(arrows) == 1
    got = doc.to_reaction_smiles()
    # Each side holds the same molecules; their order within a side follows the drawing.
    assert [sorted(side.split(".")) for side in got.split(">")] == [sorted(side.split(".")) for side in expected.split(">")]
    rxn = Chem.rdChemReactions.ReactionFromSmarts(got, useSmiles=True)
    assert (rxn.GetNumReactantTemplates(), rxn.GetNumProductTemplates()) == tuple(
        len([m for m in side.split(".") if m]) for side in (expected.split(">")[0], expected.split(">")[2]))


@pytest.mark.parametrize("bad", ["CC>>C1CC", "C>C>C>C", ">>" + ".C" * 101])
def test_bad_reaction_smiles_say_why(bad):
    with pytest.raises(ValueError) as caught:
        dravone.from_smiles(bad)
    assert len(str(caught.value)) < 300


def test_molecules_have_no_reaction_smiles():
    assert dravone.from_smiles("CCO").to_reaction_smiles() == ""


def test_png_legend_does_not_depend_on_what_was_drawn_before():
    doc = dravone.from_smiles("CCO")
    first = doc.to_png(width=240, height=240, legend="ethanol")
    for smiles, legend in (("c1ccccc1O", "phenol and more text"), ("CCCCCl", "Wq 123")):
        dravone.from_smiles(smiles).to_png(width=300, height=200, legend=legend)
    assert doc.to_png(width=240, height=240, legend="ethanol") == first
