#!/usr/bin/env python3
"""Fails when a source file includes a header of a higher layer.

The engine's folders are layers, lowest first: model, chem, formats, io, edit, render, module.
A file may include headers of its own folder and of the folders below it; CMake builds one
library per folder linking only the layers below, and this check names every include that
reaches up, with its file and line, before the linker would fail on it less clearly.
"""
import re
import sys
from pathlib import Path

LAYERS = ["model", "chem", "formats", "io", "edit", "render", "module"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"(\w+)/[^"]+"')


def violations(src: Path):
    rank = {name: level for level, name in enumerate(LAYERS)}
    for path in sorted(src.glob("*/*")):
        layer = path.parent.name
        if layer not in rank or path.suffix not in (".h", ".cpp"):
            continue
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(1) in rank and rank[match.group(1)] > rank[layer]:
                yield f"{path}:{number}: {layer} includes {match.group(1)}: {line.strip()}"


def main() -> int:
    src = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "src"
    found = list(violations(src))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) reach up a layer (order: {' < '.join(LAYERS)})")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
