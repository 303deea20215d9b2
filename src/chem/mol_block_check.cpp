#include "chem/mol_block_check.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <optional>
#include <set>
#include <sstream>
#include <string_view>
#include <utility>
#include <vector>

namespace dravone {

namespace {

std::vector<std::string> lines(const std::string& block)
{
    std::vector<std::string> result;
    std::istringstream stream(block);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        result.push_back(std::move(line));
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

std::optional<int> field(const std::string& line, std::size_t start, std::size_t width)
{
    if (line.size() < start + width)
        return std::nullopt;
    return number(std::string_view(line).substr(start, width));
}

bool danglingV2000(const std::vector<std::string>& text)
{
    const std::optional<int> atoms = field(text[3], 0, 3);
    const std::optional<int> bonds = field(text[3], 3, 3);
    if (!atoms || !bonds)
        return false;
    for (int k = 0; k < *bonds; ++k) {
        const std::size_t row = 4 + static_cast<std::size_t>(*atoms) + k;
        if (row >= text.size())
            return false;
        const std::optional<int> a = field(text[row], 0, 3);
        const std::optional<int> b = field(text[row], 3, 3);
        if (!a || !b)
            return false;
        if (*a < 1 || *a > *atoms || *b < 1 || *b > *atoms || *a == *b)
            return true;
    }
    return false;
}

// The V3000 lines of the first connection table, continuation lines joined, "M  V30 " removed.
std::vector<std::string> v3000Lines(const std::vector<std::string>& text)
{
    static constexpr std::string_view prefix = "M  V30 ";
    std::vector<std::string> result;
    bool continued = false;
    for (const std::string& line : text) {
        if (line.compare(0, prefix.size(), prefix) != 0)
            continue;
        std::string content = line.substr(prefix.size());
        const bool continues = !content.empty() && content.back() == '-';
        if (continues)
            content.pop_back();
        if (continued)
            result.back() += content;
        else
            result.push_back(content);
        continued = continues;
        if (!continued && result.back().rfind("END CTAB", 0) == 0)
            break;
    }
    return result;
}

std::vector<std::string> tokens(const std::string& line)
{
    std::vector<std::string> result;
    std::istringstream stream(line);
    for (std::string token; stream >> token;)
        result.push_back(token);
    return result;
}

bool danglingV3000(const std::vector<std::string>& text)
{
    std::set<int> ids;
    enum { Other, Atoms, Bonds } section = Other;
    for (const std::string& line : v3000Lines(text)) {
        const std::vector<std::string> words = tokens(line);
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
                return false;
            ids.insert(*id);
        } else if (section == Bonds && words.size() >= 4) {
            const std::optional<int> a = number(words[2]);
            const std::optional<int> b = number(words[3]);
            if (!a || !b)
                return false;
            if (!ids.count(*a) || !ids.count(*b) || *a == *b)
                return true;
        }
    }
    return false;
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

// The atom and bond counts of the V3000 COUNTS line, each read on its own.
std::optional<std::pair<std::int64_t, std::int64_t>> v3000Counts(const std::vector<std::string>& text)
{
    for (const std::string& line : v3000Lines(text)) {
        const std::vector<std::string> words = tokens(line);
        if (words.empty() || words[0] != "COUNTS")
            continue;
        return std::pair{words.size() > 1 ? leadingCount(words[1]) : 0,
                         words.size() > 2 ? leadingCount(words[2]) : 0};
    }
    return std::nullopt;
}

// The atom and bond counts the block claims, V2000 or V3000.
std::optional<std::pair<std::int64_t, std::int64_t>> countsOf(const std::vector<std::string>& text)
{
    if (text.size() < 4)
        return std::nullopt;
    if (text[3].find("V3000") != std::string::npos)
        return v3000Counts(text);
    // Fixed three-character fields; blanks before the digits.
    const auto count = [&](std::size_t start) {
        std::string_view field = std::string_view(text[3]).substr(std::min(start, text[3].size()), 3);
        while (!field.empty() && field.front() == ' ')
            field.remove_prefix(1);
        return leadingCount(field);
    };
    return std::pair{count(0), count(3)};
}

// True when the counts line claims more than `maxAtoms` atoms, or more atoms and bonds than
// the block has lines to hold them. Counts it cannot read claim nothing.
bool claimsTooMuch(const std::vector<std::string>& text, std::int64_t maxAtoms)
{
    const auto counts = countsOf(text);
    if (!counts)
        return false;
    const auto available = std::int64_t(text.size());
    const auto [atoms, bonds] = *counts;
    // Each count alone first, so that the sum of two huge claims cannot overflow.
    return atoms > maxAtoms || atoms > available || bonds > available ||
           atoms + bonds > available;
}

// True when a bond line of the connection table certainly names an atom the table does not
// have, or the same atom at both ends. Anything this check cannot read is left to RDKit.
bool hasDanglingBond(const std::vector<std::string>& text)
{
    if (text.size() < 4)
        return false;
    if (text[3].find("V3000") != std::string::npos)
        return danglingV3000(text);
    return danglingV2000(text);
}

} // namespace

bool refusedBeforeReading(const std::string& block, std::int64_t maxAtoms)
{
    const std::vector<std::string> text = lines(block);
    return claimsTooMuch(text, maxAtoms) || hasDanglingBond(text);
}

} // namespace dravone
