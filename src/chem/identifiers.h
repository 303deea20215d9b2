// Identifiers and properties of a drawing: canonical SMILES, MOL block, InChI, InChIKey, the
// molecular formula and the masses. Each call converts the whole drawing afresh (labels
// expanded, every molecule in it together) and discards the molecule at its end.
#pragma once

#include "model/document.h"
#include "model/read_result.h"

#include <optional>
#include <string>

namespace dravone {

struct FormulaAndMasses {
    std::string formula; // implicit hydrogens included
    double averageMass = 0.0;
    double exactMass = 0.0; // monoisotopic
};

// Why no one identifier, formula or mass stands for the drawing: it holds a query bond, whose
// order the input left open, so it stands for several compounds. Nothing for any other drawing.
std::optional<std::string> severalCompoundsRefusal(const Document& doc);

// Canonical isomeric SMILES; empty when the drawing fails sanitisation or stands for several
// compounds (severalCompoundsRefusal). When RDKit cannot read
// its own aromatic SMILES back, the Kekulé form of a second conversion is returned instead.
std::string smilesOf(const Document& doc);

// A MOL block with the wedge, hash and wavy bonds as drawn, written even for a drawing that
// fails sanitisation. It is in Kekulé form (bond types 1 and 2), which every reader takes;
// with `kekulize` false aromatic bonds have type 4, unless RDKit could not read such a block
// back (an N-H in an aromatic ring), when the block is in Kekulé form all the same.
std::string molBlockOf(const Document& doc, bool forceV3000 = false, bool kekulize = true);

// Standard InChI; empty for a drawing without atoms, one that fails sanitisation, one the
// InChI library refuses, or one that stands for several compounds.
std::string inchiOf(const Document& doc);

// InChIKey of inchiOf; empty when there is no InChI.
std::string inchiKeyOf(const Document& doc);

// inchiOf and inchiKeyOf, refused (with the reason) when the drawing has more atoms than the
// InChI library holds (inchiSizeRefusal) or stands for several compounds
// (severalCompoundsRefusal), instead of empty.
ReadResult<std::string> readInchi(const Document& doc);
ReadResult<std::string> readInchiKey(const Document& doc);

// Nothing for a drawing without atoms, one that fails sanitisation, or one that stands for
// several compounds.
std::optional<FormulaAndMasses> formulaAndMasses(const Document& doc);

} // namespace dravone
