// Document._drawn_geometry: the drawing's geometry as painted, for the picture audit
// (scripts/audit_pictures.py). Rectangles are [x, y, width, height] and strokes
// [x1, y1, x2, y2, half width], in document units (y down).
#include "module/surface.h"

#include "render/drawn_geometry.h"

#include <pybind11/stl.h>

namespace py = pybind11;

namespace dravone::surface {

namespace {

// Plain numbers in a list, so that the Python side needs no Qt type to read a box.
py::list rect(const QRectF& r)
{
    py::list values;
    for (double v : {r.x(), r.y(), r.width(), r.height()})
        values.append(v);
    return values;
}

// Runs with the GIL held throughout, since it builds Python objects as it goes and reads the
// caller's document directly instead of a copy. No other Python thread can therefore edit the
// bonds between the layout and the lookups below.
py::dict geometryOf(const Document& doc)
{
    const DrawnGeometry geometry = drawnGeometry(doc);
    py::list labels;
    for (const DrawnLabel& label : geometry.labels) {
        // A label may have several boxes; they stay separate instead of being merged into one
        // rectangle.
        py::list boxes;
        for (const QRectF& box : label.boxes)
            boxes.append(rect(box));
        labels.append(py::dict(py::arg("atom") = label.atom, py::arg("boxes") = boxes));
    }
    py::list bonds;
    for (const DrawnBond& bond : geometry.bonds) {
        py::list strokes;
        for (const InkStroke& s : bond.strokes)
            strokes.append(py::make_tuple(s.line.x1(), s.line.y1(), s.line.x2(), s.line.y2(), s.halfWidth));
        // The geometry gives a bond's index, and its end atoms are looked up in the same document.
        // The index must therefore still be valid in doc.bonds.
        bonds.append(py::dict(py::arg("bond") = bond.bond, py::arg("atoms") = py::make_tuple(doc.bonds[bond.bond].a, doc.bonds[bond.bond].b),
                              py::arg("strokes") = strokes));
    }
    py::list marks;
    for (const DrawnMark& mark : geometry.marks)
        marks.append(py::dict(py::arg("atom") = mark.atom, py::arg("kind") = mark.kind.toStdString(),
                              py::arg("box") = rect(mark.box)));
    // Apart from the frame, each entry is a list of dicts that carry their own atom or bond index,
    // so a reader need not rely on list positions.
    return py::dict(py::arg("frame") = rect(geometry.frame), py::arg("labels") = labels, py::arg("bonds") = bonds,
                    py::arg("marks") = marks);
}

} // namespace

void defineDrawnGeometry(py::class_<Document>& cls)
{
    cls.def("_drawn_geometry", &geometryOf,
            "The drawing's geometry as painted, in document units: 'frame', 'labels' (glyph boxes per "
            "atom), 'bonds' (stroked lines per bond) and 'marks' (charges, radicals, lone pairs, partial "
            "charges, numbers, stereo labels).");
}

} // namespace dravone::surface
