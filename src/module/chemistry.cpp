// The chemistry members of `Document` (identifiers, formula and masses, the representation) and
// the module function from_smiles. Every call converts the drawing as it is now; nothing is
// kept between calls.
#include "module/surface.h"

#include "chem/identifiers.h"
#include "chem/molecule_to_document.h"
#include "model/document.h"

namespace py = pybind11;

namespace dravone::surface {

void defineIdentifiers(py::class_<Document>& cls)
{
    cls.def("to_smiles", [](const Document& doc) { return smilesOf(doc); })
        .def("to_molblock", [](const Document& doc) { return molBlockOf(doc, false); })
        .def("to_inchi", [](const Document& doc) { return inchiOf(doc); })
        .def("to_inchikey", [](const Document& doc) { return inchiKeyOf(doc); });
}

void defineFormulaAndMasses(py::class_<Document>& cls)
{
    cls.def_property_readonly("formula",
                              [](const Document& doc) {
                                  const auto result = formulaAndMasses(doc);
                                  return result ? result->formula : std::string();
                              })
        .def_property_readonly("mw",
                               [](const Document& doc) {
                                   const auto result = formulaAndMasses(doc);
                                   return result ? result->averageMass : 0.0;
                               })
        .def_property_readonly("exact_mass", [](const Document& doc) {
            const auto result = formulaAndMasses(doc);
            return result ? result->exactMass : 0.0;
        });
}

void defineRepr(py::class_<Document>& cls)
{
    cls.def("__repr__", [](const Document& doc) {
        const auto result = formulaAndMasses(doc);
        if (result)
            return "<dravone.Document " + result->formula + ">";
        return "<dravone.Document " + std::to_string(doc.atoms.size()) + " atoms>";
    });
}

namespace {

// The input as shown in a message: at most 200 bytes of it, a NUL written as "\0".
std::string shortened(const std::string& text)
{
    constexpr std::size_t kShown = 200;
    return shownPath(text.size() <= kShown ? text : text.substr(0, kShown) + "...");
}

} // namespace

void defineFromSmiles(py::module_& m)
{
    m.def(
        "from_smiles",
        [](const std::string& smiles) {
            ReadResult<Document> doc = readSmiles(smiles);
            if (!doc && doc.reason == "not a valid SMILES")
                throw py::value_error("not a valid SMILES: " + shortened(smiles));
            if (!doc)
                throw py::value_error("cannot read SMILES " + shortened(smiles) + ": " + doc.reason);
            return std::move(*doc.value);
        },
        py::arg("smiles"), "A structure from SMILES, laid out in 2D.");
}

} // namespace dravone::surface
