/*
 * Finds free directions around an atom by treating the angles already taken as cuts in a full
 * circle and looking at the gaps between them. Both direction searches sort their angles, pass
 * them to gapsBetween and use the middle of a chosen gap; one splits that gap and goes on, the
 * other compares the gaps once. Angles are radians with y pointing down, so -π/2 is up. No state
 * is kept between calls.
 */
#include "render/mark_geometry.h"

#include "model/graph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace dravone {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

struct Gap {
    double start;
    double end;
    double width() const { return end - start; }
    double middle() const { return (start + end) / 2.0; }
};

QPointF directionAt(double angle) { return {std::cos(angle), std::sin(angle)}; }

// Angles from the atom to each of its neighbours, in bond order.
std::vector<double> neighbourAngles(const Document& doc, int atom)
{
    const Atom& centre = doc.atoms[atom];
    std::vector<double> angles;
    for (int n : neighbours(doc, atom))
        angles.push_back(std::atan2(doc.atoms[n].y - centre.y, doc.atoms[n].x - centre.x));
    return angles;
}

// The gaps between sorted angles, each from one angle to the next; the last wraps around.
std::vector<Gap> gapsBetween(const std::vector<double>& sorted)
{
    std::vector<Gap> gaps;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const double end = i + 1 < sorted.size() ? sorted[i + 1] : sorted[0] + kTwoPi;
        gaps.push_back({sorted[i], end});
    }
    return gaps;
}

} // namespace

int wantedMarkCount(const Atom& atom)
{
    return (atom.partial != 0 ? 1 : 0) + atom.radicals + atom.lonePairs;
}

std::vector<QPointF> spreadDirections(std::vector<double> occupied, int count)
{
    std::vector<QPointF> directions;
    if (count <= 0)
        return directions;
    if (occupied.empty()) {
        directions.push_back({0.0, -1.0});
        // The upward mark counts as occupied, so that further marks avoid it. With a count of 3
        // the directions are up, then down (the middle of the full turn), then right (the first of
        // two equal halves).
        occupied.push_back(-std::numbers::pi / 2.0);
    }
    std::sort(occupied.begin(), occupied.end());
    std::vector<Gap> gaps = gapsBetween(occupied);
    while (static_cast<int>(directions.size()) < count) {
        // Widest gap; a later one must be wider by more than rounding noise to win.
        std::size_t widest = 0;
        for (std::size_t i = 1; i < gaps.size(); ++i)
            if (gaps[i].width() > gaps[widest].width() + 1e-9)
                widest = i;
        const double middle = gaps[widest].middle();
        directions.push_back(directionAt(middle));
        // Copied before the end is moved, since both halves come from the same gap. The first half
        // keeps its place and the second goes last, so among equal gaps the earlier one is split
        // first.
        const Gap secondHalf{middle, gaps[widest].end};
        gaps[widest].end = middle;
        gaps.push_back(secondHalf);
    }
    return directions;
}

double markDotRadius(double lineWidth) { return lineWidth * 0.9 + 0.4; }

QString partialChargeText(int partial)
{
    return partial > 0 ? QStringLiteral(u"δ+") : QStringLiteral(u"δ\u2212");
}

QPointF annotationDirection(const Document& doc, int atom, QPointF centroid)
{
    std::vector<double> angles = neighbourAngles(doc, atom);
    if (angles.size() < 2)
        return freeDirection(doc, atom);
    std::sort(angles.begin(), angles.end());
    // Not normalised: its length scales every gap's outwardness alike, so the comparison between
    // gaps is unaffected.
    const QPointF outward = QPointF(doc.atoms[atom].x, doc.atoms[atom].y) - centroid;
    QPointF result;
    double bestWidth = -1.0;
    double bestOutwardness = 0.0;
    for (const Gap& gap : gapsBetween(angles)) {
        const QPointF direction = directionAt(gap.middle());
        const double outwardness = QPointF::dotProduct(outward, direction);
        const double w = gap.width();
        // Widths within 0.1 radian count as equal, and then outwardness decides. For bonds at 0
        // and π both gaps are π wide; with the centroid below the atom, the upward gap replaces
        // the downward one found first.
        if (w > bestWidth + 0.1 || (w > bestWidth - 0.1 && outwardness > bestOutwardness)) {
            result = direction;
            // Keeps the greater width when a slightly narrower gap wins on outwardness, so that a
            // series of such wins cannot lower the bar step by step.
            bestWidth = std::max(bestWidth, w);
            bestOutwardness = outwardness;
        }
    }
    return result;
}

QString atomNumberText(const Document& doc, int atom)
{
    QStringList parts;
    if (doc.showAtomNumbers)
        parts << QString::number(atom + 1);
    if (doc.atoms[atom].map != 0)
        parts << QStringLiteral(":") + QString::number(doc.atoms[atom].map);
    return parts.join(QLatin1Char(' '));
}

QPointF atomCentroid(const Document& doc)
{
    if (doc.atoms.empty())
        return {};
    double x = 0.0;
    double y = 0.0;
    for (const Atom& atom : doc.atoms) {
        x += atom.x;
        y += atom.y;
    }
    const double count = static_cast<double>(doc.atoms.size());
    return {x / count, y / count};
}

} // namespace dravone
