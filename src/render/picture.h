// Pictures of a chosen size: the drawing fitted into a rectangle of the device, centred, with
// its highlights painted beneath it and its legend in a band under it. Every exporter paints
// through here, and a grid paints one rectangle per tile.
#pragma once

#include "model/document.h"
#include "render/scene.h"

#include <QRectF>
#include <QSizeF>

class QPainter;

namespace dravone {

// Device units per printed point when a picture is sized in pixels (a CSS pixel is 1/96 inch).
inline constexpr double kPixelsPerPoint = 96.0 / 72.0;

// The size of a picture in device units and the device units per printed point it is painted
// at. With options.width or options.height set, the size is in whole pixels at kPixelsPerPoint;
// otherwise it is the output frame (and legend band) at `naturalUnitsPerPoint`.
struct PictureGeometry {
    QSizeF size;
    double unitsPerPoint = 1.0;
};
PictureGeometry pictureGeometry(const Document& doc, const LaidOutDrawing& drawing, const ExportOptions& options,
                                double naturalUnitsPerPoint);

// Fills `target` with the background, then paints the highlights, the laid-out drawing (fitted inside
// the target above the legend band, at most a few times its natural size, and centred) and the
// legend. The painter's state is restored afterwards.
void paintPicture(QPainter& painter, const Document& doc, const LaidOutDrawing& drawing,
                  const ExportOptions& options, const QRectF& target, double unitsPerPoint);

} // namespace dravone
