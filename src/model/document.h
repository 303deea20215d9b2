// The in-memory drawing: atoms, bonds, arrows and shapes, text notes, fills, brackets and the
// per-document display settings. Plain values, referred to by zero-based index.
#pragma once

#include <QColor>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace dravone {

enum class BondStereo : std::int32_t {
    None = 0,
    Wedge = 1,
    Hash = 2,
    Bold = 3,
    Dashed = 4,
    Wavy = 5,
    Interaction = 6,
    Partial = 7,
};

enum class BondPosition : std::int32_t { Auto = 0, Left = 1, Centre = 2, Right = 3 };

// The orders a query bond allows, where the input leaves the order open among several (MOL bond
// types 5 to 8, a ChemDraw bond of several orders). Such a bond stands for several compounds.
enum class BondQuery : std::int32_t { SingleOrDouble = 0, SingleOrAromatic = 1, DoubleOrAromatic = 2, Any = 3 };

// The order every query bond is drawn and counted with by code that does not look at its
// query: one line, and the fewest bonds to its atoms (a ring of double-or-aromatic bonds drawn
// with double ones would overfill every valence, and read as a chain of allenes).
inline constexpr std::int32_t kQueryBondOrder = 1;

enum class ArrowKind : std::int32_t {
    Reaction = 0,
    Equilibrium = 1,
    Resonance = 2,
    Retro = 3,
    Fishhook = 4,
    Line = 5,
    Box = 6,
    RoundedBox = 7,
    Ellipse = 8,
    Brace = 9, // a curly brace from P1 to P2, its tips to the right of P1->P2 on the page
};

// The mark a failed-reaction arrow carries on the middle of its shaft.
enum class ArrowNoGo : std::int32_t { None = 0, Cross = 1, Hash = 2 };

// What a double bond's configuration is, beside what its drawing shows.
//  Drawn: read from the 2D geometry, as for any double bond a person draws.
//  Open: left unspecified by the input (SMILES without / or \, MOL stereo 3, InChI without a
//        /b entry); never read from the geometry, whatever the layout happened to draw.
//  Cis, Trans: stated by the input where the geometry cannot show it (rings of 8 to 13 atoms),
//        relative to the lowest-index neighbour of each end other than the other end.
enum class DoubleBondConfig : std::int32_t { Drawn = 0, Open = 1, Cis = 2, Trans = 3 };

// How the lines of a text line up: on the left, on their middles or on the right.
enum class TextAlign : std::int32_t { Left = 0, Centre = 1, Right = 2 };

enum class CarbonLabels : std::int32_t { None = 0, Terminal = 1, All = 2 };

// Positions are in points with y pointing down, at a nominal bond length of 14.4 points.
inline constexpr double kBondLength = 14.4;

// The largest mass number an atom holds: above every known nuclide, and what MOL and SMILES
// writers accept.
inline constexpr std::int32_t kMaxIsotope = 999;

// The most hydrogens an input may fix on one atom (CH4, NH4+, BH4-... hold at most four).
inline constexpr std::int32_t kMaxFixedHydrogens = 8;

// A run of a text's characters (a text note's or an atom label's) set bold, italic or both.
struct TextFace {
    std::int32_t start = 0;  // index of the first character (UTF-16) of the text
    std::int32_t length = 0;
    bool bold = false;
    bool italic = false;

    bool operator==(const TextFace&) const = default;
};

struct Atom {
    double x = 0.0;
    double y = 0.0;
    std::int32_t z = 6;         // atomic number; 0 for a free label
    std::int32_t charge = 0;
    QString label;              // abbreviation, R-group or free text; empty for an element
    QColor color;               // invalid means the default ink colour
    std::int32_t map = 0;       // atom-map number, 0 for none
    std::int32_t lonePairs = 0; // 0 to 4
    std::int32_t radicals = 0;  // 0 to 2
    std::int32_t partial = 0;   // -1 draws delta minus, +1 delta plus
    std::int32_t isotope = 0;   // mass number; 0 for the natural mixture
    // The atom was placed by an automatic layout: an exact cross of bonds drawn around it says
    // nothing, so it is never read as a Fischer projection.
    bool laidOut = false;
    // Hydrogens the input fixed on the atom (a label drawn "B" in a ring holds none); unset, they
    // follow from the valence.
    std::optional<std::int32_t> hydrogens;
    // The structure a label stands for when its input gave one, as SMILES whose first atom is the
    // attachment atom; empty, the label itself is read as an abbreviation or SMILES.
    QString group;
    // The label's font size in points at the drawing's bond length, when its input set one;
    // unset, the drawing style's label font.
    std::optional<double> labelSize{};
    // The runs of the label set bold or italic, indexed into `label` (into the element symbol
    // for an element); none for a plain label.
    std::vector<TextFace> labelFaces{};

