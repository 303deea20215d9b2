"""Draws a real structure with the module, prints its identifiers and writes its pictures (SVG,
PNG, PDF) into a folder."""
import sys
from pathlib import Path

import _dravone

# Caffeine: rings, double bonds on the ring side, heteroatom labels and methyl groups.
SMILES = "Cn1cnc2c1c(=O)n(C)c(=O)n2C"


def main(out_dir: str) -> None:
    out = Path(out_dir)
    out.mkdir(parents=True, exist_ok=True)
    doc = _dravone.from_smiles(SMILES)
    print(f"_dravone {_dravone.__version__}: {len(doc.atoms)} atoms, {len(doc.bonds)} bonds from {SMILES}")
    print(f"SMILES   {doc.to_smiles()}")
    print(f"InChI    {doc.to_inchi()}")
    print(f"InChIKey {doc.to_inchikey()}")
    print(f"formula  {doc.formula}, mw {doc.mw:.3f}, exact mass {doc.exact_mass:.4f}")
    for suffix in ("svg", "png", "pdf"):
        path = out / f"caffeine.{suffix}"
        doc.export(str(path))
        print(f"wrote {path} ({path.stat().st_size} bytes)")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "out")
