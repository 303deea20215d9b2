/*
 * Builds the positions and glyph outlines of atom marks, atom numbers and stereo labels, then
 * either paints them or measures them. The draw functions and annotationBounds go through the same
 * helpers (atomMarks, partialChargePath, atomNumbersPath, stereoLabelPaths), so a change to
 * placement or font made there reaches both the picture and the room reserved for it. Marks pass
 * from occupied angles to free directions to a layout of points, while numbers and stereo labels
 * start from an anchor point. No state is kept between calls, but the draw functions leave the
 * painter's pen or brush changed.
 */
#include "render/annotations.h"

#include "model/graph.h"
#include "render/atom_valence.h"
#include "render/cip_labels.h"
#include "render/glyph_outlines.h"
#include "render/mark_geometry.h"
#include "render/style.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace dravone {

namespace {

constexpr double pi = std::numbers::pi;

// Angles follow the drawing's y-down axis, so below is +pi/2 and above is -pi/2. The right side
// takes the default, 0.
double sideAngle(HydrogenSide side)
{
    switch (side) {
    case HydrogenSide::left:
        return pi;
    case HydrogenSide::below:
        return pi / 2.0;
    case HydrogenSide::above:
        return -pi / 2.0;
    default:
        return 0.0;
    }
}

// `text` laid out in `font` so that it is centred on `anchor`.
QPainterPath centredText(QPointF anchor, const QString& text, const QFont& font)
{
    QPainterPath path;
    addGlyphOutline(path, centredBaseline(anchor, text, QFontMetricsF(font)), font, text);
    return path;
}

QPen textPen(const QColor& color, const DrawingStyle& style)
{
    return QPen(QBrush(color, Qt::SolidPattern), style.lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

// An invalid colour on the atom means it has none of its own, so the ink is used.
QColor atomColour(const Atom& atom, const QColor& ink) { return atom.color.isValid() ? atom.color : ink; }

// The same count must drive both the directions and the layout, so painting and measuring come
// here instead of calling the two steps themselves.
MarkLayout atomMarks(const Document& doc, int atom, const AtomLabelState& label)
{
    const Atom& a = doc.atoms[atom];
    return markLayout(a, markDirections(doc, atom, wantedMarkCount(a), label), label.shown);
}

QPainterPath partialChargePath(const Atom& atom, QPointF anchor, const DrawingStyle& style)
{
    return centredText(anchor, partialChargeText(atom.partial), styleFont(style, 0.7));
}

QPainterPath atomNumbersPath(const Document& doc, int atom, const DrawingStyle& style, bool labelShown,
                             QPointF centroid)
{
    return centredText(atomNumberAnchor(doc, atom, labelShown, centroid), atomNumberText(doc, atom),
                       styleFont(style, 0.6));
}

// The texts of the stereo labels that have a place to go, in list order.
std::vector<QPainterPath> stereoLabelPaths(const Document& doc, const DrawingStyle& style)
{
    std::vector<QPainterPath> texts;
    if (!doc.showStereo)
        return texts;
    QFont font = styleFont(style, 0.7);
    // Italic has to be set before the text is laid out, because centredText takes its metrics from
    // this font.
    font.setItalic(true);
    for (const CipLabel& label : cipLabels(doc)) {
        if (label.atom < 0 && label.bond < 0)
            continue; // a bond descriptor with no drawn bond has nowhere to go
        const QString text = QStringLiteral("(") + label.label + QStringLiteral(")");
        texts.push_back(centredText(stereoLabelAnchor(doc, label), text, font));
    }
    return texts;
}

} // namespace

std::vector<QPointF> markDirections(const Document& doc, int atom, int count, const AtomLabelState& label)
{
    const Atom& centre = doc.atoms[atom];
    std::vector<double> occupied;
    // Same angle convention as sideAngle: a neighbour straight to the right gives 0, one straight
    // below gives pi/2. An atom without neighbours adds nothing here.
    for (int n : neighbours(doc, atom))
        occupied.push_back(std::atan2(doc.atoms[n].y - centre.y, doc.atoms[n].x - centre.x));
    // The hydrogens block one direction however many there are: a label with three on its left
    // adds pi once.
    if (label.shown && label.implicitHCount != 0 && !doc.hideImplicitH)
        occupied.push_back(sideAngle(label.hydrogenSide));
    if (centre.charge != 0)
        occupied.push_back(-pi / 4.0); // the corner charge, up and to the right
    return spreadDirections(std::move(occupied), count);
}

void drawAtomAnnotations(QPainter& painter, const Document& doc, int atom, const DrawingStyle& style,
                         const AtomLabelState& label, const QColor& ink)
{
    const Atom& a = doc.atoms[atom];
    if (wantedMarkCount(a) == 0)
        return;
    const QColor color = atomColour(a, ink);
    const MarkLayout layout = atomMarks(doc, atom, label);
    const double radius = markDotRadius(style.lineWidth);

    // Without a pen each dot reaches exactly its radius. An outline would add half its width and
    // spill past the squares that annotationBounds reserves.
    painter.setPen(Qt::NoPen);
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    for (QPointF dot : layout.radicalDots)
        painter.drawEllipse(dot, radius, radius);
    for (const auto& [first, second] : layout.lonePairDots) {
        painter.drawEllipse(first, radius, radius);
        painter.drawEllipse(second, radius, radius);
    }
    // From here the painter has no brush and, unless a partial charge follows, no pen either, so
    // whatever is painted next must set its own.
    painter.setBrush(Qt::NoBrush);

    if (layout.partialAnchor) {
        painter.setPen(textPen(color, style));
        painter.fillPath(partialChargePath(a, *layout.partialAnchor, style), QBrush(color, Qt::SolidPattern));
    }
}

void drawAtomNumbers(QPainter& painter, const Document& doc, int atom, const DrawingStyle& style,
                     bool labelShown, QPointF centroid, const QColor& ink)
{
    if (atomNumberText(doc, atom).isEmpty())
        return;
    const QColor color = atomColour(doc.atoms[atom], ink);
    painter.setPen(textPen(color, style));
    painter.fillPath(atomNumbersPath(doc, atom, style, labelShown, centroid), QBrush(color, Qt::SolidPattern));
}

void drawStereoLabels(QPainter& painter, const Document& doc, const DrawingStyle& style, const QColor& ink)
{
    if (!doc.showStereo)
        return;
    painter.setPen(textPen(ink, style));
    for (const QPainterPath& text : stereoLabelPaths(doc, style))
        painter.fillPath(text, QBrush(ink, Qt::SolidPattern));
}

std::optional<QRectF> annotationBounds(const Document& doc, const DrawingStyle& style)
{
    std::optional<QRectF> bounds;
    // The first rectangle is taken as it is and later ones widen it: (0,0) to (2,2) and then (5,1)
    // to (7,3) give (0,0) to (7,3). If nothing is added, the result stays empty.
    auto add = [&bounds](const QRectF& rect) { bounds = bounds ? bounds->united(rect) : rect; };
    const int count = static_cast<int>(doc.atoms.size());
    const std::vector<int> degrees = atomDegrees(doc);
    std::vector<bool> shown(count);
    bool anyMarks = false;
    bool anyNumbers = false;
    // One pass finds out what the drawing has, so valences and the centroid are computed only when
    // needed. The label flags are kept for both loops below.
    for (int i = 0; i < count; ++i) {
        shown[i] = labelShown(doc, i, degrees);
        anyMarks = anyMarks || wantedMarkCount(doc.atoms[i]) != 0;
        anyNumbers = anyNumbers || !atomNumberText(doc, i).isEmpty();
    }

    if (anyMarks) {
        // Hydrogen counts decide which side of a label its hydrogens take from the marks.
        const std::vector<AtomValence> valences = atomValences(doc);
        const double radius = markDotRadius(style.lineWidth);
        const QPointF corner(radius, radius);
        for (int i = 0; i < count; ++i) {
            if (wantedMarkCount(doc.atoms[i]) == 0)
                continue;
            // For a hidden label the side is only a filler, since markDirections ignores it when
            // shown is false.
            const AtomLabelState label{shown[i], valences[i].implicitHCount,
                                       shown[i] ? hydrogenSide(doc, i) : HydrogenSide::right};
            const MarkLayout layout = atomMarks(doc, i, label);
            // A dot at (10,20) with radius 1.5 covers (8.5,18.5) to (11.5,21.5).
            for (QPointF dot : layout.radicalDots)
                add(QRectF(dot - corner, dot + corner));
            for (const auto& [first, second] : layout.lonePairDots) {
                add(QRectF(first - corner, first + corner));
                add(QRectF(second - corner, second + corner));
            }
            if (layout.partialAnchor)
                add(partialChargePath(doc.atoms[i], *layout.partialAnchor, style).boundingRect());
        }
    }
    if (anyNumbers) {
        // The number's place depends on the centroid and on whether the label is shown, so
        // drawAtomNumbers must be given the same values for this room to fit.
        const QPointF centroid = atomCentroid(doc);
        for (int i = 0; i < count; ++i)
            if (!atomNumberText(doc, i).isEmpty())
                add(atomNumbersPath(doc, i, style, shown[i], centroid).boundingRect());
    }
    // No test of showStereo is needed, as the list is empty when stereo labels are off.
    for (const QPainterPath& text : stereoLabelPaths(doc, style))
        add(text.boundingRect());
    return bounds;
}

} // namespace dravone
