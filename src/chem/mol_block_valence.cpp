#include "chem/mol_block_valence.h"

#include <GraphMol/ROMol.h>
#include <GraphMol/PeriodicTable.h>

#include <charconv>
#include <cstdio>
#include <optional>
#include <string_view>
#include <vector>

namespace dravone {

namespace {

constexpr std::size_t kV2000ValenceColumn = 48; // the three-character valence field "vvv"
constexpr std::string_view kV30 = "M  V30 ";

// Whether the atom's valence field says nothing a reader needs and something it misreads: the
// atom has no radicals, and its hydrogens are those a reader works out by itself (RDKit's
// implicit ones, known once the molecule is `sanitized`), or it has none and its element no
// usual valence (a bare metal).
bool valenceMisread(const RDKit::Atom& atom, bool sanitized)
{
    if (atom.getAtomicNum() <= 0 || atom.hasQuery() || atom.getNumRadicalElectrons() != 0)
        return false;
    return (sanitized && !atom.getNoImplicit()) ||
           (atom.getNumExplicitHs() == 0 &&
            RDKit::PeriodicTable::getTable()->getDefaultValence(atom.getAtomicNum()) == -1);
}

// The start of each line of the block and the end of the block, so that line k is
// [starts[k], starts[k + 1] - 1).
std::vector<std::size_t> lineStarts(const std::string& block)
{
    std::vector<std::size_t> starts{0};
    for (std::size_t at = block.find('\n'); at != std::string::npos; at = block.find('\n', at + 1))
        starts.push_back(at + 1);
    if (starts.back() != block.size() + 1)
        starts.push_back(block.size() + 1);
    return starts;
}

// The V2000 radical code of a number of radical electrons: 2 a doublet, 3 a triplet.
int radicalCode(unsigned electrons)
{
    return electrons == 1 ? 2 : 3;
}

void mendV2000(std::string& block, const std::vector<std::size_t>& starts, const std::vector<bool>& clear,
               const std::vector<unsigned>& radicals)
{
    for (std::size_t k = 0; k < clear.size() && 5 + k < starts.size(); ++k) {
        const std::size_t start = starts[4 + k];
        const std::size_t length = starts[5 + k] - 1 - start;
        if (clear[k] && length >= kV2000ValenceColumn + 3)
            block.replace(start + kV2000ValenceColumn, 3, "  0");
    }
    // The atoms the radical lines already name ("M  RADnn8 aaa vvv ..."), then a line for the rest.
    std::vector<bool> named(radicals.size(), false);
    for (std::size_t line = 0; line + 1 < starts.size(); ++line) {
        const std::string_view text = std::string_view(block).substr(starts[line], starts[line + 1] - 1 - starts[line]);
        if (text.rfind("M  RAD", 0) != 0)
            continue;
        for (std::size_t at = 9; at + 4 <= text.size(); at += 8) {
            std::string_view field = text.substr(at, 4);
            while (!field.empty() && field.front() == ' ')
                field.remove_prefix(1);
            std::size_t atom = 0;
            const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), atom);
            if (error == std::errc() && atom >= 1 && atom <= named.size())
                named[atom - 1] = true;
        }
    }
    std::vector<std::size_t> missing;
    for (std::size_t k = 0; k < radicals.size(); ++k)
        if ((radicals[k] == 1 || radicals[k] == 2) && !named[k])
            missing.push_back(k);
    const std::size_t end = block.rfind("M  END");
    if (missing.empty() || end == std::string::npos)
        return;
    std::string lines;
    for (std::size_t first = 0; first < missing.size(); first += 8) {
        const std::size_t count = std::min<std::size_t>(8, missing.size() - first);
        char field[16];
        std::snprintf(field, sizeof field, "M  RAD%3zu", count);
        lines += field;
        for (std::size_t k = first; k < first + count; ++k) {
            std::snprintf(field, sizeof field, " %3zu %3d", missing[k] + 1, radicalCode(radicals[missing[k]]));
            lines += field;
        }
        lines += '\n';
    }
    block.insert(end, lines);
}

// The atom number at the start of a V3000 atom line's content, if it is one.
std::optional<std::size_t> v3000AtomNumber(std::string_view content)
{
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(content.data(), content.data() + content.size(), number);
    if (error != std::errc() || end == content.data() || end == content.data() + content.size() || *end != ' ')
        return std::nullopt;
    return number;
}

void mendV3000(std::string& block, const std::vector<bool>& clear, const std::vector<unsigned>& radicals)
{
    std::string out;
    out.reserve(block.size());
    bool inAtoms = false;
    bool continuation = false; // the line goes on from the one before, which ended in "-"
    std::size_t start = 0;
    while (start < block.size()) {
        const std::size_t end = std::min(block.find('\n', start), block.size());
        std::string line = block.substr(start, end - start);
        const std::string_view view(line);
        const bool continued = continuation;
        continuation = !line.empty() && line.back() == '-';
        if (!continued && view.rfind(kV30, 0) == 0) {
            const std::string_view content = view.substr(kV30.size());
            if (content.rfind("BEGIN ATOM", 0) == 0)
                inAtoms = true;
            else if (content.rfind("END ATOM", 0) == 0)
                inAtoms = false;
            else if (inAtoms) {
                const std::optional<std::size_t> number = v3000AtomNumber(content);
                const bool known = number && *number >= 1 && *number <= clear.size();
                const std::size_t valence = line.find(" VAL=");
                if (known && clear[*number - 1] && valence != std::string::npos) {
                    const std::size_t after = std::min(line.find(' ', valence + 1), line.size());
                    line.erase(valence, after - valence);
                }
                // A line continued on the next ends in "-"; the word is added only to a whole line.
                const unsigned electrons = known ? radicals[*number - 1] : 0;
                if ((electrons == 1 || electrons == 2) && line.find(" RAD=") == std::string::npos && line.back() != '-')
                    line += " RAD=" + std::to_string(radicalCode(electrons));
            }
        }
        out += line;
        if (end < block.size())
            out += '\n';
        start = end + 1;
    }
    block = std::move(out);
}

} // namespace

std::string withRadicalsAsDrawn(std::string block, const RDKit::ROMol& mol, bool sanitized)
{
    std::vector<bool> clear(mol.getNumAtoms(), false);
    std::vector<unsigned> radicals(mol.getNumAtoms(), 0);
    bool any = false;
    for (const RDKit::Atom* atom : mol.atoms()) {
        clear[atom->getIdx()] = valenceMisread(*atom, sanitized);
        radicals[atom->getIdx()] = atom->getNumRadicalElectrons();
        any = any || clear[atom->getIdx()] || radicals[atom->getIdx()] > 0;
    }
    if (!any)
        return block;
    const std::vector<std::size_t> starts = lineStarts(block);
    if (starts.size() < 5)
        return block;
    const std::string_view counts = std::string_view(block).substr(starts[3], starts[4] - 1 - starts[3]);
    if (counts.find("V3000") != std::string_view::npos)
        mendV3000(block, clear, radicals);
    else
        mendV2000(block, starts, clear, radicals);
    return block;
}

} // namespace dravone
