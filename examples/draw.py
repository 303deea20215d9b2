"""Builds a small drawing with the module and prints what it holds."""
import sys

import _dravone


def main(out_dir: str) -> None:
    doc = _dravone.Document()
    print(f"_dravone {_dravone.__version__}")
    print(f"atoms: {doc.atoms}")
    print(f"bonds: {doc.bonds}")


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "out")
