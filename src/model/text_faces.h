#pragma once

#include "model/document.h"

#include <algorithm>
#include <vector>

namespace dravone {

// The characters an atom's label faces may cover: its label text, or the element symbol (at most
// three letters) when it has no text of its own.
inline qsizetype labelFaceRoom(const Atom& atom)
{
    return std::max<qsizetype>(atom.label.size(), 3);
}

// Whether every face run lies inside a text of `size` characters and covers at least one.
inline bool facesWithin(const std::vector<TextFace>& faces, qsizetype size)
{
    return std::all_of(faces.begin(), faces.end(), [size](const TextFace& face) {
        return face.start >= 0 && face.length > 0 && std::int64_t(face.start) + face.length <= size;
    });
}

} // namespace dravone
