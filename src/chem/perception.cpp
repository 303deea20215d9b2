/*
 * Builds one RDKit molecule from the drawing and reads it in two stages. Valences come first, atom
 * by atom, so they survive when the later sanitising fails; rings and stereo descriptors then need
 * the sanitised molecule and are worked out only on request. Results go back by the drawing's own
 * indices, which relies on the molecule holding the drawn atoms first and in document order.
 */
#include "chem/perception.h"

#include "chem/document_to_molecule.h"

#include <CIPLabeler/CIPLabeler.h>
#include <GraphMol/RWMol.h>

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace dravone {

namespace {

// Each atom is checked on its own, so one bad valence marks that atom and leaves the others with
// their counts.
std::vector<AtomValence> valencesOf(RDKit::RWMol& mol, unsigned drawnAtoms)
{
    std::vector<AtomValence> valences(drawnAtoms);
    for (RDKit::Atom* atom : mol.atoms()) {
        const unsigned index = atom->getIdx();
        if (index >= drawnAtoms)
            break; // atoms of expanded labels come after the drawn ones
        try {
            atom->updatePropertyCache(true);
            // Hydrogens that are atoms of the molecule are not in this count, only those held as
            // numbers on the atom.
            valences[index].implicitHCount = static_cast<std::int32_t>(atom->getTotalNumHs());
        } catch (const std::exception&) {
            valences[index].valenceError = true;
        }
    }
    return valences;
}

// Whether the document lists the ring (as its sorted atom indices) among its circle overrides.
bool isListed(const Document& doc, const std::vector<int>& ring)
{
    // RDKit lists a ring in walking order, so a copy is sorted: ring 4, 2, 3 matches the entry 2,
    // 3, 4. Entries are compared as stored and must already ascend.
    std::vector<int> sorted = ring;
    std::sort(sorted.begin(), sorted.end());
    return std::any_of(doc.aromaticCircleOverrides.begin(), doc.aromaticCircleOverrides.end(),
                       [&](const std::vector<std::int32_t>& entry) {
                           return std::equal(entry.begin(), entry.end(), sorted.begin(), sorted.end());
                       });
}

void findRings(const RDKit::RWMol& mol, const Document& doc, ChemicalFacts& facts)
{
    const unsigned drawnAtoms = static_cast<unsigned>(doc.atoms.size());
    for (const std::vector<int>& ring : mol.getRingInfo()->atomRings()) {
        // One atom from an expanded label is enough to keep a ring out; the index test comes
        // first.
        const bool aromatic = std::all_of(ring.begin(), ring.end(), [&](int atom) {
            return static_cast<unsigned>(atom) < drawnAtoms && mol.getAtomWithIdx(atom)->getIsAromatic();
        });
        if (aromatic)
            facts.aromaticRings.push_back(ring);
        if (isListed(doc, ring))
            facts.listedRings.push_back(ring);
    }
}

// The "_CIPCode" property of an RDKit atom or bond, when it carries one.
template <typename Item> bool cipCode(const Item& item, QString& code)
{
    std::string value;
    if (!item.getPropIfPresent(RDKit::common_properties::_CIPCode, value))
        return false;
    code = QString::fromStdString(value);
    return true;
}

// The first drawn bond between every pair of atoms (smaller index first), as bondBetween finds
// it, built once for all the bond descriptors.
std::map<std::pair<int, int>, int> firstBonds(const Document& doc)
{
    std::map<std::pair<int, int>, int> bonds;
    for (std::size_t i = 0; i < doc.bonds.size(); ++i) {
        const Bond& bond = doc.bonds[i];
        // emplace keeps the existing entry: with bond 0 as 5-2 and bond 3 as 2-5, the key (2, 5)
        // stays at 0.
        bonds.emplace(std::minmax(bond.a, bond.b), static_cast<int>(i));
    }
    return bonds;
}

std::vector<CipLabel> cipLabelsOf(RDKit::RWMol& mol, const Document& doc)
{
    std::vector<CipLabel> labels;
    try {
        RDKit::CIPLabeler::assignCIPLabels(mol);
    } catch (...) {
        return labels; // the labeller gave up (iteration limit or an internal error)
    }
    const unsigned drawnAtoms = static_cast<unsigned>(doc.atoms.size());
    QString code;
    for (const RDKit::Atom* atom : mol.atoms())
        if (atom->getIdx() < drawnAtoms && cipCode(*atom, code))
            labels.push_back({static_cast<std::int32_t>(atom->getIdx()), -1, code});
    std::map<std::pair<int, int>, int> bonds;
    for (const RDKit::Bond* bond : mol.bonds()) {
        const int a = static_cast<int>(bond->getBeginAtomIdx());
        const int b = static_cast<int>(bond->getEndAtomIdx());
        // Testing the larger index covers both ends.
        if (static_cast<unsigned>(std::max(a, b)) >= drawnAtoms || !cipCode(*bond, code))
            continue;
        // The map is built at the first labelled bond, so a drawing without any skips the cost.
        if (bonds.empty())
            bonds = firstBonds(doc);
        const auto found = bonds.find(std::minmax(a, b));
        labels.push_back({-1, found == bonds.end() ? -1 : found->second, code});
    }
    return labels;
}

} // namespace

ChemicalFacts perceive(const Document& doc, PerceptionNeeds needs)
{
    ChemicalFacts facts;
    const unsigned drawnAtoms = static_cast<unsigned>(doc.atoms.size());
    const std::unique_ptr<RDKit::RWMol> mol = documentToMolecule(doc, true);
    facts.valences = valencesOf(*mol, drawnAtoms);
    if (doc.atoms.empty() || (!needs.aromaticRings && !needs.cipLabels))
        return facts;
    // On failure the valences already read are still returned, with rings and labels empty.
    if (!sanitizeAndAssignStereo(*mol, true))
        return facts;
    if (needs.aromaticRings)
        findRings(*mol, doc, facts);
    if (needs.cipLabels)
        facts.cipLabels = cipLabelsOf(*mol, doc);
    return facts;
}

} // namespace dravone
