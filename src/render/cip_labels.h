// CIP stereo descriptors of a drawing, computed by RDKit's labeller on a molecule built from it,
// and where their labels are drawn: beside a stereocentre along its free direction, or beside
// the middle of a stereo double bond away from its second line.
#pragma once

#include "model/document.h"

#include <QPointF>
#include <QString>
#include <cstdint>
#include <vector>

namespace dravone {

inline constexpr double kAtomStereoLabelDistance = 0.55 * kBondLength; // 7.92
inline constexpr double kBondStereoLabelDistance = 0.45 * kBondLength; // 6.48

// One descriptor: for an atom (bond -1) or for a bond (atom -1), as RDKit spells it.
struct CipLabel {
    std::int32_t atom = -1;
    std::int32_t bond = -1;
    QString label;

    bool operator==(const CipLabel&) const = default;
};

// The descriptors of the drawn atoms in index order, then those of the drawn bonds in the
// molecule's bond order (a bond whose atoms have no drawn bond between them has bond -1).
// Empty when the document has no atoms, when RDKit cannot sanitise it or when the labeller
// fails.
std::vector<CipLabel> cipLabels(const Document& doc);

// The centre of the label's text "(R)": 7.92 from its atom along the atom's free direction, or
// 6.48 from the middle of its bond on the side away from the second line (the side of the
// normal for a centred double bond).
QPointF stereoLabelAnchor(const Document& doc, const CipLabel& label);

} // namespace dravone
