// The chemistry members of `Document` (identifiers, formula and masses, the representation) and
// the module function from_smiles. Every call converts the drawing as it is now; nothing is
// kept between calls.
#include "module/surface.h"

#include "chem/document_from_inchi.h"
#include "chem/identifiers.h"
#include "formats/reaction_smiles.h"
#include "chem/molecule_to_document.h"
#include "formats/mol_reading.h"
#include "formats/mol_writing.h"
#include "model/document.h"
#include "module/engine_call.h"

namespace py = pybind11;

namespace dravone::surface {

namespace {

// A drawing that stands for several compounds (a query bond leaves an order open) has no one
// identifier, formula or mass: ValueError with the reason, rather than those of one of them.
void refuseSeveralCompounds(const Document& doc, const std::string& what)
{
    if (const std::optional<std::string> refusal = severalCompoundsRefusal(doc))
        throw py::value_error(what + ": " + *refusal);
}

// The formula and masses of the drawing; nothing without a structure, ValueError for a drawing
// of several compounds.
std::optional<FormulaAndMasses> formulaAndMassesOrRaise(const Document& doc, const char* what)
{
    refuseSeveralCompounds(doc, std::string("no ") + what + " for this drawing");
    return formulaAndMasses(doc);
}

} // namespace

void defineIdentifiers(py::class_<Document>& cls)
{
    // Each converts a copy of the drawing, so another thread may edit it meanwhile.
    const auto identifier = [](std::string (*of)(const Document&), const char* what) {
        return [of, what](const Document& doc) {
            refuseSeveralCompounds(doc, std::string("no ") + what + " for this drawing");
            const Document copy = doc;
            return released([&] { return of(copy); });
        };
    };
    // The same for an identifier with a size limit: beyond it, ValueError naming the limit.
    const auto limitedIdentifier = [](ReadResult<std::string> (*of)(const Document&)) {
        return [of](const Document& doc) {
            const Document copy = doc;
            return resultOrRaise([&] { return of(copy); }, "no InChI for this drawing");
        };
    };
    cls.def("to_smiles", identifier(&smilesOf, "SMILES"),
             "Canonical isomeric SMILES; empty when RDKit cannot read the drawing. Raises ValueError "
             "for a drawing with a query bond, which stands for several compounds.")
        .def(
            "to_molblock",
            [](const Document& doc, bool kekulize) {
                const Document copy = doc;
                return released([&] { return molFileOf(copy, kekulize); });
            },
            py::kw_only(), py::arg("kekulize") = true,
            "The drawing as a MOL block with the wedges as drawn, in Kekulé form unless kekulize "
            "is False (aromatic bonds then have type 4).")
        .def("to_inchi", limitedIdentifier(&readInchi),
             "Standard InChI; empty when there is none. Raises ValueError for a drawing of more "
             "atoms than the InChI library holds (1,023), or with a query bond.")
        .def("to_inchikey", limitedIdentifier(&readInchiKey),
             "Standard InChIKey; empty when there is none. Raises ValueError as to_inchi does.")
        .def("to_reaction_smiles", identifier(&reactionSmilesOf, "reaction SMILES"),
             "Reaction SMILES (reactants>agents>products) by where each molecule lies along the "
             "first reaction arrow; empty without a reaction arrow. Raises ValueError as to_smiles does.");
}

void defineFormulaAndMasses(py::class_<Document>& cls)
{
    cls.def_property_readonly("formula",
                              [](const Document& doc) {
                                  const auto result = formulaAndMassesOrRaise(doc, "formula");
                                  return result ? result->formula : std::string();
                              },
                              "The molecular formula, such as C2H6O; empty when the drawing holds no structure. "
                              "Raises ValueError for a drawing with a query bond.")
        .def_property_readonly("mw",
                               [](const Document& doc) {
                                   const auto result = formulaAndMassesOrRaise(doc, "molecular weight");
                                   return result ? result->averageMass : 0.0;
                               },
                               "The average molecular weight in g/mol; 0 without a structure.")
        .def_property_readonly("exact_mass",
                               [](const Document& doc) {
                                   const auto result = formulaAndMassesOrRaise(doc, "exact mass");
                                   return result ? result->exactMass : 0.0;
                               },
                               "The monoisotopic mass in Da; 0 without a structure.");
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

void defineFromSmiles(py::module_& m)
{
    m.def(
        "from_smiles",
        [](const std::string& smiles) {
            const std::string invalid = "not a valid SMILES: " + quotedInput(smiles);
            if (isReactionSmiles(smiles))
                return readOrRaise([&] { return documentFromReactionSmiles(smiles); }, invalid);
            // A SMILES RDKit cannot parse is "not valid", with RDKit's reason; one beyond a
            // limit is valid but cannot be read here, and the message names the limit.
            std::string parseError;
            ReadResult<Document> doc = released([&] {
                ReadResult<Document> result = readSmiles(smiles);
                if (!result)
                    parseError = refusalReason();
                return result;
            });
            if (doc)
                return std::move(*doc.value);
            if (doc.reason == "not a valid SMILES")
                throw py::value_error(parseError.empty() || parseError == doc.reason ? invalid
                                                                                     : invalid + ": " + parseError);
            throw py::value_error("cannot read SMILES " + quotedInput(smiles) + ": " + doc.reason);
        },
        py::arg("smiles"),
        "A structure from SMILES, laid out in 2D; reaction SMILES (reactants>agents>products) "
        "give the reaction drawn with its arrow.");
}

void defineFromMolBlock(py::module_& m)
{
    m.def(
        "from_molblock",
        [](const std::string& block) {
            // Read as a .mol file is, with its abbreviations, brackets and aliases: the block
            // to_molblock writes reads back as its drawing.
            std::string reason;
            std::optional<Document> doc = released([&] {
                MolReading reading = readMolFile(QString::fromStdString(block));
                if (!reading.document)
                    reason = reading.error.toStdString();
                return std::move(reading.document);
            });
            // The first line is a free title: the reason says more than quoting it would.
            if (!doc)
                throw py::value_error(reason.empty() ? "not a valid MOL block" : "not a valid MOL block: " + reason);
            return std::move(*doc);
        },
        py::arg("text"),
        "A structure from a MOL block (V2000 or V3000) at its own coordinates, with its "
        "abbreviations, brackets and aliases, as read() reads a .mol file.");
}

void defineFromInchi(py::module_& m)
{
    m.def(
        "from_inchi",
        [](const std::string& inchi) {
            return readOrRaise([&] { return documentFromInchi(inchi); },
                               "not a valid InChI: " + quotedInput(inchi));
        },
        py::arg("text"), "A structure from an InChI, laid out in 2D.");
}

} // namespace dravone::surface
