// Where a small item (a charge, radical, lone pair, partial-charge mark, atom or map number,
// stereo label) goes: along the freest direction around its atom, as close as it can sit while
// keeping a clear gap from every piece of ink already placed, else a step further out. Pure
// geometry (document units); the scene layout feeds it the drawing's ink.
#pragma once

#include <QLineF>
#include <QPointF>
#include <QRectF>

#include "model/spatial_grid.h"
#include <functional>
#include <vector>

namespace dravone {

// A stroked line of ink: its centre line and half its width.
struct InkStroke {
    QLineF line;
    double halfWidth = 0.0;
};

// The ink placed so far: boxes (glyphs, placed items) and stroked lines (bonds), filed by where
// they lie so that a test looks only at the ink near the box it tests.
class InkMap {
public:
    // Ink over a small area, all in one cell.
    InkMap();
    // Ink mostly within `area` (a drawing's atoms), filed in cells of the given side.
    InkMap(const QRectF& area, double cell);

    void addBox(const QRectF& box);
    void addStroke(const InkStroke& stroke);
    void addBoxes(const std::vector<QRectF>& boxes);

    // True when the box keeps `gap` from every box and stroke.
    bool isClear(const QRectF& box, double gap) const;

private:
    std::vector<QRectF> boxes_;
    std::vector<InkStroke> strokes_;
    SpatialGrid boxCells_;
    SpatialGrid strokeCells_;
};

// Distance between a line segment and a rectangle; 0 when they meet.
double segmentRectDistance(QLineF segment, const QRectF& rect);

// The distance between two boxes; 0 when they touch or overlap.
double rectDistance(const QRectF& a, const QRectF& b);

// Angles (radians, y down) to try, best first: each preferred angle that keeps `clearance` from
// every occupied angle, in the given order; then the middle of the widest gap between occupied
// angles (straight up when none is); then the remaining preferred angles, freest first.
std::vector<double> freeAngles(const std::vector<double>& occupied, const std::vector<double>& preferred,
                               double clearance);

// The steps of a search outwards.
struct Reach {
    QRectF around;     // what the item must sit outside of (its atom's label, or the atom point)
    double gap = 1.0;  // clear space kept from all ink, and from `around`
    double step = 0.75;
    int steps = 16;
    bool level = true; // beside `around`, the item may sit level with its top or bottom edge
};

// The centre for an item whose box, centred on the origin, is `shape(angle)`. At each distance
// (the first just outside `reach.around` with the gap, then `reach.step` further out each time)
// every angle is tried in order; the first position clear of the ink wins. Beside a label the
// item may sit level with its top or bottom edge (as a superscript charge does) when
// `reach.level` allows it. When nothing is clear within reach, every direction is tried in finer
// turns, twice as far out; failing that too, the first angle's nearest position is returned.
// With `owned`, a position is taken only where owned(item's box) holds as well (a charge that
// must read as its own atom's); where none does, the search is made again without it.
struct Placement {
    QPointF centre;
    double angle = 0.0; // the angle it was placed along
};
Placement placeClear(const InkMap& ink, const std::vector<double>& angles,
                   const std::function<QRectF(double angle)>& shape, const Reach& reach,
                   const std::function<bool(const QRectF&)>& owned = {});

} // namespace dravone