    bool operator==(const Atom&) const = default;
};

struct Bond {
    std::int32_t a = 0; // narrow end of a wedge or hash
    std::int32_t b = 0;
    std::int32_t order = 1;
    BondStereo stereo = BondStereo::None;
    BondPosition position = BondPosition::Auto;
    QColor color;
    bool dative = false; // a single coordinate bond from donor a to acceptor b
    DoubleBondConfig config = DoubleBondConfig::Drawn;
    // The orders the input allows when it leaves the order open; `order` is then
    // kQueryBondOrder, and the bond is neither dative nor of a stated configuration.
    std::optional<BondQuery> query;

    bool operator==(const Bond&) const = default;
};

struct Arrow {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    ArrowKind kind = ArrowKind::Reaction;
    double bend = 0.0; // signed sagitta; positive bows to the left of start->end on the page
    QColor color;
    bool dashed = false;
    bool filled = false; // boxes and ellipses: filled with their colour
    bool shadow = false; // boxes and ellipses: a shadow cast down and to the right
    bool bold = false;   // drawn with a heavy line
    bool wavy = false;   // drawn as a wavy line
    bool hollow = false; // reaction arrows: a broad outlined arrow, shaft and head drawn hollow
    bool openHead = false; // arrow kinds: each head drawn as two open lines, not a filled triangle
    bool dipole = false;   // arrow kinds: a bar across the shaft near its tail (a dipole arrow)
    ArrowNoGo noGo = ArrowNoGo::None; // arrow kinds: a failed reaction, marked on the shaft
    // A half head the input names at the head (P2) or tail (P1) end: -1 its barb on the left of
    // the way that head points on the page, +1 on the right; 0 a full head (a fishhook's half
    // head then follows its bend).
    std::int32_t headHalf = 0;
    std::int32_t tailHalf = 0;

    bool operator==(const Arrow&) const = default;
};

struct TextNote {
    double x = 0.0; // start of the first line's baseline
    double y = 0.0;
    QString text;
    double scale = 1.0;
    QColor color;
    // The text carries its own subscripts and superscripts (as typeset in its input); digits
    // are not lowered as in a formula.
    bool typeset = false;
    TextAlign align = TextAlign::Left;
    std::vector<TextFace> faces{}; // the runs set bold or italic, in order; none for plain text

    bool operator==(const TextNote&) const = default;
};

struct Fill {
    std::vector<std::int32_t> atoms; // polygon through these atoms, at least 3
    QColor color;                    // always valid

    bool operator==(const Fill&) const = default;
};

struct Bracket {
    std::vector<std::int32_t> atoms; // enclosed atoms, at least 1
    bool square = true;
    QString label;
    bool curly = false; // drawn as braces (then square is not used)

    bool operator==(const Bracket&) const = default;
};

struct DocumentSettings {
    QString style; // empty for the default drawing style
    CarbonLabels carbonLabels = CarbonLabels::None;
    bool hideImplicitH = false;
    bool showStereo = false;
    bool showAtomNumbers = false;
    bool aromaticCircles = false;
    // Double bonds of open configuration drawn as two crossed lines rather than plain.
    bool crossOpenDoubleBonds = false;
    QString pageName; // empty for no page frame
    QPointF pageOrigin{0.0, 0.0};
    // Rings (ascending atom indices) whose aromatic circle is the opposite of aromaticCircles.
    std::vector<std::vector<std::int32_t>> aromaticCircleOverrides;

    bool operator==(const DocumentSettings&) const = default;
};

// The whole drawing. The settings are held inline, so `doc.style` and friends read directly.
struct Document : DocumentSettings {
    std::vector<Atom> atoms;
    std::vector<Bond> bonds;
    std::vector<Arrow> arrows;
    std::vector<TextNote> texts;
    std::vector<Fill> fills;
    std::vector<Bracket> brackets;

    DocumentSettings& settings() { return *this; }
    const DocumentSettings& settings() const { return *this; }

    bool operator==(const Document&) const = default;
};

} // namespace dravone
