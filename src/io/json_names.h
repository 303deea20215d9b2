// The names under which the native format stores enumerations, indexed by numeric value.
#pragma once

#include <QLatin1StringView>
#include <array>
#include <optional>

namespace dravone::json_names {

inline constexpr std::array<QLatin1StringView, 8> kBondStereo{
    QLatin1StringView("none"),   QLatin1StringView("wedge"),       QLatin1StringView("hash"),
    QLatin1StringView("bold"),   QLatin1StringView("dashed"),      QLatin1StringView("wavy"),
    QLatin1StringView("interaction"), QLatin1StringView("partial"),
};

inline constexpr std::array<QLatin1StringView, 4> kBondPosition{
    QLatin1StringView("auto"), QLatin1StringView("left"), QLatin1StringView("centre"),
    QLatin1StringView("right"),
};

inline constexpr std::array<QLatin1StringView, 10> kArrowKind{
    QLatin1StringView("reaction"),   QLatin1StringView("equilibrium"), QLatin1StringView("resonance"),
    QLatin1StringView("retro"),      QLatin1StringView("fishhook"),    QLatin1StringView("line"),
    QLatin1StringView("box"),        QLatin1StringView("roundedbox"),  QLatin1StringView("ellipse"),
    QLatin1StringView("brace"),
};

// A half head's side, -1 and +1 at indexes 0 and 2.
inline constexpr std::array<QLatin1StringView, 3> kHalfHead{
    QLatin1StringView("left"), QLatin1StringView("full"), QLatin1StringView("right"),
};

inline constexpr std::array<QLatin1StringView, 3> kArrowNoGo{
    QLatin1StringView("none"), QLatin1StringView("cross"), QLatin1StringView("hash"),
};

inline constexpr std::array<QLatin1StringView, 4> kDoubleBondConfig{
    QLatin1StringView("drawn"), QLatin1StringView("open"), QLatin1StringView("cis"),
    QLatin1StringView("trans"),
};

inline constexpr std::array<QLatin1StringView, 4> kBondQuery{
    QLatin1StringView("single or double"), QLatin1StringView("single or aromatic"),
    QLatin1StringView("double or aromatic"), QLatin1StringView("any"),
};

// The position of `name` in `names` (exact, case-sensitive), or nothing.
template <std::size_t N>
std::optional<int> find(const std::array<QLatin1StringView, N>& names, const QString& name)
{
    for (std::size_t i = 0; i < N; ++i)
        if (names[i] == name)
            return static_cast<int>(i);
    return std::nullopt;
}

// The name of `value`, or the first name when the value is out of range.
template <std::size_t N>
QLatin1StringView nameOf(const std::array<QLatin1StringView, N>& names, int value)
{
    return value >= 0 && static_cast<std::size_t>(value) < N ? names[value] : names[0];
}

} // namespace dravone::json_names
