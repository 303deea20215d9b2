// Where the CIP stereo descriptors of a drawing (perceived with its chemical facts) are drawn:
// beside a stereocentre along its free direction, or beside the middle of a stereo double bond
// away from its second line.
#pragma once

#include "chem/perception.h"
#include "model/document.h"

#include <QPointF>

namespace dravone {

inline constexpr double kAtomStereoLabelDistance = 0.55 * kBondLength; // 7.92
inline constexpr double kBondStereoLabelDistance = 0.45 * kBondLength; // 6.48

// The centre of the label's text "(R)": 7.92 from its atom along the atom's free direction, or
// 6.48 from the middle of its bond on the side away from the second line (the side of the
// normal for a centred double bond).
QPointF stereoLabelAnchor(const Document& doc, const CipLabel& label);

} // namespace dravone
