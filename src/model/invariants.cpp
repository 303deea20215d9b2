/*
 * Checks a document against its structural rules and returns the text of the first one broken, or
 * an empty string. invariantViolation goes through the atoms, then the bonds, then arrows, texts,
 * fills, brackets and aromatic circle overrides, and last the document's own settings. Each helper
 * returns at its first finding, so a document with several faults reports just one. Nothing is
 * changed or repaired.
 */
#include "model/invariants.h"

#include "model/text_faces.h"

#include <algorithm>
#include <cmath>

namespace dravone {

namespace {

bool validIndex(std::int32_t index, std::size_t count)
{
    return index >= 0 && static_cast<std::size_t>(index) < count;
}

bool allValid(const std::vector<std::int32_t>& indices, std::size_t count)
{
    // An empty list passes, so callers that need atoms test the size themselves.
    return std::all_of(indices.begin(), indices.end(), [count](std::int32_t i) { return validIndex(i, count); });
}

bool inRange(std::int32_t value, std::int32_t low, std::int32_t high)
{
    // Both bounds are allowed values.
    return value >= low && value <= high;
}

QString atomViolation(const Atom& atom)
{
    if (atom.map < 0)
        return "negative map number";
    if (!inRange(atom.lonePairs, 0, 4))
        return "lone pairs out of range";
    if (!inRange(atom.radicals, 0, 2))
        return "radicals out of range";
    if (!inRange(atom.partial, -1, 1))
        return "partial charge mark out of range";
    if (!inRange(atom.isotope, 0, kMaxIsotope))
        return "mass number out of range";
    // An unset count passes; a count set to 0 is a stated value and is valid too.
    if (atom.hydrogens && !inRange(*atom.hydrogens, 0, kMaxFixedHydrogens))
        return "fixed hydrogen count out of range";
    if (!facesWithin(atom.labelFaces, labelFaceRoom(atom)))
        return "label faces outside the label";
    return {};
}

QString bondViolation(const Bond& bond, std::size_t atomCount)
{
    // Checked against the document's atom count: with 5 atoms the ends may be 0 to 4.
    if (!validIndex(bond.a, atomCount) || !validIndex(bond.b, atomCount))
        return "bond end out of range";
    if (bond.a == bond.b)
        return "bond joins an atom to itself";
    if (!inRange(bond.order, 1, 3))
        return "bond order out of range";
    // An enum can hold a number that none of its enumerators has, so the number itself is checked.
    // The bound is a literal and must follow the enum if that grows.
    if (!inRange(static_cast<std::int32_t>(bond.stereo), 0, 7))
        return "bond stereo out of range";
    if (!inRange(static_cast<std::int32_t>(bond.position), 0, 3))
        return "bond position out of range";
    if (bond.dative && bond.order != 1)
        return "dative bond that is not single";
    if (!inRange(static_cast<std::int32_t>(bond.config), 0, 3))
        return "double-bond configuration out of range";
    // Drawn is the one configuration that a bond of any order may have.
    if (bond.config != DoubleBondConfig::Drawn && bond.order != 2)
        return "configuration on a bond that is not double";
    if (bond.query && !inRange(static_cast<std::int32_t>(*bond.query), 0, 3))
        return "bond query out of range";
    if (bond.query && bond.order != kQueryBondOrder)
        return "query bond whose order is not single";
    // A query excludes both of these, even where the order alone would allow a dative bond.
    if (bond.query && (bond.dative || bond.config != DoubleBondConfig::Drawn))
        return "query bond that is dative or of a stated configuration";
    return {};
}

QString itemViolation(const Document& doc)
{
    const std::size_t n = doc.atoms.size();
    for (const Arrow& arrow : doc.arrows) {
        if (!std::isfinite(arrow.x1) || !std::isfinite(arrow.y1) || !std::isfinite(arrow.x2) ||
            !std::isfinite(arrow.y2) || !std::isfinite(arrow.bend))
            return "arrow geometry not finite";
        // Brace is taken as the last kind: one added after it would be refused until this bound
        // names it.
        if (!inRange(static_cast<std::int32_t>(arrow.kind), 0, static_cast<std::int32_t>(ArrowKind::Brace)))
            return "arrow kind out of range";
    }
    for (const TextNote& text : doc.texts) {
        if (!std::isfinite(text.x) || !std::isfinite(text.y))
            return "text position not finite";
        // The finite test is needed beside the comparison, because a NaN is not <= 0 and would
        // pass it.
        if (!std::isfinite(text.scale) || text.scale <= 0)
            return "text scale not finite and positive";
        if (!facesWithin(text.faces, text.text.size()))
            return "text faces outside the text";
    }
    for (const Fill& fill : doc.fills) {
        // Three atoms are the fewest that enclose an area.
        if (fill.atoms.size() < 3 || !allValid(fill.atoms, n))
            return "fill atoms invalid";
        if (!fill.color.isValid())
            return "fill colour invalid";
    }
    for (const Bracket& bracket : doc.brackets) {
        // One atom is enough for a bracket; removeAtoms keeps this rule by erasing brackets left
        // empty.
        if (bracket.atoms.empty() || !allValid(bracket.atoms, n))
            return "bracket atoms invalid";
    }
    for (const auto& ring : doc.aromaticCircleOverrides) {
        if (ring.size() < 3 || !allValid(ring, n))
            return "aromatic circle override atoms invalid";
        // Looks for a neighbouring pair whose left value is not the smaller: 2, 5, 5 fails on the
        // repeat and 2, 7, 4 on the drop. Strict order rules out duplicates and gives each set of
        // atoms a single form. removeAtoms and append keep it, since their renumbering preserves
        // order.
        if (std::adjacent_find(ring.begin(), ring.end(), std::greater_equal<>()) != ring.end())
            return "aromatic circle override not strictly ascending";
    }
    return {};
}

} // namespace

QString invariantViolation(const Document& doc)
{
    for (const Atom& atom : doc.atoms) {
        // An empty string means that the atom passed, and the loop goes on.
        if (QString problem = atomViolation(atom); !problem.isEmpty())
            return problem;
    }
    for (const Bond& bond : doc.bonds) {
        if (QString problem = bondViolation(bond, doc.atoms.size()); !problem.isEmpty())
            return problem;
    }
    if (QString problem = itemViolation(doc); !problem.isEmpty())
        return problem;
    if (!inRange(static_cast<std::int32_t>(doc.carbonLabels), 0, 2))
        return "carbon labels out of range";
    if (!std::isfinite(doc.pageOrigin.x()) || !std::isfinite(doc.pageOrigin.y()))
        return "page origin not finite";
    return {};
}

} // namespace dravone
