#include "render/label_faces.h"

#include "model/label_room.h"
#include "render/style.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace dravone {

QFont labelFont(const Atom& atom, const DrawingStyle& style, double factor)
{
    QFont font = styleFont(style, factor);
    if (atom.labelSize) {
        const double size = style.fontSize * factor * *atom.labelSize / kDefaultLabelFontSize;
        font.setPixelSize(std::max(1, int(std::lround(size))));
    }
    return font;
}

TextFonts labelFonts(const Atom& atom, const DrawingStyle& style)
{
    return TextFonts(labelFont(atom, style, 1.0), labelFont(atom, style, 0.7));
}

std::vector<TextFace> drawnLabelFaces(const Atom& atom, const QString& drawn)
{
    if (drawn == atom.label || atom.labelFaces.empty())
        return atom.labelFaces;
    const std::vector<int> faces = characterFaces(atom.labelFaces, atom.label.size());
    if (faces.empty() || std::adjacent_find(faces.begin(), faces.end(), std::not_equal_to<>()) != faces.end())
        return {};
    return {{0, std::int32_t(drawn.size()), bool(faces.front() & kFaceBold), bool(faces.front() & kFaceItalic)}};
}

int elementLabelFace(const Atom& atom)
{
    const std::vector<int> faces = characterFaces(atom.labelFaces, 1);
    return faces.empty() ? 0 : faces.front();
}

} // namespace dravone
