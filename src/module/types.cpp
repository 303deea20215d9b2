// Registration of `Atom`, `Bond` and `Document` and of the module functions, in the order in
// which Python lists them.
#include "module/surface.h"

#include "chem/elements.h"
#include "io/json_names.h"
#include "model/document.h"

#include <pybind11/stl.h>

namespace py = pybind11;

namespace dravone::surface {

namespace {

std::string atomSymbol(const Atom& atom)
{
    return displaySymbol(atom.z, atom.label).toStdString();
}

// The orders a query bond allows, named as the native file names them; nothing for a bond of
// one order.
std::optional<std::string> queryName(const Bond& bond)
{
    if (!bond.query)
        return std::nullopt;
    return QString(json_names::nameOf(json_names::kBondQuery, int(*bond.query))).toStdString();
}

} // namespace

void registerAtom(py::module_& m)
{
    py::class_<Atom>(m, "Atom", "An atom of a drawing (a copy: changing the drawing leaves it as it was).")
        .def_property_readonly("symbol", &atomSymbol,
                               "Element symbol, or the abbreviation (Boc, OMe…) if it has one")
        .def_property_readonly("x", [](const Atom& atom) { return atom.x; }, "Points, x to the right")
        .def_property_readonly("y", [](const Atom& atom) { return atom.y; }, "Points, y down")
        .def_property_readonly("charge", [](const Atom& atom) { return atom.charge; }, "Formal charge")
        .def_property_readonly(
            "isotope", [](const Atom& atom) { return atom.isotope; },
            "Mass number, 0 for the natural mixture")
        .def("__repr__", [](const Atom& atom) { return "<Atom " + atomSymbol(atom) + ">"; });
}

void registerBond(py::module_& m)
{
    py::class_<Bond>(m, "Bond", "A bond of a drawing between atoms a and b (a copy).")
        .def_property_readonly("a", [](const Bond& bond) { return bond.a; },
                               "Index of the first atom (the narrow end of a wedge)")
        .def_property_readonly("b", [](const Bond& bond) { return bond.b; }, "Index of the second atom")
        .def_property_readonly("order", [](const Bond& bond) { return bond.order; },
                               "Bond order: 1, 2 or 3 (1 for a query bond)")
        .def_property_readonly(
            "dative", [](const Bond& bond) { return bond.dative; },
            "True for a coordinate bond from its donor a to its acceptor b")
        .def_property_readonly("query", &queryName,
                               "The orders a query bond allows, where its input left the order open: "
                               "'single or double', 'single or aromatic', 'double or aromatic' or "
                               "'any'; None for a bond of one order")
        .def("__repr__", [](const Bond& bond) {
            const std::optional<std::string> query = queryName(bond);
            return "<Bond " + std::to_string(bond.a) + "-" + std::to_string(bond.b) +
                   (query ? " " + *query : " order " + std::to_string(bond.order)) + ">";
        });
}

// Members appear in this order: __init__, atoms, bonds, style, add_atom, add_bond, hotkeys,
// clean, to_smiles, to_molblock, to_inchi, to_inchikey, to_json, to_svg, to_png, formula, mw,
// exact_mass, save, export, _repr_svg_, __repr__. Each feature group defines its members in a
// file of its own (surface.h) and is called here at its place in that order.
void registerDocument(py::module_& m)
{
    py::class_<Document> cls(m, "Document",
                            "A drawing: atoms, bonds, arrows, text and the settings it is drawn with.");
    cls.def(py::init<>())
        // Lists of copies: an element stays valid and unchanged whatever happens later.
        .def_property_readonly("atoms", [](const Document& doc) { return doc.atoms; },
                               "The atoms, as a list of copies, in index order.")
        .def_property_readonly("bonds", [](const Document& doc) { return doc.bonds; },
                               "The bonds, as a list of copies, in index order.");
    defineStyle(cls);
    defineEditingMembers(cls); // add_atom, add_bond, hotkeys, clean
    defineIdentifiers(cls);
    defineToJson(cls);
    definePictureMembers(cls); // to_svg, to_png
    defineFormulaAndMasses(cls);
    defineSave(cls);
    defineExportMembers(cls); // export, _repr_svg_, _repr_png_
    defineRepr(cls);
    definePickling(cls);
    defineDrawnGeometry(cls);
}

// Functions appear in this order: from_smiles, from_molblock, from_inchi, from_json, read, drawing_styles,
// draw_grid.
void registerFunctions(py::module_& m)
{
    defineFromSmiles(m);
    defineFromMolBlock(m);
    defineFromInchi(m);
    defineFromJson(m);
    defineRead(m);
    defineRecordReading(m);
    defineDrawingStyles(m);
    defineDrawGrid(m);
}

} // namespace dravone::surface
