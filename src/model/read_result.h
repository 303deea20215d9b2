// The outcome of reading something that may be refused: the value, or the reason it was
// refused, in words a user can act on ("structure too large: 12,345 atoms, at most 10,000").
// Readers that return a bare std::optional keep doing so; each also has a form returning this.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace dravone {

template <typename T>
struct ReadResult {
    std::optional<T> value;
    std::string reason; // UTF-8; empty when the value is present

    static ReadResult refused(std::string why) { return {std::nullopt, std::move(why)}; }
    explicit operator bool() const { return value.has_value(); }
};

// The number with a comma between groups of three digits, as limits are written for users.
inline std::string groupedNumber(long long number)
{
    std::string digits = std::to_string(number < 0 ? -number : number);
    for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
        digits.insert(static_cast<std::size_t>(at), 1, ',');
    return number < 0 ? "-" + digits : digits;
}

} // namespace dravone
