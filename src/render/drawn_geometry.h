// The geometry of a drawing as it is painted, for checking pictures from outside: the frame,
// the glyph boxes of every label, the stroked lines of every bond, and the box of every placed
// annotation, all in document units. Read from the same layout the painter draws.
#pragma once

#include "model/document.h"
#include "render/free_space.h"

#include <QRectF>
#include <QString>
#include <vector>

namespace dravone {

struct DrawnLabel {
    int atom = 0;
    std::vector<QRectF> boxes; // one per glyph contour
};

struct DrawnBond {
    int bond = 0;
    std::vector<InkStroke> strokes;
};

struct DrawnMark {
    int atom = -1; // -1 for a stereo label of a bond
    QString kind;  // "charge", "radical", "lone pair", "partial charge", "number", "stereo"
    QRectF box;
};

struct DrawnGeometry {
    QRectF frame; // the output frame without a margin
    std::vector<DrawnLabel> labels;
    std::vector<DrawnBond> bonds;
    std::vector<DrawnMark> marks;
};

DrawnGeometry drawnGeometry(const Document& doc);

} // namespace dravone
