// SVG text of a drawn scene, written directly: coordinates in hundredths of a device unit,
// relative path commands, items of one style grouped, and an outline drawn more than once (the
// same label at many atoms) defined once and placed with <use>.
#pragma once

#include "render/drawn_scene.h"

#include <QByteArray>

namespace dravone {

// The SVG document (UTF-8) of the scene, its viewBox the scene's size. Its width and height are
// whole pixels when `sizedInPixels`, else millimetres at the scene's dpi. The title is
// "Dravone".
QByteArray writeSvg(const DrawnScene& scene, bool sizedInPixels);

} // namespace dravone
