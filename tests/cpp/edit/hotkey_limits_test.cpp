// Keys that count upwards must not overflow on values a native file can hold.
#include "edit/hotkeys.h"

#include "model/graph.h"
#include "model/invariants.h"

#include <gtest/gtest.h>

#include <limits>

using namespace dravone;

namespace {
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
} // namespace

// With atom 0 already at kMax there is no next number to hand out, and adding one would be signed
// overflow. Atom 1 is expected to share kMax, and the document must still satisfy its invariants.
TEST(HotkeyLimits, MapNumberKeyAfterLargestIntStaysValid)
{
    Document doc;
    addAtom(doc, 0, 0, 6);
    addAtom(doc, 14.4, 0, 6);
    doc.atoms[0].map = kMax;
    applyHotkey(doc, {1, -1}, "'");
    EXPECT_EQ(doc.atoms[1].map, kMax);
    EXPECT_EQ(invariantViolation(doc), QString());
}

TEST(HotkeyLimits, ChargeKeysSaturateAtTheIntLimits)
{
    struct Case {
        const char* name;
        std::int32_t charge;
        const char* key;
        std::int32_t expected;
    };
    // The first two rows must stay at the limit. The third shows that saturation starts only
    // there: kMax - 1 still counts up to kMax.
    const Case cases[] = {
        {"plus at the top", kMax, "+", kMax},
        {"minus at the bottom", kMin, "-", kMin},
        {"plus below the top", kMax - 1, "+", kMax},
        {"minus from zero", 0, "-", -1},
    };
    for (const Case& c : cases) {
        Document doc;
        addAtom(doc, 0, 0, 6);
        doc.atoms[0].charge = c.charge;
        applyHotkey(doc, {0, -1}, c.key);
        EXPECT_EQ(doc.atoms[0].charge, c.expected) << c.name;
    }
}
