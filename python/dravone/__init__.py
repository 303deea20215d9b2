"""Two-dimensional chemical structures, drawn by the Dravone engine.

Read structures (``from_smiles``, ``from_molblock``, ``from_inchi``, ``from_rdkit``, ``read``,
``read_records``), edit them (``Document``), and draw them (``Document.to_svg``, ``to_png``,
``to_pdf``, ``export``, ``draw_grid``). The compiled core is the module ``_dravone``.
Many records at once: the ``dravone`` command (``dravone.cli``) and ``dravone.batch``.
"""

import functools
import inspect
import os
from typing import Any, Callable, Dict, Iterable, List, Mapping, Optional, Sequence, Tuple, Union

import _dravone
from _dravone import Atom, Bond, Document

from ._rdkit import from_rdkit, to_rdkit
from ._records import Record, read_records

__version__: str = _dravone.__version__

__all__ = [
    "Atom",
    "Bond",
    "Document",
    "Record",
    "draw_grid",
    "drawing_styles",
    "from_inchi",
    "from_json",
    "from_molblock",
    "from_rdkit",
    "from_smiles",
    "read",
    "read_records",
]

PathArg = Union[str, "os.PathLike[str]"]


def from_smiles(smiles: str) -> Document:
    """A structure from SMILES, laid out in 2D; reaction SMILES (``reactants>agents>products``)
    give the reaction drawn with its arrow. ValueError with RDKit's reason when it cannot be
    read."""
    return _dravone.from_smiles(smiles)


def from_molblock(text: str) -> Document:
    """A structure from a MOL block (V2000 or V3000) at its own coordinates, with its
    abbreviations, brackets and aliases, as ``read`` reads a .mol file; ValueError with the
    reason when it cannot be read."""
    return _dravone.from_molblock(text)


def from_inchi(text: str) -> Document:
    """A structure from an InChI, laid out in 2D; ValueError when it cannot be read."""
    return _dravone.from_inchi(text)


def from_json(text: str) -> Document:
    """A drawing from native .drav JSON text; ValueError when it is not one."""
    return _dravone.from_json(text)


def read(path: PathArg) -> Document:
    """The drawing in a file: .drav, .mol, .rxn, .cdxml, a picture Dravone drew (.svg, .png),
    or every record of an .sdf, .smi or .inchi file arranged in a grid (``read_records`` gives
    them one by one). FileNotFoundError, PermissionError, or ValueError with the reason."""
    return _dravone.read(path)


def drawing_styles() -> List[str]:
    """The names of the drawing styles, the default first."""
    return _dravone.drawing_styles()


def draw_grid(
    documents: Iterable[Optional[Document]],
    legends: Optional[Sequence[str]] = None,
    columns: int = 4,
    tile: Tuple[int, int] = (300, 300),
    format: str = "svg",
    *,
    background: Any = "white",
    margin: Optional[float] = None,
    style: Optional[str] = None,
) -> Union[str, bytes]:
    """One picture of the documents in rows of ``columns`` tiles of ``tile`` pixels, each
    drawing fitted into its tile and centred above its legend: SVG text, or PNG or PDF bytes
    (``format``). None draws an empty tile (a record that could not be read)."""
    docs = [Document() if doc is None else doc for doc in documents]
    return _dravone.draw_grid(
        docs, None if legends is None else list(legends), columns, tuple(tile), format,
        background=background, margin=margin, style=style,
    )


def _bonds_between(doc: Document, highlight_atoms: Any) -> Any:
    """The bonds joining two highlighted atoms, highlighted as a substructure is: in their
    atoms' colour when both have the same, else the default. None when the atoms are not
    indices (the compiled core then says what is wrong with them)."""
    try:
        colours = dict(highlight_atoms) if isinstance(highlight_atoms, Mapping) else dict.fromkeys(highlight_atoms)
        if not all(isinstance(index, int) for index in colours):
            return None
    except TypeError:
        return None
    return {index: colours[bond.a] if colours[bond.a] == colours[bond.b] else None
            for index, bond in enumerate(doc.bonds) if bond.a in colours and bond.b in colours}


def _picture_options(
    doc: Document,
    width: Optional[int],
    height: Optional[int],
    margin: Optional[float],
    background: Any,
    highlight_atoms: Any,
    highlight_bonds: Any,
    legend: Optional[str],
    style: Optional[str],
    embed: bool,
) -> Dict[str, Any]:
    if highlight_atoms is not None and not isinstance(highlight_atoms, Mapping):
        highlight_atoms = list(highlight_atoms) if isinstance(highlight_atoms, Iterable) else highlight_atoms
    if highlight_bonds is None and highlight_atoms is not None:
        highlight_bonds = _bonds_between(doc, highlight_atoms)
    return dict(
        width=width, height=height, margin=margin, background=background,
        highlight_atoms=highlight_atoms, highlight_bonds=highlight_bonds, legend=legend,
        style=style, embed=embed,
    )


_core_to_svg = Document.to_svg
_core_to_png = Document.to_png
_core_to_pdf = Document.to_pdf
_core_export = Document.export
_core_save = Document.save


