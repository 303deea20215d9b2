"""Counts collisions in drawn pictures, from the geometry the painter draws.

Every structure of a SMILES list (by default RDKit's NCI sample, package rdkit-data) and every
real file in ../shared/data (MOL, SD, RXN, CDXML, CDX) is drawn in each drawing style, and the
drawn geometry (`Document._drawn_geometry()`: glyph boxes of labels, stroked bond lines, boxes
of charges, radicals, lone pairs, partial charges, numbers and stereo labels, and the frame) is
checked for:
  - label over bond: a bond line touching a label's glyphs (other than the label's own bonds);
  - label over label: the glyphs of two labels overlapping;
  - label over shape: a label's glyphs under a box or ellipse filled in a dark colour (a resin
    bead), which hides them; light fills are backgrounds meant to have things on them;
  - annotation over ink: a placed annotation touching a label, a bond line or another
    annotation;
  - ink outside frame: anything drawn beyond the picture's frame;
  - atoms too close: two atoms nearer than a fraction of a bond length.
A collision is a layout fault, not a drawing fault, only where the coordinates themselves cause
it: the two things that collide belong to two atoms the coordinates put closer than that
fraction, to an atom within a quarter bond length of a bond not its own and that bond, to an
atom inside a small ring it is not part of and that ring, or to two bonds that cross each
other; and, for a SMILES, RDKit's own 2D layout of the structure is faulty
in the same way (a file's coordinates are its own). Such structures are named as layout faults;
their other collisions still count as drawing faults. The engine counts the same faults
(src/chem/layout_faults.cpp: keep the two alike) and, where RDKit's layout has any, lays the
structure out again with CoordGen, taking that layout where it has none: a SMILES named here
is one that both layouts crowd.

Usage: PYTHONPATH=build /usr/bin/python3 scripts/audit_pictures.py [list.smi] [--limit N]
       [--show N] [--no-files] [--files-only]
Prints the count of each kind (occurrences, and drawings with any), the first drawings of each,
and the layout faults; exits 1 when any drawing fault is found.
"""
import argparse
import json
import math
import os
import sys
from collections import defaultdict
from pathlib import Path

from rdkit import Chem, RDLogger
from rdkit.Chem import rdDepictor

import _dravone

NCI_LIST = "/usr/share/RDKit/Data/NCI/first_5K.smi"
SHARED_DATA = Path(__file__).resolve().parents[1].parent / "shared" / "data"
BOND_LENGTH = 14.4
TOO_CLOSE = 0.3          # of a bond length, between two atoms
ON_BOND = 0.25           # of a bond length, from an atom to a bond not its own
SMALL_RING = 8           # atoms: no atom of the structure belongs inside such a ring
TOUCH = 0.05             # document units: overlaps smaller than this are rounding
DARK_FILL = 128         # lightness below which a filled shape hides what lies under it
KINDS = ["label over bond", "label over label", "label over shape", "annotation over ink",
         "ink outside frame", "atoms too close"]


# --- geometry ---------------------------------------------------------------------------------

