#!/usr/bin/env python3
"""Writes the seed inputs that reproduce hostile cases found by probing the readers, one folder
per fuzz target, into the folder given (build-fuzz/seeds by default). The fuzz script runs it,
so every seed comes from here rather than from a copied file."""
import sys
from pathlib import Path


def v3000(counts, extra=""):
    return ("x\n  test\n\n  0  0  0     0  0            999 V3000\nM  V30 BEGIN CTAB\n"
            f"M  V30 {counts}\nM  V30 BEGIN ATOM\nM  V30 1 C 0 0 0 0\nM  V30 END ATOM\n{extra}"
            "M  V30 END CTAB\nM  END\n")


def deep_cdxml(depth, encoding, opening):
    return (f'<?xml version="1.0" encoding="{encoding}"?><CDXML><page>' + opening * depth +
            "</g>" * depth + "</page></CDXML>")


def chain_cdxml(atoms):
    nodes = "".join(f'<n id="{i + 1}" p="{30 * i} 0"/>' for i in range(atoms))
    bonds = "".join(f'<b B="{i + 1}" E="{i + 2}"/>' for i in range(atoms - 1))
    return f'<?xml version="1.0"?><CDXML BondLength="30"><page><fragment>{nodes}{bonds}</fragment></page></CDXML>'


def tree_bonds(atoms):
    """Bytes of a binary tree on `atoms` atoms for the structure limits target."""
    data = bytes([atoms - 1])
    for child in range(1, atoms):
        data += bytes([(child - 1) // 2, child])
    return data


SEEDS = {
    "molblock_fuzzer": {
        "counts_in_mixed_case": v3000("COuNTS 400000000 0 0 0 0"),
        "prefix_in_lower_case": v3000("COUNTS 1 0 0 0 0").replace("M  V30 COUNTS", "m  v30 counts 1 900000 "),
        "collection_list_of_two_billion": v3000("COUNTS 1 0 0 0 0", "M  V30 BEGIN COLLECTION\n"
                                                "M  V30 MDLV30/STEABS ATOMS=(2000000000 1)\nM  V30 END COLLECTION\n"),
    },
    "cdxml_fuzzer": {
        "deep_behind_a_duplicated_attribute": deep_cdxml(3000, "UTF-8", "<g a='' a=''>"),
        "deep_behind_an_unknown_encoding": deep_cdxml(3000, "no-such-encoding", "<g>"),
        "chain_behind_an_unknown_encoding": chain_cdxml(1400).replace('version="1.0"?', 'version="1.0" encoding="x"?'),
    },
    "cdxml_limits_fuzzer": {
        "quoted_close": "<a>" + "<g t='/>'>" * 300 + "</g>" * 300 + "</a>",
        "comment_and_cdata": "<a><!-- <b><b> --><![CDATA[<b>]]><c/></a>",
    },
    "smiles_fuzzer": {
        "nul_inside": "CCO\0CCCC",
        "long_chain": "C" * 3000,
        "many_pieces": ".".join(["CC"] * 600),
        # CoordGen's second layout aborted on an assertion for this complex (an opened macrocycle).
        "coordgen_macrocycle": "[Co]123(N)C(CCN1(C))(OC(=O)C(=O)O2)OC(=O)C(=O)O3",
        "coordination_centre": "SC#N.S=C=[NH+][Co+3]12(NCCN1)(NCCN2)[NH+]=C=S",
    },
    "structure_limits_fuzzer": {
        "chain": bytes([99]) + b"".join(bytes([i, i + 1]) for i in range(99)),
        "tree": tree_bonds(100),
        "two_pieces": bytes([9, 0, 1, 1, 2, 5, 6]),
    },
}


def main():
    root = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parents[1] / "build-fuzz" / "seeds")
    for target, seeds in SEEDS.items():
        folder = root / target
        folder.mkdir(parents=True, exist_ok=True)
        for name, content in seeds.items():
            (folder / name).write_bytes(content.encode() if isinstance(content, str) else content)


if __name__ == "__main__":
    main()
