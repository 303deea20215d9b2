"""Builds a structure from SMILES with the module and prints its identifiers."""
import sys

import _dravone


def main(out_dir: str) -> None:
    doc = _dravone.from_smiles("C[C@H](N)C(=O)O")  # L-alanine, laid out with a wedge
    print(f"_dravone {_dravone.__version__}: {doc!r}")
    print(f"SMILES:  {doc.to_smiles()}")
    print(f"InChI:   {doc.to_inchi()}")
    print(f"formula: {doc.formula} (mw {doc.mw:.3f}, exact mass {doc.exact_mass:.4f})")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "out")
