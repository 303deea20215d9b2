"""A small notebook run by nbclient in Debian's ipykernel: the package imports in a kernel, and
a Document shown as a cell's value gives PNG and SVG pictures on white."""
import base64
import io
import os

import pytest

from conftest import MODULE_DIR

# Under the sanitizer run every child process would load the sanitizer runtime too: the kernel
# and mypy check packaging and types, which the plain run covers.
pytestmark = pytest.mark.skipif("libasan" in os.environ.get("LD_PRELOAD", ""), reason="sanitizer run")
nbformat = pytest.importorskip("nbformat")
nbclient = pytest.importorskip("nbclient")
pytest.importorskip("ipykernel")
Image = pytest.importorskip("PIL.Image")


def test_notebook_cells_show_the_drawing(monkeypatch):
    monkeypatch.setenv("PYTHONPATH", os.pathsep.join([str(MODULE_DIR), os.environ.get("PYTHONPATH", "")]))
    notebook = nbformat.v4.new_notebook()
    notebook.cells = [
        nbformat.v4.new_code_cell("import dravone\ncaffeine = dravone.from_smiles('CN1C=NC2=C1C(=O)N(C(=O)N2C)C')"),
        nbformat.v4.new_code_cell("caffeine"),
        nbformat.v4.new_code_cell("from IPython.display import SVG\n"
                                  "SVG(dravone.draw_grid([caffeine, caffeine], legends=['first-legend', 'second-legend'], columns=2))"),
    ]
    nbclient.NotebookClient(notebook, timeout=300, kernel_name="python3").execute()

    shown = notebook.cells[1].outputs[0]
    assert shown.output_type == "execute_result"
    png = base64.b64decode(shown.data["image/png"])
    picture = Image.open(io.BytesIO(png)).convert("RGBA")
    assert picture.getpixel((0, 0)) == (255, 255, 255, 255)
    assert "<svg" in shown.data["image/svg+xml"]
    grid = notebook.cells[2].outputs[0].data["image/svg+xml"]
    assert "<svg" in grid and "first-legend" in grid and "second-legend" in grid
