// Which atoms show a label, on which side their hydrogens go, mirror spellings of labels, and
// where the pieces of an element label (symbol, mass number, hydrogens, count) sit. Pure functions of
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

// The baseline of a mass number above the symbol's, of the cap height: raised clear of the
// symbol's top as drawn, or at the ordinary superscript height where the raised number would
// touch a neighbouring label, or, where that still touches, with the number's top level with the
// symbol's (its digits are 0.7 of the symbol's size), as prescripts are set in type.
inline constexpr double kMassNumberRaise = 0.7;
inline constexpr double kMassNumberLowRaise = 0.5;
inline constexpr double kMassNumberLevelRaise = 0.3;
// Where the mass number touches a neighbouring label at every one of those heights (an unbonded
// D a bond up-left of a 15N), its digits are set smaller, at this part of their size (0.56 of the
// symbol's, still a superscript's size), and tried at each height again: still a left
// superscript before its own symbol, the only place that reads as the atom's mass number.
inline constexpr double kMassNumberSmallScale = 0.8;

enum class HydrogenSide { right = 0, left = 1, below = 2, above = 3 };

// The side of the atom's symbol on which its hydrogens are written, away from its bonds; before
// the symbol for a lone hydride of the oxygen group or a halogen (H2O, HCl).
HydrogenSide hydrogenSide(const Document& doc, int atom);

// The spelling of a label attached on its right ("CO2Me" reads "MeO2C"), or the label itself.
QString reversedLabel(const QString& label);

// The letter of a mirror spelling that sits on the atom: its last capital, the first letter of
// the element the group is attached by ("C" of "EtO2C", "N" of "BocHN", "B" of "Boc"); the
// first letter when there is no capital.
qsizetype attachingLetter(const QString& reversed);

// "+" or the minus sign, preceded by the magnitude when it is 2 or more; empty for 0.
QString chargeText(int charge);

// The pieces of an element label centred on `atom`: the symbol, its mass number, then "H" and
// its count on the given side when hCount > 0. The charge is placed apart, where there is room.
// `fonts` are the label font and the small font; `face` their bold and italic bits.
// `massRaise`: how high the mass number's baseline stands above the symbol's, of the cap height.
std::vector<TextPiece> elementLabelPieces(const Atom& atom, const QString& symbol, int hCount,
                                          HydrogenSide side, const TextFonts& fonts, int face,
                                          double massRaise = kMassNumberRaise);

// Radius of the circle that marks a valence error on an atom without a label.
inline constexpr double kWarningCircleRadius = 3.0;

} // namespace dravone
