// Reaction SMILES ("reactants>agents>products", molecules separated by ".") in and out: read,
// each molecule is laid out on its own and the reaction drawn on one line; written, the
// molecules of a drawing are sorted by where they lie along its first reaction arrow.
#pragma once

#include "model/document.h"

#include <optional>
#include <string>

namespace dravone {

// More molecules than this in one reaction are refused: no scheme draws that many, and each
// is laid out on its own.
inline constexpr std::size_t kMaxReactionMolecules = 100;

// Whether SMILES text is a reaction: it holds '>', which no molecule SMILES does.
bool isReactionSmiles(const std::string& text);

// The reaction drawn as reactants + ... -> products with the agents above the arrow. Nothing
// when the text has not exactly two '>', or holds too many molecules, or a molecule cannot be
// read (its reason is noted).
std::optional<Document> documentFromReactionSmiles(const std::string& text);

// Reaction SMILES of the drawing: each molecule (connected atoms) before the tail of its first
// reaction arrow is a reactant, past the head a product, and between them an agent; each
// molecule's canonical SMILES, in drawing order. Empty when the drawing has no reaction arrow
// or a molecule has no SMILES.
std::string reactionSmilesOf(const Document& doc);

} // namespace dravone
