#include "chem/inchi.h"

#include <GraphMol/FileParsers/MolFileStereochem.h>
#include <GraphMol/GraphMol.h>
#include <GraphMol/MolOps.h>
#include <GraphMol/PeriodicTable.h>

#include "chem/inchi_library.h"
#include "chem/inchi_parse.h"
#include "model/read_result.h"

#include <inchi_api.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

namespace dravone {

std::mutex& inchiLibrary()
{
    static std::mutex library;
    return library;
}

namespace {

// The library reads an InChI of at most this many atoms other than hydrogen (measured: a chain
// of 1,024 carbons reads, one of 1,025 is refused).
constexpr unsigned int kMaxInchiReadAtoms = 1024;

// Frees what GetStdINCHI allocated, however the call went.
struct InchiOutput {
    inchi_Output data{};
    ~InchiOutput() { FreeStdINCHI(&data); }
};

// Whether the text holds a number written with a leading zero ("c024"). No InChI layer writes
// one.
bool hasZeroLedNumber(const std::string& text)
{
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        const bool starts =
            text[i] == '0' && (i == 0 || !std::isdigit(static_cast<unsigned char>(text[i - 1])));
        if (starts && std::isdigit(static_cast<unsigned char>(text[i + 1])))
            return true;
    }
    return false;
}

// Whether a component of the connection layer is a lone atom number ("/c3"). InChI writes
// nothing there for a component of one atom, so no InChI has one.
bool hasLoneAtomConnection(const std::string& text)
{
    const std::size_t start = text.find("/c");
    if (start == std::string::npos)
        return false;
    const std::size_t end = std::min(text.find('/', start + 2), text.size());
    const std::string layer = text.substr(start + 2, end - start - 2);
    std::size_t from = 0;
    while (from <= layer.size()) {
        const std::size_t to = std::min(layer.find(';', from), layer.size());
        std::string component = layer.substr(from, to - from);
        const std::size_t star = component.find('*'); // a repeat count: "2*1-2"
        if (star != std::string::npos)
            component.erase(0, star + 1);
        if (!component.empty() &&
            std::all_of(component.begin(), component.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
            return true;
        from = to + 1;
    }
    return false;
}

// The first layer after the version, the formula ("C2H6O" of "InChI=1S/C2H6O/c1-2-3").
std::string firstLayer(const std::string& inchi)
{
    const std::size_t start = inchi.find('/') + 1;
    return inchi.substr(start, inchi.find('/', start) - start);
}

// The atoms the formula claims, as a lower bound: every atom other than hydrogen, and at least
// one atom for each copy of a component ("2C2H6.H2O" claims 2 * 2 + 1). Counts saturate just
// past what the library reads, so a repeat count in the billions cannot overflow. Nothing when
// the first layer is neither a formula (components of an optional repeat count and element
// symbols with optional counts) nor the proton's "p+1", the one InChI without a formula: the
// library reads out of bounds on some such layers ("fHO6").
std::optional<unsigned long long> claimedAtoms(const std::string& inchi)
{
    const std::string layer = firstLayer(inchi);
    const auto at = [&](std::size_t i) {
        return i < layer.size() ? static_cast<unsigned char>(layer[i]) : 0;
    };
    const auto capped = [](unsigned long long n) {
        return std::min<unsigned long long>(n, kMaxInchiReadAtoms + 1);
    };
    std::size_t i = 0;
    const auto count = [&](unsigned long long absent) {
        if (!std::isdigit(at(i)))
            return absent;
        unsigned long long n = 0;
        for (; std::isdigit(at(i)); ++i)
            n = capped(n * 10 + (at(i) - '0'));
        return n;
    };
    if (at(0) == 'p' && (at(1) == '+' || at(1) == '-') && std::isdigit(at(2))) {
        i = 2;
        count(0);
        return i == layer.size() ? std::optional<unsigned long long>(1) : std::nullopt;
    }
    unsigned long long total = 0;
    for (;;) {
        const unsigned long long copies = count(1);
        if (!std::isupper(at(i)))
            return std::nullopt;
        unsigned long long heavy = 0;
        while (std::isupper(at(i))) {
            const std::size_t symbol = i++;
            while (std::islower(at(i)))
                ++i;
            const bool hydrogen = i - symbol == 1 && layer[symbol] == 'H';
            const unsigned long long atoms = count(1);
            if (!hydrogen)
                heavy = capped(heavy + atoms);
        }
        total = capped(total + copies * std::max<unsigned long long>(heavy, 1));
        if (i == layer.size())
            return total;
        if (layer[i] != '.')
            return std::nullopt;
        ++i;
    }
}

// The library's InChI parser reads out of bounds on these, which no InChI contains (found by
// fuzzing); they are refused before it sees them, as is text with a NUL, which no InChI holds
// either and behind which the library would see a different text than the checks.
bool crashesTheLibrary(const std::string& text)
{
    // The library reads up to the first NUL, which the checks must see as it does.
    return text.find('\0') != std::string::npos || hasZeroLedNumber(text) ||
           hasLoneAtomConnection(text);
}

bool succeeded(int code)
{
    return code == inchi_Ret_OKAY || code == inchi_Ret_WARNING;
}

S_CHAR inchiRadical(unsigned int electrons)
{
    if (electrons == 0)
        return INCHI_RADICAL_NONE;
    return electrons % 2 == 1 ? INCHI_RADICAL_DOUBLET : INCHI_RADICAL_TRIPLET;
}

S_CHAR inchiBondType(RDKit::Bond::BondType type)
{
    switch (type) {
    case RDKit::Bond::DOUBLE:
        return INCHI_BOND_TYPE_DOUBLE;
    case RDKit::Bond::TRIPLE:
        return INCHI_BOND_TYPE_TRIPLE;
    case RDKit::Bond::AROMATIC:
        return INCHI_BOND_TYPE_ALTERN;
    default:
        return INCHI_BOND_TYPE_SINGLE;
    }
}

// The 2D stereo mark of a bond, seen from its begin atom (the narrow end of a wedge). The mark
// recorded from a drawing or a MOL block comes first: RDKit's stereo perception may have
// replaced the bond's direction since.
S_CHAR inchiBondStereo(const RDKit::Bond& bond)
{
    unsigned int drawn = 0;
    if (bond.getPropIfPresent(RDKit::common_properties::_MolFileBondStereo, drawn)) {
        switch (drawn) {
        case 1:
            return INCHI_BOND_STEREO_SINGLE_1UP;
        case 6:
            return INCHI_BOND_STEREO_SINGLE_1DOWN;
        case 4:
            return INCHI_BOND_STEREO_SINGLE_1EITHER;
        case 3:
            return INCHI_BOND_STEREO_DOUBLE_EITHER;
        default:
            return INCHI_BOND_STEREO_NONE;
        }
    }
    if (bond.getBondType() == RDKit::Bond::DOUBLE)
        return bond.getStereo() == RDKit::Bond::STEREOANY ||
                       bond.getBondDir() == RDKit::Bond::EITHERDOUBLE
                   ? INCHI_BOND_STEREO_DOUBLE_EITHER
                   : INCHI_BOND_STEREO_NONE;
    switch (bond.getBondDir()) {
    case RDKit::Bond::BEGINWEDGE:
        return INCHI_BOND_STEREO_SINGLE_1UP;
    case RDKit::Bond::BEGINDASH:
        return INCHI_BOND_STEREO_SINGLE_1DOWN;
    case RDKit::Bond::UNKNOWN:
        return INCHI_BOND_STEREO_SINGLE_1EITHER;
    default:
        return INCHI_BOND_STEREO_NONE;
    }
}

// The library's atom records for a kekulised molecule; nothing when an atom has more bonds
// than a record holds.
std::optional<std::vector<inchi_Atom>> inchiAtoms(const RDKit::ROMol& mol)
{
    std::vector<inchi_Atom> atoms(mol.getNumAtoms());
    const RDKit::Conformer* conf = mol.getNumConformers() > 0 ? &mol.getConformer() : nullptr;
    for (const RDKit::Atom* atom : mol.atoms()) {
        inchi_Atom& record = atoms[atom->getIdx()];
        std::memset(&record, 0, sizeof record);
        if (conf != nullptr) {
            const RDGeom::Point3D& p = conf->getAtomPos(atom->getIdx());
            record.x = p.x;
            record.y = p.y;
            record.z = p.z;
        }
        const std::string symbol = atom->getSymbol();
        std::strncpy(record.elname, symbol.c_str(), ATOM_EL_LEN - 1);
        record.num_iso_H[0] = static_cast<S_CHAR>(atom->getTotalNumHs());
        record.isotopic_mass = static_cast<AT_NUM>(atom->getIsotope());
        record.radical = inchiRadical(atom->getNumRadicalElectrons());
        record.charge = static_cast<S_CHAR>(atom->getFormalCharge());
    }
    // Each bond is listed once, with its begin atom, so a wedge's sharp end is the neighbour.
    for (const RDKit::Bond* bond : mol.bonds()) {
        inchi_Atom& begin = atoms[bond->getBeginAtomIdx()];
        if (begin.num_bonds >= MAXVAL)
            return std::nullopt;
        begin.neighbor[begin.num_bonds] = static_cast<AT_NUM>(bond->getEndAtomIdx());
        begin.bond_type[begin.num_bonds] = inchiBondType(bond->getBondType());
        begin.bond_stereo[begin.num_bonds] = inchiBondStereo(*bond);
        ++begin.num_bonds;
    }
    return atoms;
}

// RDKit atom for one of the library's atom records, with its isotope, charge and radical.
RDKit::Atom* rdkitAtom(const inchi_Atom& record)
{
    const RDKit::PeriodicTable* table = RDKit::PeriodicTable::getTable();
    const int z = table->getAtomicNumber(record.elname); // throws for an unknown symbol
    auto* atom = new RDKit::Atom(z);
    if (record.isotopic_mass >= ISOTOPIC_SHIFT_FLAG - ISOTOPIC_SHIFT_MAX)
        atom->setIsotope(table->getMostCommonIsotope(z) + record.isotopic_mass - ISOTOPIC_SHIFT_FLAG);
    else if (record.isotopic_mass > 0)
        atom->setIsotope(record.isotopic_mass);
    atom->setFormalCharge(record.charge);
    if (record.radical == INCHI_RADICAL_DOUBLET)
        atom->setNumRadicalElectrons(1);
    else if (record.radical == INCHI_RADICAL_SINGLET || record.radical == INCHI_RADICAL_TRIPLET)
        atom->setNumRadicalElectrons(2);
    return atom;
}

RDKit::Bond::BondType rdkitBondType(S_CHAR type)
{
    switch (type) {
    case INCHI_BOND_TYPE_DOUBLE:
        return RDKit::Bond::DOUBLE;
    case INCHI_BOND_TYPE_TRIPLE:
        return RDKit::Bond::TRIPLE;
    case INCHI_BOND_TYPE_ALTERN:
        return RDKit::Bond::AROMATIC;
    default:
        return RDKit::Bond::SINGLE;
    }
}

// Atoms, bonds and hydrogens of the library's structure. Isotopic implicit hydrogens become
// hydrogen atoms of their own, as RDKit keeps isotopes only on atoms.
void addStructure(RDKit::RWMol& mol, const inchi_OutputStruct& out)
{
    for (int i = 0; i < out.num_atoms; ++i) {
        RDKit::Atom* atom = rdkitAtom(out.atom[i]);
        atom->setNumExplicitHs(std::max<int>(out.atom[i].num_iso_H[0], 0));
        atom->setNoImplicit(true);
        mol.addAtom(atom, true, true);
    }
    for (int i = 0; i < out.num_atoms; ++i) {
        const inchi_Atom& record = out.atom[i];
        for (int j = 0; j < record.num_bonds; ++j) {
            const int other = record.neighbor[j];
            if (other < 0 || other >= out.num_atoms || mol.getBondBetweenAtoms(i, other) != nullptr)
                continue;
            mol.addBond(i, other, rdkitBondType(record.bond_type[j]));
        }
    }
    for (int i = 0; i < out.num_atoms; ++i) {
        for (int isotope = 1; isotope <= NUM_H_ISOTOPES; ++isotope) {
            for (int n = 0; n < out.atom[i].num_iso_H[isotope]; ++n) {
                auto* hydrogen = new RDKit::Atom(1);
                hydrogen->setIsotope(isotope);
                const unsigned int h = mol.addAtom(hydrogen, true, true);
                mol.addBond(static_cast<unsigned int>(i), h, RDKit::Bond::SINGLE);
            }
        }
    }
}

// Number of transpositions that turn `from` into `to` (same elements), modulo 2; nothing when
// the two lists do not hold the same atoms.
std::optional<bool> oddPermutation(std::array<int, 4> from, const std::array<int, 4>& to)
{
    bool odd = false;
    for (std::size_t i = 0; i < from.size(); ++i) {
        if (from[i] == to[i])
            continue;
        const auto found = std::find(from.begin() + static_cast<long>(i) + 1, from.end(), to[i]);
        if (found == from.end())
            return std::nullopt;
        std::iter_swap(from.begin() + static_cast<long>(i), found);
        odd = !odd;
    }
    return odd;
}

// A tetrahedral parity: 'even' means that the last three neighbours turn clockwise seen from
// the first, where the centre itself stands for its implicit hydrogen or lone pair. RDKit
// orders the neighbours as the centre's bonds, with an implicit hydrogen or lone pair last.
void setTetrahedral(RDKit::RWMol& mol, const inchi_Stereo0D& stereo)
{
    const int centre = stereo.central_atom;
    if (centre < 0 || centre >= static_cast<int>(mol.getNumAtoms()))
        return;
    RDKit::Atom* atom = mol.getAtomWithIdx(static_cast<unsigned int>(centre));
    std::array<int, 4> rdkitOrder{centre, centre, centre, centre};
    std::size_t n = 0;
    for (const RDKit::Bond* bond : mol.atomBonds(atom)) {
        if (n == rdkitOrder.size())
            return;
        rdkitOrder[n++] = static_cast<int>(bond->getOtherAtomIdx(atom->getIdx()));
    }
    if (n < 3)
        return;
    const std::array<int, 4> inchiOrder{stereo.neighbor[0], stereo.neighbor[1], stereo.neighbor[2],
                                        stereo.neighbor[3]};
    const std::optional<bool> odd = oddPermutation(inchiOrder, rdkitOrder);
    if (!odd)
        return;
    const bool clockwise = (stereo.parity == INCHI_PARITY_EVEN) != *odd;
    atom->setChiralTag(clockwise ? RDKit::Atom::CHI_TETRAHEDRAL_CW : RDKit::Atom::CHI_TETRAHEDRAL_CCW);
}

// A double-bond parity over X-A=B-Y: 'even' is trans, 'odd' cis.
void setDoubleBond(RDKit::RWMol& mol, const inchi_Stereo0D& stereo)
{
    RDKit::Bond* bond = mol.getBondBetweenAtoms(stereo.neighbor[1], stereo.neighbor[2]);
    if (bond == nullptr || bond->getBondType() != RDKit::Bond::DOUBLE)
        return;
    if (mol.getBondBetweenAtoms(stereo.neighbor[0], stereo.neighbor[1]) == nullptr ||
        mol.getBondBetweenAtoms(stereo.neighbor[2], stereo.neighbor[3]) == nullptr)
        return;
    const bool forward = bond->getBeginAtomIdx() == static_cast<unsigned int>(stereo.neighbor[1]);
    const int first = forward ? stereo.neighbor[0] : stereo.neighbor[3];
    const int second = forward ? stereo.neighbor[3] : stereo.neighbor[0];
    bond->setStereoAtoms(first, second);
    bond->setStereo(stereo.parity == INCHI_PARITY_EVEN ? RDKit::Bond::STEREOTRANS : RDKit::Bond::STEREOCIS);
}

// Defined parities only: unknown ones, allenes and cumulenes leave the structure unmarked.
void addStereo(RDKit::RWMol& mol, const inchi_OutputStruct& out)
{
    for (int i = 0; i < out.num_stereo0D; ++i) {
        const inchi_Stereo0D& stereo = out.stereo0D[i];
        const int parity = stereo.parity & 0x7;
        if (parity != INCHI_PARITY_EVEN && parity != INCHI_PARITY_ODD)
            continue;
        inchi_Stereo0D connected = stereo;
        connected.parity = static_cast<S_CHAR>(parity);
        if (stereo.type == INCHI_StereoType_Tetrahedral)
            setTetrahedral(mol, connected);
        else if (stereo.type == INCHI_StereoType_DoubleBond)
            setDoubleBond(mol, connected);
    }
}

} // namespace

std::optional<std::string> inchiSizeRefusal(const RDKit::ROMol& mol)
{
    if (mol.getNumAtoms() <= kMaxInchiAtoms)
        return std::nullopt;
    return groupedNumber(mol.getNumAtoms()) + " atoms, more than the " + groupedNumber(kMaxInchiAtoms) +
           " the InChI library holds";
}

std::string molToInchi(const RDKit::ROMol& mol)
{
    if (mol.getNumAtoms() == 0 || mol.getNumAtoms() > kMaxInchiAtoms)
        return {};
    std::optional<std::vector<inchi_Atom>> atoms;
    try {
        RDKit::RWMol copy(mol);
        RDKit::MolOps::Kekulize(copy, true);
        atoms = inchiAtoms(copy);
    } catch (...) {
        return {};
    }
    if (!atoms)
        return {};
    char options[] = "-AuxNone";
    inchi_Input input{};
    input.atom = atoms->data();
    input.num_atoms = static_cast<AT_NUM>(atoms->size());
    input.szOptions = options;
    // Held until the output is freed, after the text is copied out.
    const std::lock_guard<std::mutex> hold(inchiLibrary());
    InchiOutput output;
    const int code = GetStdINCHI(&input, &output.data);
    if (!succeeded(code) || output.data.szInChI == nullptr)
        return {};
    return output.data.szInChI;
}

std::string inchiToInchiKey(const std::string& inchi)
{
    if (inchi.empty())
        return {};
    std::array<char, 32> key{};
    std::array<char, 72> extra1{};
    std::array<char, 72> extra2{};
    const std::lock_guard<std::mutex> hold(inchiLibrary());
    if (GetINCHIKeyFromINCHI(inchi.c_str(), 0, 0, key.data(), extra1.data(), extra2.data()) !=
        INCHIKEY_OK)
        return {};
    return key.data();
}

std::unique_ptr<RDKit::RWMol> inchiToMol(const std::string& inchi)
{
    // The library reads standard InChI only; other text (any line of a damaged list) is
    // refused without the cost of a child process, as is text that crashes the library, a
    // first layer that is no formula, and a formula with more atoms than the library reads
    // (for a repeat count in the billions it asks for an impossible block of memory).
    if (inchi.rfind("InChI=1S/", 0) != 0 || crashesTheLibrary(inchi))
        return nullptr;
    const std::optional<unsigned long long> atoms = claimedAtoms(inchi);
    if (!atoms || *atoms > kMaxInchiReadAtoms)
        return nullptr;
    std::optional<InchiParse> parse = parseInchiIsolated(inchi);
    if (!parse)
        return nullptr;
    inchi_OutputStruct structure{};
    structure.atom = parse->atoms.data();
    structure.num_atoms = static_cast<AT_NUM>(parse->atoms.size());
    structure.stereo0D = parse->stereo.empty() ? nullptr : parse->stereo.data();
    structure.num_stereo0D = static_cast<AT_NUM>(parse->stereo.size());
    try {
        auto mol = std::make_unique<RDKit::RWMol>();
        addStructure(*mol, structure);
        addStereo(*mol, structure);
        RDKit::MolOps::sanitizeMol(*mol);
        // RDKit's stereo perception would drop the double-bond geometry, which carries no
        // bond directions yet; the layout of the molecule honours it as it stands.
        RDKit::MolOps::removeHs(*mol);
        return mol;
    } catch (...) {
        return nullptr;
    }
}

} // namespace dravone
