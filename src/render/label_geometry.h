// Which atoms show a label, on which side their hydrogens go, mirror spellings of labels, and
// where the pieces of an element label (symbol, hydrogens, count, charge) sit. Pure functions of
// the document and font metrics; the label painter draws what they return.
#pragma once

#include "model/document.h"
#include "model/label_room.h"
#include "render/text_layout.h"

#include <QFontMetricsF>
#include <QPointF>
#include <QString>
#include <vector>

namespace dravone {

enum class HydrogenSide { right = 0, left = 1, below = 2, above = 3 };

// The side of the atom's symbol on which its hydrogens are written, away from its bonds.
HydrogenSide hydrogenSide(const Document& doc, int atom);

// The spelling of a label attached on its right ("CO2Me" reads "MeO2C"), or the label itself.
QString reversedLabel(const QString& label);

// "+" or the minus sign, preceded by the magnitude when it is 2 or more; empty for 0.
QString chargeText(int charge);

// The pieces of an element label centred on `atom`: the symbol, then "H" and its count on the
// given side when hCount > 0, then the charge. `big` and `small` are the metrics of the label
// font and the small font.
std::vector<TextPiece> elementLabelPieces(const Atom& atom, const QString& symbol, int hCount,
                                          HydrogenSide side, const QFontMetricsF& big,
                                          const QFontMetricsF& small);

// Baseline start of the charge of an atom that shows no label: up and to the right.
QPointF cornerChargeBaseline(const Atom& atom);

// Radius of the circle that marks a valence error on an atom without a label.
inline constexpr double kWarningCircleRadius = 3.0;

} // namespace dravone
