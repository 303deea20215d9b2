#include "chem/mol_block_check.h"

#include "chem/elements.h"
#include "model/read_result.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <string_view>
#include <utility>
#include <vector>

namespace dravone {

namespace {

// The lines of the block without their line ends ("\n" or "\r\n"), as views into it; a last line
// end adds no empty line.
std::vector<std::string_view> lines(const std::string& block)
{
    std::vector<std::string_view> result;
    for (std::size_t start = 0; start < block.size();) {
        const std::size_t end = std::min(block.find('\n', start), block.size());
        std::size_t length = end - start;
        if (length > 0 && block[end - 1] == '\r')
            --length;
        result.push_back(std::string_view(block).substr(start, length));
        start = end + 1;
    }
    return result;
}

// The integer in the text, blanks around it allowed; nothing when it is not one.
std::optional<int> number(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<int> field(std::string_view line, std::size_t start, std::size_t width)
{
    if (line.size() < start + width)
        return std::nullopt;
    return number(line.substr(start, width));
}

// The bonds of a connection table as read from its lines: pairs of 0-based atom positions,
// whether a bond certainly names an atom the table does not have (or the same atom twice), and
// whether every bond line could be read up to there.
struct TableBonds {
    std::vector<std::pair<int, int>> pairs;
    bool dangling = false;
    bool complete = true;
    std::int64_t atoms = 0; // atom lines read
};

TableBonds v2000Bonds(const std::vector<std::string_view>& text)
{
    TableBonds table;
    const std::optional<int> atoms = field(text[3], 0, 3);
    const std::optional<int> bonds = field(text[3], 3, 3);
    table.complete = atoms && bonds;
    for (int k = 0; table.complete && k < *bonds; ++k) {
        const std::size_t row = 4 + static_cast<std::size_t>(*atoms) + k;
        const std::optional<int> a = row < text.size() ? field(text[row], 0, 3) : std::nullopt;
        const std::optional<int> b = row < text.size() ? field(text[row], 3, 3) : std::nullopt;
        table.complete = a && b;
        if (!table.complete)
            break;
        table.dangling = *a < 1 || *a > *atoms || *b < 1 || *b > *atoms || *a == *b;
        if (table.dangling)
            break;
        table.pairs.emplace_back(*a - 1, *b - 1);
    }
    return table;
}

// The letter in upper case, ASCII letters only, as RDKit upper-cases V3000 words (boost's
// to_upper in the classic locale); any other byte as it is.
char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether the character is one a stream reads as white space between words.
bool isBlank(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Whether the line starts with the V3000 prefix "M  V30 ", in any letter case: RDKit reads the
// V3000 lines upper-cased, so a check that matched one case only would miss what it reads.
bool isV3000Line(std::string_view line)
{
    static constexpr std::string_view prefix = "M  V30 ";
    if (line.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (upperAscii(line[i]) != prefix[i])
            return false;
    }
    return true;
}

// The V3000 lines of the first connection table, continuation lines joined, "M  V30 " removed
// and upper-cased, as RDKit reads them: views into `storage`, which holds them one after the
// other (a line continued is followed by its continuation, so that the joined line is one view).
std::vector<std::string_view> v3000Lines(const std::vector<std::string_view>& text, std::string& storage)
{
    std::size_t room = 0;
    for (const std::string_view line : text)
        room += isV3000Line(line) ? line.size() : 0;
    storage.clear();
    storage.reserve(room); // never grows past: the views stay valid
    std::vector<std::pair<std::size_t, std::size_t>> spans; // start and length in `storage`
    bool continued = false;
    for (const std::string_view line : text) {
        if (!isV3000Line(line))
            continue;
        std::string_view content = line.substr(7);
        const bool continues = !content.empty() && content.back() == '-';
        if (continues)
            content.remove_suffix(1);
        if (!continued)
            spans.emplace_back(storage.size(), 0);
        const std::size_t from = storage.size();
        storage.append(content);
        std::transform(storage.begin() + std::ptrdiff_t(from), storage.end(), storage.begin() + std::ptrdiff_t(from),
                       upperAscii);
        spans.back().second += content.size();
        continued = continues;
        if (!continued && std::string_view(storage).substr(spans.back().first).rfind("END CTAB", 0) == 0)
            break;
    }
    std::vector<std::string_view> result;
    result.reserve(spans.size());
    for (const auto& [start, length] : spans)
        result.push_back(std::string_view(storage).substr(start, length));
    return result;
}

// The words of the line between blanks (the characters a stream reads as white space), as views
// into the line, in `words` (whose room is kept from one line to the next); only the first
// `limit` of them where a check looks at no more (the coordinates and properties of the atom
// lines are most of a V3000 block).
void tokens(std::string_view line, std::vector<std::string_view>& words,
            std::size_t limit = std::numeric_limits<std::size_t>::max())
{
    words.clear();
    for (std::size_t start = 0; start < line.size() && words.size() < limit;) {
        if (isBlank(line[start])) {
            ++start;
            continue;
        }
        std::size_t end = start;
        while (end < line.size() && !isBlank(line[end]))
            ++end;
        words.push_back(line.substr(start, end - start));
        start = end;
    }
}

// The position in the table of each atom id, the first atom of an id keeping it: ids from 0 to
// below a bound in a vector (the block's line count: ids 1 to n, as writers number atoms, fit),
// any other id in a map.
class AtomPositions {
public:
    explicit AtomPositions(std::size_t denseIds) : dense_(denseIds, -1) {}

    // Gives the id the next position; false when an atom before had the id.
    bool add(int id)
    {
        if (isDense(id)) {
            int& position = dense_[std::size_t(id)];
            if (position >= 0)
                return false;
            position = int(count_++);
            return true;
        }
        const bool added = others_.emplace(id, int(count_)).second;
        count_ += added ? 1 : 0;
        return added;
    }

    std::optional<int> find(int id) const
    {
        if (isDense(id))
            return dense_[std::size_t(id)] < 0 ? std::nullopt : std::optional<int>(dense_[std::size_t(id)]);
        const auto found = others_.find(id);
        return found == others_.end() ? std::nullopt : std::optional<int>(found->second);
    }

    std::size_t size() const { return count_; }

private:
    bool isDense(int id) const { return id >= 0 && std::size_t(id) < dense_.size(); }

    std::vector<int> dense_;
    std::unordered_map<int, int> others_;
    std::size_t count_ = 0;
};

TableBonds v3000Bonds(const std::vector<std::string_view>& v3000)
{
    TableBonds table;
    AtomPositions positions(v3000.size());
    enum { Other, Atoms, Bonds } section = Other;
    std::vector<std::string_view> words;
    for (const std::string_view line : v3000) {
        // A section line needs two words, an atom line its id, a bond line its atoms.
        tokens(line, words, section == Atoms ? 2 : 4);
        if (words.size() >= 2 && (words[0] == "BEGIN" || words[0] == "END")) {
            section = words[0] == "END" ? Other
                      : words[1] == "ATOM" ? Atoms
                      : words[1] == "BOND" ? Bonds
                                           : Other;
            continue;
        }
        if (section == Atoms && !words.empty()) {
            const std::optional<int> id = number(words[0]);
            if (!id)
                return {{}, false, false};
            // A repeated id leaves the positions of the bonds unknown, not their check.
            table.complete = positions.add(*id) && table.complete;
            table.atoms = std::max(table.atoms, std::int64_t(positions.size()));
        } else if (section == Bonds && words.size() >= 4) {
            const std::optional<int> a = number(words[2]);
            const std::optional<int> b = number(words[3]);
            if (!a || !b)
                return {{}, false, false};
            const std::optional<int> first = positions.find(*a);
            const std::optional<int> second = positions.find(*b);
            table.dangling = !first || !second || *a == *b;
            if (table.dangling)
                break;
            table.pairs.emplace_back(*first, *second);
        } else if (section == Bonds && !words.empty()) {
            table.complete = false;
        }
    }
    return table;
}

// A count as a lenient reader takes it: an optional plus sign, then the digits that follow,
// saturating; 0 when there are none. Whatever RDKit makes of the text, it claims no more.
std::int64_t leadingCount(std::string_view token)
{
    constexpr std::int64_t kSaturated = std::int64_t(1) << 60;
    if (!token.empty() && token.front() == '+')
        token.remove_prefix(1);
    std::int64_t value = 0;
    for (char c : token) {
        if (c < '0' || c > '9')
            break;
        value = value >= kSaturated / 10 ? kSaturated : value * 10 + (c - '0');
    }
    return value;
}

// Every count the V3000 COUNTS line claims (atoms, bonds, groups, constraints...), each read
// on its own; nothing when the block has no COUNTS line.
std::optional<std::vector<std::int64_t>> v3000Counts(const std::vector<std::string_view>& v3000)
{
    std::vector<std::string_view> words;
    for (const std::string_view line : v3000) {
        tokens(line, words);
        if (words.empty() || words[0] != "COUNTS")
            continue;
        std::vector<std::int64_t> counts;
        for (std::size_t i = 1; i < words.size(); ++i)
            counts.push_back(leadingCount(words[i]));
        counts.resize(std::max<std::size_t>(counts.size(), 2), 0);
        return counts;
    }
    return std::nullopt;
}

// The V2000 atom and bond counts: fixed three-character fields, blanks before the digits.
std::vector<std::int64_t> v2000Counts(std::string_view line)
{
    const auto count = [&](std::size_t start) {
        std::string_view field = line.substr(std::min(start, line.size()), 3);
        while (!field.empty() && field.front() == ' ')
            field.remove_prefix(1);
        return leadingCount(field);
    };
    return {count(0), count(3)};
}

// The largest count given at the head of a parenthesised list of a V3000 line ("(3 1 2 3)"),
// for which RDKit sets aside room before it reads the list; 0 when there is none.
std::int64_t largestListCount(const std::vector<std::string_view>& v3000)
{
    std::int64_t largest = 0;
    for (const std::string_view line : v3000) {
        for (std::size_t at = line.find('('); at != std::string::npos; at = line.find('(', at + 1)) {
            std::string_view rest = std::string_view(line).substr(at + 1);
            while (!rest.empty() && rest.front() == ' ')
                rest.remove_prefix(1);
            largest = std::max(largest, leadingCount(rest));
        }
    }
    return largest;
}

// Why the counts refuse the block: more than `maxAtoms` atoms, or more atoms, bonds or other
// items than the block has lines, or a list claiming more entries than the block has bytes.
// Both readings of the counts are checked whichever the header names, so that a header RDKit
// reads differently cannot slip a claim past.
std::optional<std::string> claimsTooMuch(const std::string& block, const std::vector<std::string_view>& text,
                                         const std::vector<std::string_view>& v3000,
                                         const std::vector<std::int64_t>& counts, std::int64_t maxAtoms)
{
    const auto available = std::int64_t(text.size());
    if (counts[0] > maxAtoms)
        return "structure too large: the counts claim " + groupedNumber(counts[0]) + " atoms, at most " +
               groupedNumber(maxAtoms);
    std::int64_t total = 0;
    for (const std::int64_t count : counts) {
        // Each count alone first, so that the sum of huge claims cannot overflow.
        if (count > available || (total += count) > available)
            return "the counts claim more atoms and bonds than the block's " + groupedNumber(available) +
                   " lines hold";
    }
    const std::int64_t listed = largestListCount(v3000);
    if (listed > std::int64_t(block.size()))
        return "a V3000 list claims " + groupedNumber(listed) + " entries in a block of " +
               groupedNumber(std::int64_t(block.size())) + " bytes";
    return std::nullopt;
}

// Every count the block claims, the larger of its V2000 and V3000 readings for each; the atoms
// first, then the bonds.
std::vector<std::int64_t> claimedCounts(const std::vector<std::string_view>& text,
                                        const std::vector<std::string_view>& v3000)
{
    std::vector<std::int64_t> counts = v2000Counts(text[3]);
    if (const auto extended = v3000Counts(v3000)) {
        counts.resize(std::max(counts.size(), extended->size()), 0);
        for (std::size_t i = 0; i < extended->size(); ++i)
            counts[i] = std::max(counts[i], (*extended)[i]);
    }
    return counts;
}

// Whether the text is an element symbol (atomic numbers 1 to 118), compared in upper case when
// `upper` is set (the V3000 lines are looked at upper-cased).
bool isElementSymbol(std::string_view symbol, bool upper)
{
    // The symbols are held once, and looked up by views: no text is copied per atom.
    static const auto symbols = [](bool upperCase) {
        std::vector<std::string> texts;
        for (int z = 1; z < 119; ++z) {
            std::string text = elementSymbol(z).toStdString();
            if (upperCase)
                std::transform(text.begin(), text.end(), text.begin(), upperAscii);
            texts.push_back(std::move(text));
        }
        return texts;
    };
    static const std::vector<std::string> mixedTexts = symbols(false);
    static const std::vector<std::string> upperTexts = symbols(true);
    static const std::unordered_set<std::string_view> mixed(mixedTexts.begin(), mixedTexts.end());
    static const std::unordered_set<std::string_view> upperOnly(upperTexts.begin(), upperTexts.end());
    return (upper ? upperOnly : mixed).count(symbol) > 0;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// At least as many atoms as RDKit may read with atomic number 0: every atom whose symbol is no
// element (stars, R groups, query symbols, lists, labels), every atom list line and every
// R-group attachment.
std::int64_t possibleDummyAtoms(const std::vector<std::string_view>& text, const std::vector<std::string_view>& v3000)
{
    std::int64_t count = 0;
    const std::int64_t atoms = std::min<std::int64_t>(v2000Counts(text[3])[0], std::int64_t(text.size()));
    for (std::int64_t i = 0; i < atoms && 4 + i < std::int64_t(text.size()); ++i) {
        const std::string_view line = text[std::size_t(4 + i)];
        const std::string_view symbol =
            line.size() > 31 ? trimmed(line.substr(31, 3)) : std::string_view();
        if (!isElementSymbol(symbol, false))
            ++count;
    }
    for (const std::string_view line : text) {
        if (line.rfind("M  ALS", 0) == 0)
            ++count;
        else if (line.rfind("M  RGP", 0) == 0)
            count += std::max(0, field(line, 6, 3).value_or(0));
    }
    bool inAtoms = false;
    std::vector<std::string_view> words;
    for (const std::string_view line : v3000) {
        tokens(line, words, 2);
        if (words.size() >= 2 && (words[0] == "BEGIN" || words[0] == "END")) {
            inAtoms = words[0] == "BEGIN" && words[1] == "ATOM";
            continue;
        }
        if (inAtoms && (words.size() < 2 || !isElementSymbol(words[1], true) ||
                        line.find("RGROUPS") != std::string::npos))
            ++count;
    }
    return count;
}


} // namespace

MolBlockLook lookAtMolBlock(const std::string& block, std::int64_t maxAtoms)
{
    MolBlockLook look;
    const std::vector<std::string_view> text = lines(block);
    if (text.size() < 4)
        return look;
    std::string storage;
    const std::vector<std::string_view> v3000 = v3000Lines(text, storage);
    const std::vector<std::int64_t> counts = claimedCounts(text, v3000);
    look.refusal = claimsTooMuch(block, text, v3000, counts, maxAtoms);
    if (look.refusal)
        return look;
    // Both readings of the bonds, whatever the header names: each finds nothing in a block of
    // the other kind. The one the header names is the one RDKit reads.
    TableBonds extended = v3000Bonds(v3000);
    TableBonds plain = v2000Bonds(text);
    if (extended.dangling || plain.dangling) {
        look.refusal = "a bond names an atom the block does not have, or the same atom twice";
        return look;
    }
    TableBonds& read = text[3].find("V3000") != std::string::npos ? extended : plain;
    look.claimedAtoms = std::max(counts[0], read.atoms);
    if (read.complete)
        look.bonds = std::move(read.pairs);
    look.possibleDummies = possibleDummyAtoms(text, v3000);
    return look;
}

std::optional<std::string> refusalBeforeReading(const std::string& block, std::int64_t maxAtoms)
{
    return lookAtMolBlock(block, maxAtoms).refusal;
}

} // namespace dravone
