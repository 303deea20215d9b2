"""The README's everyday jobs run as written, in order, in a folder holding the SD file they
read (with one bad record), and do what the README says."""
import contextlib
import io
import re
from pathlib import Path

from PIL import Image
from rdkit import Chem

import dravone

README = Path(__file__).resolve().parents[2] / "README.md"
SMILES = ["CCO", "c1ccccc1", "CC(=O)O", "C[C@H](N)C(=O)O", "CN1C=NC2=C1C(=O)N(C(=O)N2C)C", "C1CCCCC1",
          "OC(=O)c1ccccc1O", "CC(C)Cc1ccc(cc1)C(C)C(=O)O", "N#Cc1ccccc1", "C=CC=C", "CCN(CC)CC", "OCC(O)CO",
          "c1ccncc1", "CC#N"]
BAD_INDEX = 5


def everyday_snippets():
    """The Python blocks (indented by four spaces) of the "Everyday jobs" section."""
    section = README.read_text().split("## Everyday jobs", 1)[1].split("\n## ", 1)[0]
    blocks, current = [], []
    for line in section.split("\n") + [""]:
        if line.startswith("    ") or (current and not line.strip()):
            current.append(line[4:])
        elif current:
            blocks.append("\n".join(current).strip("\n"))
            current = []
    return [block for block in blocks if not block.startswith("$")]


def library(path):
    """An SD file of the SMILES above, with the record at BAD_INDEX broken (its counts line
    claims more atoms than it holds)."""
    records = []
    for index, smiles in enumerate(SMILES):
        block = dravone.from_smiles(smiles).to_molblock().split("\n")
        block[0] = f"mol{index}"
        if index == BAD_INDEX:
            block[3] = "999  0  0  0  0  0  0  0  0  0999 V2000"
        records.append("\n".join(block) + f">  <ID>\nID-{index}\n\n$$$$\n")
    path.write_text("".join(records))


def test_the_everyday_jobs_of_the_readme_run_as_written(tmp_path, monkeypatch):
    library(tmp_path / "library.sdf")
    monkeypatch.chdir(tmp_path)
    snippets = everyday_snippets()
    assert len(snippets) >= 5
    names: dict = {}
    printed = io.StringIO()
    with contextlib.redirect_stdout(printed):
        for snippet in snippets:
            exec(compile(snippet, str(README), "exec"), names)
            # A line "expression  # 'value'" shows what the expression gives.
            for expression, shown in re.findall(r"^(\S[^#\n]*?)\s+# ('[^'\n]*')$", snippet, re.M):
                assert eval(expression, names) == eval(shown), expression

    # One picture per good record, 300 by 300 pixels, and one error naming the bad record.
    errors = printed.getvalue().splitlines()
    assert len(errors) == 1 and errors[0].startswith("line ") and f"record {BAD_INDEX} 'mol{BAD_INDEX}'" in errors[0]
    pictures = sorted(tmp_path.glob("*.png"))
    assert len(pictures) == len(SMILES) - 1
    for picture in pictures:
        with Image.open(picture) as image:
            assert image.size == (300, 300)
    # The grid of 4 by 3 tiles of 300 pixels, with the legends.
    svg = names["svg"]
    assert re.search(r'<svg[^>]*width="1200[^"]*"[^>]*height="900', svg) or 'viewBox="0 0 1200 900"' in svg
    assert all(f"mol{i}" in svg for i in range(12) if i != BAD_INDEX)
    # The highlighted picture is exactly 300 by 300 pixels.
    with Image.open(io.BytesIO(names["png"])) as image:
        assert image.size == (300, 300)
    # The RDKit molecule comes back with its stereo centre.
    assert Chem.MolToSmiles(names["mol"]) == Chem.CanonSmiles("C[C@H](N)C(=O)O")
