// Editing members of `Document`: add_atom, add_bond, hotkeys and clean. Every argument is
// checked before the document changes.
#include "module/surface.h"

#include "chem/structure_limits.h"
#include "edit/clean_layout.h"
#include "edit/hotkeys.h"
#include "edit/labels.h"
#include "model/graph.h"

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <utility>

namespace py = pybind11;

namespace dravone::surface {

namespace {

int addLabelled(Document& doc, const std::string& label, double x, double y)
{
    const std::optional<int> index = addLabelledAtom(doc, label, x, y);
    if (!index)
        throw py::value_error(labelRefusal(label));
    return *index;
}

void addCheckedBond(Document& doc, int a, int b, int order)
{
    const int count = static_cast<int>(doc.atoms.size());
    if (a < 0 || b < 0 || a >= count || b >= count || a == b)
        throw py::index_error("no such atoms");
    if (order < 1 || order > 3)
        throw py::value_error("order must be 1, 2 or 3");
    addBond(doc, a, b, order);
}

// Each key looks at every atom of the drawing, so one call's cost grows with keys times atoms:
// a string of a million keys would run for hours. No one types more than this in one go.
constexpr qsizetype kMaxKeysPerCall = 10000;

std::pair<int, int> typeKeys(Document& doc, int atom, const std::string& keys,
                             std::optional<int> bond)
{
    const Hotspot start = bond ? Hotspot{-1, *bond} : Hotspot{atom, -1};
    if (start.atom >= static_cast<int>(doc.atoms.size()) ||
        start.bond >= static_cast<int>(doc.bonds.size()))
        throw py::index_error("no such atom or bond");
    const QString text = QString::fromStdString(keys);
    if (text.size() > kMaxKeysPerCall)
        throw py::value_error("too many hotkeys: at most " + std::to_string(kMaxKeysPerCall) +
                              " in one call");
    // A drawing typed with keys is held to the limits of one read from a file: the keys of a
    // call that would take it past them are undone together.
    Document before = doc;
    const HotkeyRun run = typeHotkeys(doc, start, text);
    if (const std::optional<std::string> refusal = perceptionRefusal(doc)) {
        doc = std::move(before);
        throw py::value_error(*refusal);
    }
    if (run.refusedKey)
        throw py::value_error("not a hotkey here: " + run.refusedKey->toStdString());
    return {run.hotspot.atom, run.hotspot.bond};
}

} // namespace

void defineEditingMembers(py::class_<Document>& cls)
{
    cls.def("add_atom", &addLabelled, py::arg("label") = "C", py::arg("x") = 0.0,
            py::arg("y") = 0.0,
            "Add an atom: an element, an abbreviation (OMe, Boc…) or a SMILES fragment. Returns "
            "its index.")
        .def("add_bond", &addCheckedBond, py::arg("a"), py::arg("b"), py::arg("order") = 1)
        .def("hotkeys", &typeKeys, py::arg("atom"), py::arg("keys"), py::arg("bond") = py::none(),
             "Type structure-editor hotkeys with this atom as the hotspot (or atom=-1, bond=i for "
             "a bond). Returns the final (atom, bond) hotspot.")
        .def(
            "clean",
            [](Document& doc, const std::vector<int>& atoms) { doc = cleanLayout(doc, atoms); },
            py::arg("atoms") = std::vector<int>{},
            "Lay out afresh with RDKit; with atoms, only the molecules containing them.");
}

} // namespace dravone::surface
