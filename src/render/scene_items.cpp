// Seams of the scene for the free items and the atom annotations. Until their drawing code is
// wired in here, a scene shows atoms, bonds and aromatic circles only, and the content bounds
// count atoms and text notes only.
#include "render/scene_items.h"

namespace dravone {

void paintFills(QPainter&, const Document&, const SceneData&) {}
void paintArrows(QPainter&, const Document&, const SceneData&) {}
void paintTextNotes(QPainter&, const Document&, const SceneData&) {}
void paintAtomMarks(QPainter&, const Document&, const SceneData&) {}
void paintBrackets(QPainter&, const Document&, const SceneData&) {}
void paintAtomNumbers(QPainter&, const Document&, const SceneData&) {}
void paintStereoLabels(QPainter&, const Document&, const SceneData&) {}

std::optional<QRectF> freeItemBounds(const Document&, const DrawingStyle&)
{
    return std::nullopt;
}

} // namespace dravone
