// The glyph outline of a drawn label as polygons, and where a line leaving the label becomes
// clear of it: bond ends are cut back against the glyphs themselves, so a bond meets "O", "NH2"
// or "EtO2C" with the same visible gap whatever its direction. Pure geometry (document units).
#pragma once

#include <QLineF>
#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <vector>

namespace dravone {

// The extent of a run of contour edges, exactly as far as their points reach.
struct EdgeRunBox {
    double left, top, right, bottom;
};

struct LabelOutline {
    std::vector<QPolygonF> contours; // closed glyph contours, outer and inner
    std::vector<QRectF> boxes;       // the bounding box of each contour
    QRectF box;                      // bounds of every contour; null when there is no label
    // The boxes of each contour's edges taken kEdgeRun at a time, contour after contour, and
    // where each contour's runs start: a point out of reach of a run's box is out of reach of
    // every edge in it, which need not be measured.
    std::vector<EdgeRunBox> runBoxes;
    std::vector<std::size_t> firstRun;
    static constexpr qsizetype kEdgeRun = 8;

    bool empty() const { return contours.empty(); }
    // The bounding box of each contour: what other ink must keep clear of.
    const std::vector<QRectF>& contourBoxes() const { return boxes; }
};

// The contours of a filled label path.
LabelOutline labelOutline(const QPainterPath& path);

// Distance from the point to the nearest glyph edge; 0 inside a contour.
double distanceToOutline(const LabelOutline& outline, QPointF point);

// The fraction of the way from `from` to `to` at which the line is `gap` clear of the outline
// and stays clear up to `to`: the last point, seen from `to`, that comes within `gap` of a glyph.
// 0 when the line never comes that close; 1 when even `to` does.
double clearFraction(const LabelOutline& outline, QPointF from, QPointF to, double gap);

// The line with each end that starts inside a label moved out to where it is `gap` clear of
// that label's glyphs (`atStart` for p1, `atEnd` for p2; nullptr for an end without a label).
// Both ends meet in the middle when the labels leave no room.
QLineF clipToLabels(QLineF line, const LabelOutline* atStart, const LabelOutline* atEnd, double gap);

// The part of the line from the fraction `start` of the way to the fraction `end`; where start
// is not before end, both ends meet in the middle of the two.
QLineF lineBetween(QLineF line, double start, double end);

} // namespace dravone
