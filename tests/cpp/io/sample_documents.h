// Documents for the native format tests: one with every item kind and setting, one with odd
// but valid values, and seeded random ones.
#pragma once

#include "model/document.h"

#include <QColor>
#include <QString>
#include <cmath>
#include <limits>
#include <random>

namespace dravone::samples {

// Every item kind and every setting away from its default, small enough to read as text.
inline Document richDocument()
{
    Document doc;
    doc.atoms = {
        {0, 0, 6, 0, {}, {}, 0, 0, 0, 0},
        {14.4, 0, 8, -1, QStringLiteral("OMe"), QColor(0, 128, 255), 3, 2, 1, -1},
        {7.2, 12.47, 7, 1, {}, {}, 0, 4, 2, 1},
        {-7.2, 12.47, 0, 0, QStringLiteral("R1"), {}, 0, 0, 0, 0},
    };
    // The first two numbers of a bond are positions in the atom list above, so adding or
    // reordering atoms means renumbering here and in the fills, brackets and circle overrides
    // below.
    doc.bonds = {
        {0, 1, 2, BondStereo::None, BondPosition::Left, {}},
        {1, 2, 1, BondStereo::Wedge, BondPosition::Auto, QColor(255, 0, 0)},
        {2, 0, 3, BondStereo::None, BondPosition::Centre, {}},
        {0, 3, 1, BondStereo::Hash, BondPosition::Right, {}},
    };
    doc.arrows = {
        {30, 5, 60, 5, ArrowKind::Reaction, 0, {}, false},
        {30, 20, 60, 20.5, ArrowKind::Fishhook, -4.25, QColor(0, 160, 0), true},
    };
    doc.texts = {
        {0, 40, QStringLiteral("Step 1\nheat"), 1, {}},
        {20, 40, QStringLiteral("small"), 0.5, QColor(10, 20, 30)},
    };
    doc.fills = {{{0, 1, 2}, QColor(255, 255, 0)}};
    doc.brackets = {{{0, 1}, true, QStringLiteral("n")}, {{3}, false, {}}};
    doc.style = QStringLiteral("KWT");
    doc.carbonLabels = CarbonLabels::Terminal;
    doc.hideImplicitH = true;
    doc.showStereo = true;
    doc.showAtomNumbers = true;
    doc.aromaticCircles = true;
    doc.pageName = QStringLiteral("A4");
    // The origin goes with the page name set above: asStored resets it to (0, 0) when the name is
    // empty.
    doc.pageOrigin = QPointF(-10, 2.5);
    // Indices ascend within each entry, as in randomDocument. The atoms of an entry need not form
    // a closed ring: no bond joins 2 and 3.
    doc.aromaticCircleOverrides = {{0, 1, 2}, {0, 2, 3}};
    return doc;
}

// Valid values at the edges: extreme magnitudes, awkward decimals, text that needs escaping,
// repeated indices, duplicate bonds, names that match no table entry.
inline Document oddDocument()
{
    Document doc;
    const double tiny = std::numeric_limits<double>::denorm_min();
    // 0.1 + 0.2 is 0.30000000000000004, so it survives only if enough digits are written. -0.0
    // compares equal to 0.0, so an equality check does not see a lost sign. 9007199254740993 is
    // 2^53 + 1, which a double rounds to 9007199254740992. The lone surrogate 0xD800 has no valid
    // UTF-8 form.
    doc.atoms = {
        {1e300, -1e-300, 0, -7, QString::fromUtf8("\"quoted\" \\ back\tslash\n\x01é😀"), {}, 0, 0, 0, 0},
        {0.1 + 0.2, tiny, 118, 2147483647, QStringLiteral("CO2Me"), QColor(1, 2, 3, 255), 2147483647, 1, 1, 1},
        {-0.0, 1.0 / 3.0, -5, -2147483647 - 1, {}, {}, 0, 0, 0, 0},
        {9007199254740993.0, 123456789.123456789, 6, 0, QString(QChar(0xD800)), {}, 0, 0, 0, 0},
    };
    // The first two bonds join the same pair with the ends swapped, so a reader that merges
    // duplicates would change the document.
    doc.bonds = {{0, 1, 1, BondStereo::Wavy, BondPosition::Auto, {}},
                 {1, 0, 1, BondStereo::Partial, BondPosition::Auto, {}},
                 {2, 3, 2, BondStereo::Interaction, BondPosition::Centre, QColor(0, 0, 0)}};
    doc.arrows = {{0, 0, 0, 0, ArrowKind::Ellipse, 1e-9, {}, false}};
    // The null character sits inside the second text, so code that stops at the first zero would
    // drop the rest.
    doc.texts = {{-1e-5, 1e15, {}, 1e-300, {}}, {0, 0, QStringLiteral("≥ ") + QChar(0) + QStringLiteral(" zero"), 7.5, {}}};
    doc.fills = {{{0, 0, 0, 3}, QColor(0, 0, 0)}};
    doc.brackets = {{{3, 3}, true, QStringLiteral(" ")}};
    doc.style = QStringLiteral("no such style");
    doc.carbonLabels = CarbonLabels::All;
    doc.pageName = QStringLiteral("nowhere");
    doc.aromaticCircleOverrides = {{0, 1, 2, 3}};
    return doc;
}

// A document of random content that meets the model's invariants.
inline Document randomDocument(unsigned seed)
{
    // Every draw comes from this one generator, so adding or removing a draw changes all content
    // after it for the same seed. The standard library's distributions may also turn one seed into
    // different documents on different platforms.
    std::mt19937 rng(seed);
    // Both bounds are included, and lo must not exceed hi; the checks on the atom count below keep
    // index draws within that rule.
    const auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const auto coordinate = [&]() {
        switch (pick(0, 3)) {
        case 0: return double(pick(-500, 500));
        case 1: return std::uniform_real_distribution<double>(-1000, 1000)(rng);
        // The scale reaches about 2^1000, near 1e301, which is still finite in a double.
        case 2: return std::ldexp(std::uniform_real_distribution<double>(-1, 1)(rng), pick(-1000, 1000));
        default: return pick(-100, 100) * 0.1;
        }
    };
    const auto colour = [&]() {
        // A third of the colours are invalid. The others may be translucent, so compare a read
        // document with asStored of the original.
        return pick(0, 2) == 0 ? QColor() : QColor(pick(0, 255), pick(0, 255), pick(0, 255), pick(0, 255));
    };
    const auto text = [&]() {
        static const char* pieces[] = {"", "OMe", "R", "δ+", "\n", "\"", "\\", "x", "⁺", "🙂", "\t"};
        QString result;
        // The upper bound 10 is the last index of pieces and must follow its length.
        for (int i = pick(0, 4); i > 0; --i)
            result += QString::fromUtf8(pieces[pick(0, 10)]);
        return result;
    };
    const auto indices = [&](int count, int atoms) {
        std::vector<std::int32_t> result;
        for (int i = 0; i < count; ++i)
            result.push_back(pick(0, atoms - 1));
        return result;
    };

    Document doc;
    const int atoms = pick(0, 12);
    for (int i = 0; i < atoms; ++i)
        doc.atoms.push_back({coordinate(), coordinate(), pick(0, 118), pick(-4, 4), text(), colour(),
                             pick(0, 2) ? 0 : pick(0, 99), pick(0, 4), pick(0, 2), pick(-1, 1)});
    // A bond needs two different atoms, so smaller documents get none.
    for (int i = atoms > 1 ? pick(0, 12) : 0; i > 0; --i) {
        const int a = pick(0, atoms - 1);
        // The offset is never a multiple of the atom count, so b differs from a: with 5 atoms, a =
        // 3 and offset 4 give 7 % 5 = 2.
        const int b = (a + pick(1, atoms - 1)) % atoms;
        doc.bonds.push_back({a, b, pick(1, 3), BondStereo(pick(0, 7)), BondPosition(pick(0, 3)), colour()});
    }
    for (int i = pick(0, 3); i > 0; --i)
        doc.arrows.push_back({coordinate(), coordinate(), coordinate(), coordinate(), ArrowKind(pick(0, 8)),
                              pick(0, 1) ? 0.0 : coordinate(), colour(), pick(0, 1) == 1});
    for (int i = pick(0, 3); i > 0; --i)
        doc.texts.push_back({coordinate(), coordinate(), text(), pick(0, 1) ? 1.0 : pick(1, 40) * 0.1, colour()});
    for (int i = atoms > 0 ? pick(0, 2) : 0; i > 0; --i)
        doc.fills.push_back({indices(pick(3, 6), atoms), QColor(pick(0, 255), pick(0, 255), pick(0, 255))});
    for (int i = atoms > 0 ? pick(0, 2) : 0; i > 0; --i)
        doc.brackets.push_back({indices(pick(1, 4), atoms), pick(0, 1) == 1, text()});
    static const char* styles[] = {"", "KWT", "RSC", "ACS 1996"};
    doc.style = QString::fromUtf8(styles[pick(0, 3)]);
    doc.carbonLabels = CarbonLabels(pick(0, 2));
    doc.hideImplicitH = pick(0, 1);
    doc.showStereo = pick(0, 1);
    doc.showAtomNumbers = pick(0, 1);
    doc.aromaticCircles = pick(0, 1);
    if (pick(0, 1)) {
        // The added letter keeps the name from being empty, which would make asStored discard the
        // origin.
        doc.pageName = pick(0, 1) ? QStringLiteral("US Letter") : text() + QStringLiteral("p");
        doc.pageOrigin = QPointF(coordinate(), coordinate());
    }
    if (atoms >= 3 && pick(0, 1)) {
        std::vector<std::int32_t> ring(atoms);
        for (int i = 0; i < atoms; ++i)
            ring[i] = i;
        // Shuffling, cutting and sorting yields distinct ascending indices: 3, 0, 4, 1, 2 cut to
        // three becomes 0, 3, 4.
        std::shuffle(ring.begin(), ring.end(), rng);
        ring.resize(pick(3, atoms));
        std::sort(ring.begin(), ring.end());
        doc.aromaticCircleOverrides.push_back(ring);
    }
    return doc;
}

// What reading a written document gives back: opaque colours, and no page origin without a page.
inline Document asStored(Document doc)
{
    // Invalid colours are skipped, so an item without a colour stays without one.
    const auto opaque = [](QColor& c) {
        if (c.isValid())
            c.setAlpha(255);
    };
    for (Atom& a : doc.atoms)
        opaque(a.color);
    for (Bond& b : doc.bonds)
        opaque(b.color);
    for (Arrow& a : doc.arrows)
        opaque(a.color);
    for (TextNote& t : doc.texts)
        opaque(t.color);
    for (Fill& f : doc.fills)
        opaque(f.color);
    if (doc.pageName.isEmpty())
        doc.pageOrigin = QPointF(0, 0);
    return doc;
}

} // namespace dravone::samples