def rect_distance(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    dx = max(bx - (ax + aw), 0.0, ax - (bx + bw))
    dy = max(by - (ay + ah), 0.0, ay - (by + bh))
    return math.hypot(dx, dy)


def point_rect_distance(px, py, r):
    x, y, w, h = r
    dx = max(x - px, 0.0, px - (x + w))
    dy = max(y - py, 0.0, py - (y + h))
    return math.hypot(dx, dy)


def point_segment_distance(px, py, x1, y1, x2, y2):
    vx, vy = x2 - x1, y2 - y1
    length2 = vx * vx + vy * vy
    t = 0.0 if length2 == 0 else max(0.0, min(1.0, ((px - x1) * vx + (py - y1) * vy) / length2))
    return math.hypot(px - (x1 + t * vx), py - (y1 + t * vy))


def segments_cross(a, b):
    (x1, y1, x2, y2), (x3, y3, x4, y4) = a, b
    d = (x2 - x1) * (y4 - y3) - (y2 - y1) * (x4 - x3)
    if d == 0:
        return False
    t = ((x3 - x1) * (y4 - y3) - (y3 - y1) * (x4 - x3)) / d
    u = ((x3 - x1) * (y2 - y1) - (y3 - y1) * (x2 - x1)) / d
    return 0 <= t <= 1 and 0 <= u <= 1


def segment_rect_distance(seg, r):
    x1, y1, x2, y2 = seg
    x, y, w, h = r
    if point_rect_distance(x1, y1, r) == 0 or point_rect_distance(x2, y2, r) == 0:
        return 0.0
    corners = [(x, y), (x + w, y), (x + w, y + h), (x, y + h)]
    for i in range(4):
        edge = corners[i] + corners[(i + 1) % 4]
        if segments_cross(seg, edge):
            return 0.0
    best = min(point_rect_distance(x1, y1, r), point_rect_distance(x2, y2, r))
    for cx, cy in corners:
        best = min(best, point_segment_distance(cx, cy, x1, y1, x2, y2))
    return best


def shrunk(r, by=TOUCH):
    x, y, w, h = r
    return (x + by, y + by, max(w - 2 * by, 0.0), max(h - 2 * by, 0.0))


def stroke_touches(stroke, r):
    x1, y1, x2, y2, half = stroke
    return segment_rect_distance((x1, y1, x2, y2), shrunk(r)) < half


def inside(r, frame, tolerance=1e-6):
    x, y, w, h = r
    fx, fy, fw, fh = frame
    return (x >= fx - tolerance and y >= fy - tolerance and x + w <= fx + fw + tolerance
            and y + h <= fy + fh + tolerance)


def stroke_box(stroke):
    x1, y1, x2, y2, half = stroke
    return (min(x1, x2) - half, min(y1, y2) - half, abs(x2 - x1) + 2 * half, abs(y2 - y1) + 2 * half)


# --- the checks -------------------------------------------------------------------------------

def solid_shapes(doc):
    """The boxes of a drawing's boxes and ellipses filled in a dark colour (or the ink's)."""
    solids = []
    for arrow in json.loads(doc.to_json()).get("arrows", []):
        colour = arrow.get("color", "#000000").lstrip("#")
        rgb = [int(colour[k:k + 2], 16) for k in (0, 2, 4)] if len(colour) >= 6 else [0, 0, 0]
        if arrow.get("kind") in ("box", "roundedbox", "ellipse") and arrow.get("filled") and \
                (max(rgb) + min(rgb)) / 2 < DARK_FILL:
            x1, y1, x2, y2 = arrow["x1"], arrow["y1"], arrow["x2"], arrow["y2"]
            solids.append((min(x1, x2), min(y1, y2), abs(x2 - x1), abs(y2 - y1)))
    return solids


def collisions(geometry, atoms, solids=()):
    """The faults of one drawing: a list of (kind, detail, sides), where `sides` holds the atoms
    of each of the two things that collide (None where the layout cannot be the cause).
    `solids`: the boxes of dark filled shapes (solid_shapes)."""
    found = []
    frame = geometry["frame"]
    labels = geometry["labels"]
    bonds = geometry["bonds"]
    marks = geometry["marks"]
    label_box = {l["atom"]: l["boxes"] for l in labels}
    bond_atoms = {bond["bond"]: frozenset(bond["atoms"]) for bond in bonds}

    for label in labels:
        atom = label["atom"]
        for bond in bonds:
            if atom in bond["atoms"]:
                continue
            if any(stroke_touches(s, b) for s in bond["strokes"] for b in label["boxes"]):
                found.append(("label over bond", f"atom {atom}, bond {bond['bond']}",
                              (frozenset([atom]), bond_atoms[bond["bond"]])))
    for i, first in enumerate(labels):
        for second in labels[i + 1:]:
            if any(rect_distance(shrunk(a), shrunk(b)) == 0 and overlap(a, b)
                   for a in first["boxes"] for b in second["boxes"]):
                found.append(("label over label", f"atoms {first['atom']} and {second['atom']}",
                              (frozenset([first["atom"]]), frozenset([second["atom"]]))))
    for label in labels:
        for k, solid in enumerate(solids):
            if any(overlap(shrunk(b), solid) for b in label["boxes"]):
                found.append(("label over shape", f"atom {label['atom']}, shape {k}", None))
    for i, mark in enumerate(marks):
        box = shrunk(mark["box"])
        what = f"{mark['kind']} of atom {mark['atom']}"
        hit = None
        for atom, boxes in label_box.items():
            if any(overlap(box, b) for b in boxes):
                hit = (f"label of atom {atom}", frozenset([atom]))
                break
        if hit is None:
            for bond in bonds:
                if any(stroke_touches(s, mark["box"]) for s in bond["strokes"]):
                    hit = (f"bond {bond['bond']}", bond_atoms[bond["bond"]])
                    break
        if hit is None:
            for other in marks[i + 1:]:
                if overlap(box, other["box"]):
                    hit = (f"{other['kind']} of atom {other['atom']}", frozenset([other["atom"]]))
                    break
        if hit is not None:
            found.append(("annotation over ink", f"{what} on {hit[0]}", (frozenset([mark["atom"]]), hit[1])))

    outside = [b for l in labels for b in l["boxes"] if not inside(b, frame)]
    outside += [stroke_box(s) for bond in bonds for s in bond["strokes"] if not inside(stroke_box(s), frame)]
    outside += [m["box"] for m in marks if not inside(m["box"], frame)]
    if outside:
        found.append(("ink outside frame", f"{len(outside)} pieces, frame {fmt(frame)}, e.g. {fmt(outside[0])}",
                      None))

    close = closest_pairs(atoms, TOO_CLOSE * BOND_LENGTH)
    if close:
        found.append(("atoms too close", f"atoms {close[0][0]} and {close[0][1]}",
                      (frozenset(a for a, _ in close), frozenset(b for _, b in close))))
    return found


def overlap(a, b):
    ax, ay, aw, ah = a
    bx, by, bw, bh = b
    return ax < bx + bw and bx < ax + aw and ay < by + bh and by < ay + ah


def fmt(r):
    return "[" + ", ".join(f"{v:.1f}" for v in r) + "]"


def closest_pairs(points, limit):
    """Pairs of points nearer than `limit`, by a grid of cells of that size."""
    cells = defaultdict(list)
    pairs = []
    for i, (x, y) in enumerate(points):
        cx, cy = int(math.floor(x / limit)), int(math.floor(y / limit))
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                for j in cells.get((cx + dx, cy + dy), ()):
                    if math.hypot(points[j][0] - x, points[j][1] - y) < limit:
                        pairs.append((j, i))
        cells[(cx, cy)].append(i)
    return pairs


def layout_faults(points, bonds, bond_length):
    """What coordinates do that no drawing can make clear, as pairs of atom sets: two atoms
    closer than TOO_CLOSE bond lengths ({i}, {j}); an atom within ON_BOND bond lengths of a bond
    not its own ({i}, {a, b}); an atom inside a ring of up to SMALL_RING atoms that it is not
    part of ({i}, ring), as where two rings are laid over each other; two bonds without a common
    atom that cross ({a, b}, {c, d})."""
    faults = [(frozenset([i]), frozenset([j])) for i, j in closest_pairs(points, TOO_CLOSE * bond_length)]
    limit = ON_BOND * bond_length
    boxes = []
    for a, b in bonds:
        (x1, y1), (x2, y2) = points[a], points[b]
        boxes.append((min(x1, x2), min(y1, y2), max(x1, x2), max(y1, y2)))
        for i, (px, py) in enumerate(points):
            if i in (a, b) or px < min(x1, x2) - limit or px > max(x1, x2) + limit:
                continue
            if py >= min(y1, y2) - limit and py <= max(y1, y2) + limit and \
                    point_segment_distance(px, py, x1, y1, x2, y2) < limit:
                faults.append((frozenset([i]), frozenset([a, b])))
    for ring in small_rings(bonds):
        polygon = [points[a] for a in ring]
        for i, point in enumerate(points):
            if i not in ring and inside_polygon(point, polygon):
                faults.append((frozenset([i]), frozenset(ring)))
    order = sorted(range(len(bonds)), key=lambda k: boxes[k][0])
    for n, k in enumerate(order):
        for m in order[n + 1:]:
            if boxes[m][0] > boxes[k][2]:
                break
            if boxes[m][1] > boxes[k][3] or boxes[k][1] > boxes[m][3] or set(bonds[k]) & set(bonds[m]):
                continue
            if segments_cross(points[bonds[k][0]] + points[bonds[k][1]], points[bonds[m][0]] + points[bonds[m][1]]):
                faults.append((frozenset(bonds[k]), frozenset(bonds[m])))
    return faults


def small_rings(bonds):
    """The shortest ring through each bond, of up to SMALL_RING atoms, as atom lists in order."""
    neighbours = defaultdict(list)
    for a, b in bonds:
        neighbours[a].append(b)
        neighbours[b].append(a)
    rings = set()
    for a, b in bonds:
        # The shortest path from b back to a without the bond itself, breadth first.
        previous = {b: None}
        frontier = [b]
        for _ in range(SMALL_RING - 1):
            if not frontier or a in previous:
                break
            following = []
            for atom in frontier:
                for n in neighbours[atom]:
                    if n not in previous and not (atom == b and n == a):
                        previous[n] = atom
                        following.append(n)
            frontier = following
        if a not in previous:
            continue
        ring = [a]
        while ring[-1] != b:
            ring.append(previous[ring[-1]])
        if len(ring) <= SMALL_RING:
            rings.add(tuple(ring))
    unique = {}
    for ring in rings:
        unique.setdefault(frozenset(ring), ring)
    return list(unique.values())


def inside_polygon(point, polygon):
    x, y = point
    crossings = 0
    for (x1, y1), (x2, y2) in zip(polygon, polygon[1:] + polygon[:1]):
        if (y1 > y) != (y2 > y) and x < x1 + (y - y1) * (x2 - x1) / (y2 - y1):
            crossings += 1
    return crossings % 2 == 1


def caused_by_layout(sides, faults):
    """Whether each of the two colliding things belongs to one side of the same layout fault."""
    if sides is None:
        return False
    first, second = sides
    return any((first & p and second & q) or (first & q and second & p) for p, q in faults)


def document_layout_faults(doc):
    """layout_faults of a drawing's own coordinates, at its mean bond length."""
    points = [(a.x, a.y) for a in doc.atoms]
    bonds = [(b.a, b.b) for b in doc.bonds]
    lengths = [math.dist(points[a], points[b]) for a, b in bonds]
    return layout_faults(points, bonds, sum(lengths) / len(lengths) if lengths else BOND_LENGTH)


def rdkit_layout_crowded(smiles):
    """Whether RDKit's own 2D layout of the SMILES has a layout fault (see `layout_faults`)."""
    mol = Chem.MolFromSmiles(smiles)
    if mol is None or mol.GetNumAtoms() < 2:
        return False
    rdDepictor.Compute2DCoords(mol)
    conf = mol.GetConformer()
    points = [(conf.GetAtomPosition(i).x, conf.GetAtomPosition(i).y) for i in range(mol.GetNumAtoms())]
    bonds = [(b.GetBeginAtomIdx(), b.GetEndAtomIdx()) for b in mol.GetBonds()]
    lengths = [math.dist(points[a], points[b]) for a, b in bonds]
    mean = sum(lengths) / len(lengths) if lengths else 1.5
    return bool(layout_faults(points, bonds, mean))


# --- inputs -----------------------------------------------------------------------------------

def read_list(path, limit=None):
    items = []
    with open(path) as handle:
        for line in handle:
            parts = line.split()
            if not parts or parts[0].startswith("#"):
                continue
            name = parts[1] if len(parts) > 1 else str(len(items) + 1)
            items.append((name, parts[0]))
            if limit is not None and len(items) >= limit:
                break
    return items


def smiles_drawings(items):
    """(name, document or None, whether the layout itself is faulty) for each SMILES."""
    for name, smiles in items:
        try:
            doc = _dravone.from_smiles(smiles)
        except ValueError:
            continue
        yield f"{name} {smiles}", doc, lambda s=smiles: rdkit_layout_crowded(s)


def file_drawings(folder):
    """Every real file: documents at their own coordinates (a file's close atoms are its own)."""
    for path in sorted(folder.rglob("*")):
        if path.suffix.lower() not in (".mol", ".sdf", ".rxn", ".cdxml", ".cdx"):
            continue
        if path.suffix.lower() == ".sdf":
            sys.path.insert(0, os.path.dirname(_dravone.__file__))
            import dravone
            for record in dravone.read_records(str(path)):
                if record.document is not None:
                    yield f"{path.name}#{record.index}", record.document, lambda: True
            continue
        try:
            doc = _dravone.read(str(path))
        except (ValueError, OSError):
            continue
        yield path.name, doc, lambda: True


# --- the audit --------------------------------------------------------------------------------

def audit(drawings, styles=None):
    """Counts per kind over all drawings in every style: {'faults': {kind: [(name, detail)]},
    'layout': {name: [kind, ...]}, 'drawings': n}."""
    styles = styles or _dravone.drawing_styles()
    faults = defaultdict(list)
    layout = {}
    count = 0
    for name, doc, layout_faulty in drawings:
        atoms = [(a.x, a.y) for a in doc.atoms]
        solids = solid_shapes(doc)
        here = faulty = None
        for style in styles:
            doc.style = style
            found = collisions(doc._drawn_geometry(), atoms, solids)
            count += 1
            if not found:
                continue
            if here is None:
                here = document_layout_faults(doc)
            caused = [f for f in found if caused_by_layout(f[2], here)]
            if caused and faulty is None:
                faulty = layout_faulty()
            if caused and faulty:
                kinds = layout.setdefault(name, [])
                kinds[:] = sorted(set(kinds) | {kind for kind, _, _ in caused})
                found = [f for f in found if f not in caused]
            for kind, detail, _ in found:
                faults[kind].append((f"{name} [{style}]", detail))
    return {"faults": faults, "layout": layout, "drawings": count}


def report(result, show):
    faults = result["faults"]
    print(f"{result['drawings']} drawings")
    for kind in KINDS:
        items = faults.get(kind, [])
        drawings = len({name for name, _ in items})
        print(f"  {kind:22s} {len(items):6d} occurrences in {drawings:5d} drawings")
    for kind in KINDS:
        for name, detail in faults.get(kind, [])[:show]:
            print(f"    {kind}: {name}: {detail}")
    print(f"  layout faults (the layout or file puts atoms on top of each other): {len(result['layout'])}")
    for name, kinds in list(result["layout"].items())[:show]:
        print(f"    {name}: {', '.join(kinds)}")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("list", nargs="?", default=NCI_LIST)
    parser.add_argument("--limit", type=int)
    parser.add_argument("--show", type=int, default=5)
    parser.add_argument("--no-files", action="store_true", help="skip the real files")
    parser.add_argument("--files-only", action="store_true", help="only the real files")
    args = parser.parse_args()
    RDLogger.DisableLog("rdApp.*")

    def drawings():
        if not args.files_only:
            yield from smiles_drawings(read_list(args.list, args.limit))
        if not args.no_files and SHARED_DATA.is_dir():
            yield from file_drawings(SHARED_DATA)

    result = audit(drawings())
    report(result, args.show)
    return 1 if any(result["faults"].values()) else 0


if __name__ == "__main__":
    sys.exit(main())
