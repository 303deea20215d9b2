/*
 * Works out the fonts of an atom's label and the bold and italic runs of the text as drawn. The
 * stored runs index the label's own spelling, so a mirrored spelling goes through one face per
 * character before runs are built again.
 */
#include "render/label_faces.h"

#include "model/label_room.h"
#include "render/style.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace dravone {

namespace {

// Runs of the per-character faces, turned so that character `turn` comes first.
std::vector<TextFace> rotatedFaces(const std::vector<int>& faces, qsizetype turn)
{
    std::vector<TextFace> runs;
    const auto size = static_cast<qsizetype>(faces.size());
    for (qsizetype i = 0; i < size; ++i) {
        const int face = faces[(i + turn) % size];
        // A run grows only when it ends right at i, so plain characters between two bold stretches
        // keep them apart.
        if (!runs.empty() && runs.back().start + runs.back().length == i &&
            runs.back().bold == bool(face & kFaceBold) && runs.back().italic == bool(face & kFaceItalic)) {
            ++runs.back().length;
            continue;
        }
        if (face != 0)
            runs.push_back({std::int32_t(i), 1, bool(face & kFaceBold), bool(face & kFaceItalic)});
    }
    return runs;
}

} // namespace

QFont labelFont(const Atom& atom, const DrawingStyle& style, double factor)
{
    QFont font = styleFont(style, factor);
    if (atom.labelSize) {
        const double size = style.fontSize * factor * *atom.labelSize / kDefaultLabelFontSize;
        // QFont needs a pixel size above zero, so a tiny label stops at 1.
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
    // A mirror spelling that moves the label's start to its end ("Ti(OiPr)2" drawn "(OiPr)2Ti")
    // keeps each character's face.
    const qsizetype turn = drawn.size() == atom.label.size() ? (atom.label + atom.label).indexOf(drawn) : -1;
    if (turn > 0 && !faces.empty())
        return rotatedFaces(faces, turn);
    // With letters rearranged, mixed faces cannot be matched to characters and are dropped; a
    // uniform face covers the whole drawn text.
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
