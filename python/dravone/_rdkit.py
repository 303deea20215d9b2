"""RDKit molecules in and out, through MOL blocks (the stereo travels as wedges and
coordinates). RDKit's Python module is imported only when one of these is called."""
from __future__ import annotations

from typing import Any

import _dravone


def from_rdkit(mol: Any) -> _dravone.Document:
    """A drawing of an RDKit ``Mol``: at its conformer's coordinates when it has one, else
    laid out in 2D; its stereocentres and double-bond configurations are kept."""
    from rdkit import Chem
    from rdkit.Chem import rdDepictor

    if not isinstance(mol, Chem.Mol):
        raise TypeError(f"from_rdkit takes an RDKit Mol, not {type(mol).__name__}")
    if mol.GetNumAtoms() == 0:
        raise ValueError("the molecule has no atoms")
    if mol.GetNumConformers() == 0:
        mol = Chem.Mol(mol)
        rdDepictor.Compute2DCoords(mol)
    return _dravone.from_molblock(Chem.MolToMolBlock(mol))


def to_rdkit(self: _dravone.Document) -> Any:
    """The drawing as an RDKit ``Mol`` with a 2D conformer, its stereochemistry taken from the
    drawn wedges; ValueError when RDKit cannot read it. (Document.to_rdkit.)"""
    from rdkit import Chem, rdBase

    block = self.to_molblock()
    blocker = getattr(rdBase, "BlockLogs", None)
    quiet = blocker() if blocker is not None else None
    try:
        mol = Chem.MolFromMolBlock(block, removeHs=False)
    finally:
        del quiet
    if mol is None:
        raise ValueError("RDKit cannot read this drawing (a valence or aromaticity it refuses)")
    return mol