def _to_svg(self: Document, *, width: Optional[int] = None, height: Optional[int] = None,
            margin: Optional[float] = None, background: Any = None, highlight_atoms: Any = None,
            highlight_bonds: Any = None, legend: Optional[str] = None, style: Optional[str] = None,
            embed: bool = True) -> str:
    """SVG text of the drawing.

    ``width``/``height``: pixels; the drawing fits inside, keeps its aspect ratio and is
    centred (one alone sets the other by the aspect ratio). ``margin``: points around the
    drawing. ``background``: a colour (a name, "#rrggbb", or a tuple of 0-1 floats or 0-255
    integers) or None for transparent. ``highlight_atoms``/``highlight_bonds``: indices, or a
    dict of index to colour; without ``highlight_bonds`` the bonds between highlighted atoms
    are highlighted too (``highlight_bonds=[]`` for none). ``legend``: a caption under the drawing. ``style``: one of
    ``drawing_styles()``. ``embed``: whether the picture carries the document, so that
    ``read`` opens it again.
    """
    return _core_to_svg(self, **_picture_options(self, width, height, margin, background, highlight_atoms,
                                                 highlight_bonds, legend, style, embed))


def _to_png(self: Document, dpi: float = 300.0, *, width: Optional[int] = None,
            height: Optional[int] = None, margin: Optional[float] = None, background: Any = None,
            highlight_atoms: Any = None, highlight_bonds: Any = None, legend: Optional[str] = None,
            style: Optional[str] = None, embed: bool = True) -> bytes:
    """PNG bytes of the drawing at ``dpi`` (or exactly ``width`` by ``height`` pixels), with
    the options of ``to_svg``."""
    return _core_to_png(self, dpi, **_picture_options(self, width, height, margin, background, highlight_atoms,
                                                      highlight_bonds, legend, style, embed))


def _to_pdf(self: Document, *, width: Optional[int] = None, height: Optional[int] = None,
            margin: Optional[float] = None, background: Any = None, highlight_atoms: Any = None,
            highlight_bonds: Any = None, legend: Optional[str] = None, style: Optional[str] = None,
            embed: bool = True) -> bytes:
    """PDF bytes of the drawing (one page), with the options of ``to_svg`` (a pixel is 1/96
    inch; a PDF carries no document)."""
    return _core_to_pdf(self, **_picture_options(self, width, height, margin, background, highlight_atoms,
                                                 highlight_bonds, legend, style, embed))


def _export(self: Document, path: PathArg, *, width: Optional[int] = None,
            height: Optional[int] = None, margin: Optional[float] = None, background: Any = None,
            highlight_atoms: Any = None, highlight_bonds: Any = None, legend: Optional[str] = None,
            style: Optional[str] = None, embed: bool = True) -> None:
    """Write an .svg, .png (300 dpi) or .pdf file chosen by the suffix, with the options of
    ``to_svg``. The file is replaced only once completely written."""
    _core_export(self, path, **_picture_options(self, width, height, margin, background, highlight_atoms,
                                                highlight_bonds, legend, style, embed))


def _save(self: Document, path: PathArg) -> None:
    """Write .drav (full fidelity) or a MOL file for any other suffix."""
    _core_save(self, path)


Document.to_svg = _to_svg  # type: ignore[method-assign]
Document.to_png = _to_png  # type: ignore[method-assign]
Document.to_pdf = _to_pdf  # type: ignore[method-assign]
Document.export = _export  # type: ignore[method-assign]
Document.save = _save  # type: ignore[method-assign]
Document.to_rdkit = to_rdkit  # type: ignore[attr-defined]


# The compiled members' parameters, so that inspect.signature and help() show them: name to
# (parameter, default) pairs after self (inspect.Parameter.empty for none).
_EMPTY = inspect.Parameter.empty
_COMPILED_MEMBERS: Dict[str, List[Tuple[str, Any]]] = {
    "add_atom": [("label", "C"), ("x", 0.0), ("y", 0.0)],
    "add_bond": [("a", _EMPTY), ("b", _EMPTY), ("order", 1)],
    "hotkeys": [("atom", _EMPTY), ("keys", _EMPTY), ("bond", None)],
    "clean": [("atoms", ())],
    "to_smiles": [],
    "to_molblock": [("*", None), ("kekulize", True)],
    "to_inchi": [],
    "to_inchikey": [],
    "to_reaction_smiles": [],
    "to_json": [],
    "_repr_svg_": [],
    "_repr_png_": [],
}


def _with_signature(method: Callable[..., Any], parameters: List[Tuple[str, Any]]) -> Callable[..., Any]:
    @functools.wraps(method)
    def member(self: Document, *args: Any, **kwargs: Any) -> Any:
        return method(self, *args, **kwargs)

    # ("*", None) marks where keyword-only parameters begin.
    kind = inspect.Parameter.POSITIONAL_OR_KEYWORD
    signature = [inspect.Parameter("self", kind)]
    for name, default in parameters:
        if name == "*":
            kind = inspect.Parameter.KEYWORD_ONLY
            continue
        signature.append(inspect.Parameter(name, kind, default=default))
    member.__signature__ = inspect.Signature(signature)  # type: ignore[attr-defined]
    return member


for _name, _parameters in _COMPILED_MEMBERS.items():
    setattr(Document, _name, _with_signature(getattr(Document, _name), _parameters))
