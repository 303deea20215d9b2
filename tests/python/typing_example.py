"""Everyday use of the package, checked with `mypy --strict` against the shipped stubs."""
from pathlib import Path
from typing import List, Optional

import dravone


def pictures_of(path: Path, out: Path) -> List[str]:
    errors: List[str] = []
    for record in dravone.read_records(path):
        if record.document is None:
            errors.append(record.error or "")
            continue
        record.document.export(out / f"{record.index}.png", width=300, height=300, background="white")
    return errors


def grid(smiles: List[str]) -> bytes:
    docs: List[Optional[dravone.Document]] = [dravone.from_smiles(s) for s in smiles]
    picture = dravone.draw_grid(docs, legends=smiles, columns=4, tile=(200, 200), format="png")
    assert isinstance(picture, bytes)
    return picture


def highlighted(doc: dravone.Document) -> str:
    return doc.to_svg(highlight_atoms={0: "red", 1: (1.0, 0.5, 0.5)}, highlight_bonds=[0], legend="x", style="RSC")


def formula(path: str) -> str:
    doc = dravone.read(path)
    doc.style = dravone.drawing_styles()[0]
    return doc.formula + dravone.__version__
