#include "render/scene_layout.h"

#include "model/double_bond_side.h"
#include "formats/arrangement.h"
#include "model/graph.h"
#include "model/label_room.h"
#include "model/spatial_grid.h"
#include "render/aromatic_rings.h"
#include "render/atom_labels.h"
#include "render/cip_labels.h"
#include "render/glyph_outlines.h"
#include "render/mark_geometry.h"
#include "render/style.h"

#include <QFontMetricsF>
#include <QTransform>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>
#include <tuple>
#include <set>

namespace dravone {

namespace {

constexpr double pi = std::numbers::pi;
constexpr double kClearAngle = 0.7;         // radians a preferred direction keeps from any bond
constexpr double kBareAtomRoom = 1.5;       // half size of the room an unlabelled atom keeps
constexpr double kCumulatedMinAngle = 2.6;  // radians between the two double bonds of a centre
constexpr int kCircleSegments = 24;
constexpr double kSymbolHalfWidth = 0.8;    // of the font size: beyond the glyphs of any element symbol
constexpr double kSymbolHalfHeight = 0.6;
constexpr double kOwnBondStart = 0.6;       // of the font size from the atom: past its symbol
// How far a text label may slide along its line off its anchor, of the font size: less than half
// a letter, so that the anchoring letter still stands over its atom; and the step it slides by.
constexpr double kTextSlideLimit = 0.3;
constexpr double kTextSlideStep = 0.025;
// The sizes a text broken over two lines is tried at, down to a subscript's.
constexpr std::array<double, 4> kBrokenTextScales = {1.0, 0.9, 0.8, 0.7};
constexpr int kDarkFill = 128; // lightness below which a filled shape hides what it covers
// Of the font size: how near another label must come to a label's hydrogens for the three to
// read as one line (N, H and O in a column as N-H-O).
constexpr double kBetweenReach = 0.5;

// Upper right first, as charges are written; then the other corners, above, below and beside.
const std::vector<double>& compassAngles()
{
    static const std::vector<double> angles{-pi / 4, -3 * pi / 4, pi / 4, 3 * pi / 4, -pi / 2, pi / 2, 0.0, pi};
    return angles;
}

double angleTo(QPointF from, QPointF to)
{
    return std::atan2(to.y() - from.y(), to.x() - from.x());
}

double hydrogenAngle(HydrogenSide side)
{
    switch (side) {
    case HydrogenSide::left: return pi;
    case HydrogenSide::below: return pi / 2.0;
    case HydrogenSide::above: return -pi / 2.0;
    default: return 0.0;
    }
}

QPainterPath centredOnOrigin(const QPainterPath& path)
{
    return path.translated(-path.boundingRect().center());
}

QPainterPath textAtOrigin(const QString& text, const QFont& font)
{
    QPainterPath path;
    addGlyphOutline(path, QPointF(0.0, 0.0), font, text);
    return centredOnOrigin(path);
}

QRectF centredBox(const QRectF& box)
{
    return QRectF(-box.width() / 2.0, -box.height() / 2.0, box.width(), box.height());
}

// The room an atom's bare symbol takes before its label is laid out: a fixed box that holds any
// element symbol, grown to hold a mass number written before the symbol, which reaches further.
QRectF symbolRoom(const Atom& atom, const DrawingStyle& style)
{
    const QPointF centre(atom.x, atom.y);
    const QPointF half(kSymbolHalfWidth * style.fontSize, kSymbolHalfHeight * style.fontSize);
    const QRectF room(centre - half, centre + half);
    if (atom.isotope <= 0)
        return room;
    return room.united(labelOutline(elementLabelPath(atom, 0, HydrogenSide::right, style)).box);
}

// Shapes filled in a dark colour (a resin bead, a black box) hide what lies under them: labels
// keep off their boxes. Light fills are backgrounds, drawn to have things on them.
std::vector<QRectF> solidShapes(const Document& doc)
{
    std::vector<QRectF> solids;
    for (const Arrow& arrow : doc.arrows) {
        const bool shape = arrow.kind == ArrowKind::Box || arrow.kind == ArrowKind::RoundedBox ||
                           arrow.kind == ArrowKind::Ellipse;
        if (shape && arrow.filled && (!arrow.color.isValid() || arrow.color.lightness() < kDarkFill))
            solids.push_back(QRectF(QPointF(arrow.x1, arrow.y1), QPointF(arrow.x2, arrow.y2)).normalized());
    }
    return solids;
}

// Cells of ink a few labels wide: what may meet a label or a placed item lies in a handful.
double inkCell(const DrawingStyle& style)
{
    return 3.0 * style.fontSize;
}

class Placer {
public:
    // `area`: the drawing's atoms' bounds, where the ink map files nearly all of its ink.
    Placer(const Document& doc, const SceneData& scene, SceneLayout& layout, double gap, const QRectF& area)
        : doc_(doc), scene_(scene), layout_(layout), gap_(gap), area_(area)
    {
    }

    // The directions taken around the atom: its bonds, its written hydrogens and what has
    // been placed beside it.
    std::vector<double> occupied(int atom) const
    {
        const QPointF centre = position(atom);
        std::vector<double> angles;
        for (int n : adjacency()[atom])
            angles.push_back(angleTo(centre, position(n)));
        if (scene_.labelShown[atom] && scene_.facts.valences[atom].implicitHCount > 0 && !doc_.hideImplicitH &&
            doc_.atoms[atom].label.isEmpty())
            angles.push_back(hydrogenAngle(layout_.hydrogenSides[atom]));
        for (std::size_t k : marksOf_[atom])
            angles.push_back(angleTo(centre, layout_.marks[k].box.center()));
        return angles;
    }

    Reach reach(int atom) const
    {
        Reach r;
        r.gap = gap_;
        if (scene_.labelShown[atom] && !layout_.outlines[atom].empty()) {
            r.around = layout_.outlines[atom].box;
        } else {
            const QPointF room(kBareAtomRoom, kBareAtomRoom);
            r.around = QRectF(position(atom) - room, position(atom) + room);
            r.level = false;
        }
        return r;
    }

    // With `ownAtomsOnly` the text stands nearer its atom's label (or point) than any other
    // label within two bonds, wherever such a place is clear: a charge beside a neighbour's
    // label reads as the neighbour's ("H2N" and "3+" as "H2N3+").
    void placeText(MarkKind kind, int atom, const QPainterPath& text, const std::vector<double>& angles,
                   const Reach& reach, bool ownAtomsOnly = false)
    {
        const QRectF shape = centredBox(text.boundingRect());
        std::function<bool(const QRectF&)> owned;
        if (ownAtomsOnly)
            owned = [this, atom, &reach](const QRectF& box) { return nearerOwn(atom, reach.around, box); };
        const QPointF centre = placeClear(ink(), angles, [&shape](double) { return shape; }, reach, owned).centre;
        PlacedMark mark{kind, atom, text.translated(centre), {}, shape.translated(centre)};
        add(mark);
    }

    void placeDots(MarkKind kind, int atom, int dots, const std::vector<double>& angles, const Reach& reach)
    {
        const double r = layout_.dotRadius;
        const double half = dots == 2 ? kLonePairHalfGap : 0.0;
        const auto shape = [r, half](double angle) {
            const QPointF across(-std::sin(angle) * half, std::cos(angle) * half);
            const QPointF corner(std::abs(across.x()) + r, std::abs(across.y()) + r);
            return QRectF(-corner, corner);
        };
        const Placement placed = placeClear(ink(), angles, shape, reach);
        const QPointF centre = placed.centre;
        PlacedMark mark{kind, atom, {}, {}, {}};
        // A pair lies across the direction it was placed along.
        const QPointF across(-std::sin(placed.angle) * half, std::cos(placed.angle) * half);
        if (dots == 2)
            mark.dots = {centre - across, centre + across};
        else
            mark.dots = {centre};
        const QPointF corner(std::abs(across.x()) + r, std::abs(across.y()) + r);
        mark.box = QRectF(centre - corner, centre + corner);
        add(mark);
    }

    QPointF position(int atom) const { return {doc_.atoms[atom].x, doc_.atoms[atom].y}; }

private:
    // Whether the box lies nearer `own` than the label of any atom within two bonds of `atom`.
    bool nearerOwn(int atom, const QRectF& own, const QRectF& box) const
    {
        const double distance = rectDistance(box, own);
        const auto nearer = [&](int other) {
            return other != atom && scene_.labelShown[other] && !layout_.outlines[other].empty() &&
                   rectDistance(box, layout_.outlines[other].box) < distance;
        };
        for (int n : adjacency()[atom]) {
            if (nearer(n))
                return false;
            for (int m : adjacency()[n])
                if (nearer(m))
                    return false;
        }
        return true;
    }

    // The atoms' neighbours, listed when first asked for: most drawings place nothing.
    const std::vector<std::vector<int>>& adjacency() const
    {
        if (!adjacency_)
            adjacency_ = adjacencyLists(doc_);
        return *adjacency_;
    }

    // The ink that placed items keep clear of: the labels' glyphs, the bonds' strokes, the ring
    // circles and what has been placed. Made when the first item is placed (the layout is then
    // complete): most drawings place none.
    InkMap& ink()
    {
        if (ink_)
            return *ink_;
        const DrawingStyle& style = scene_.style;
        InkMap& ink = ink_.emplace(area_, inkCell(style));
        for (const LabelOutline& outline : layout_.outlines)
            ink.addBoxes(outline.contourBoxes());
        for (std::size_t i = 0; i < layout_.bonds.size(); ++i)
            visitBondInk(layout_.bonds[i], layout_.bondShapes[i], style,
                         [&ink](const InkStroke& stroke) { ink.addStroke(stroke); });
        for (const std::vector<int>& ring : layout_.circledRings) {
            const RingCircle circle = ringCircle(doc_, ring);
            for (int k = 0; k < kCircleSegments; ++k) {
                const double t0 = 2 * pi * k / kCircleSegments;
                const double t1 = 2 * pi * (k + 1) / kCircleSegments;
                ink.addStroke({QLineF(circle.centre + circle.radius * QPointF(std::cos(t0), std::sin(t0)),
                                      circle.centre + circle.radius * QPointF(std::cos(t1), std::sin(t1))),
                               style.lineWidth / 2.0});
            }
        }
        return ink;
    }

    void add(const PlacedMark& mark)
    {
        ink().addBox(mark.box);
        if (mark.atom >= 0 && static_cast<std::size_t>(mark.atom) < marksOf_.size())
            marksOf_[mark.atom].push_back(layout_.marks.size());
        layout_.marks.push_back(mark);
    }

    const Document& doc_;
    const SceneData& scene_;
    SceneLayout& layout_;
    double gap_;
    QRectF area_;
    mutable std::optional<std::vector<std::vector<int>>> adjacency_;
    std::optional<InkMap> ink_;
    std::vector<std::vector<std::size_t>> marksOf_ = std::vector<std::vector<std::size_t>>(doc_.atoms.size());
};

// A direction first, then the compass directions, freest first.
std::vector<double> startingWith(double first, const std::vector<double>& occupied)
{
    std::vector<double> angles{first};
    for (double a : freeAngles(occupied, compassAngles(), kClearAngle))
        angles.push_back(a);
    return angles;
}

void placeCharges(const Document& doc, const SceneData& scene, Placer& placer)
{
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        const int atom = static_cast<int>(i);
        // An abbreviation's charge belongs to the group it stands for, whose label says it all.
        if (doc.atoms[i].charge == 0 || !doc.atoms[i].label.isEmpty())
            continue;
        placer.placeText(MarkKind::charge, atom, chargePath(doc.atoms[i].charge, scene.style),
                         freeAngles(placer.occupied(atom), compassAngles(), kClearAngle), placer.reach(atom), true);
    }
}

void placeAtomMarks(const Document& doc, const SceneData& scene, Placer& placer)
{
    const QFont small = styleFont(scene.style, 0.7);
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        const Atom& a = doc.atoms[i];
        const int atom = static_cast<int>(i);
        const int count = wantedMarkCount(a);
        if (count == 0)
            continue;
        const std::vector<double> occupied = placer.occupied(atom);
        std::vector<double> spread;
        for (QPointF d : spreadDirections(occupied, count))
            spread.push_back(std::atan2(d.y(), d.x()));
        std::size_t next = 0;
        const auto anglesFor = [&](std::size_t k) {
            std::vector<double> angles = startingWith(spread[k], placer.occupied(atom));
            return angles;
        };
        for (int k = 0; k < a.radicals && next < spread.size(); ++k)
            placer.placeDots(MarkKind::radical, atom, 1, anglesFor(next++), placer.reach(atom));
        for (int k = 0; k < a.lonePairs && next < spread.size(); ++k)
            placer.placeDots(MarkKind::lonePair, atom, 2, anglesFor(next++), placer.reach(atom));
        if (a.partial != 0 && next < spread.size())
            placer.placeText(MarkKind::partialCharge, atom, textAtOrigin(partialChargeText(a.partial), small),
                             anglesFor(next++), placer.reach(atom));
    }
}

void placeNumbers(const Document& doc, const SceneData& scene, Placer& placer)
{
    const QFont font = styleFont(scene.style, 0.6);
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        const int atom = static_cast<int>(i);
        const QString text = atomNumberText(doc, atom);
        if (text.isEmpty())
            continue;
        const QPointF d = annotationDirection(doc, atom, scene.centroid);
        placer.placeText(MarkKind::number, atom, textAtOrigin(text, font),
                         startingWith(std::atan2(d.y(), d.x()), placer.occupied(atom)), placer.reach(atom));
    }
}

void placeStereoLabels(const Document& doc, const SceneData& scene, Placer& placer)
{
    if (!doc.showStereo)
        return;
    QFont font = styleFont(scene.style, 0.7);
    font.setItalic(true);
    for (const CipLabel& label : scene.facts.cipLabels) {
        if (label.atom < 0 && label.bond < 0)
            continue; // a bond descriptor with no drawn bond has nowhere to go
        const QPainterPath text = textAtOrigin(QStringLiteral("(") + label.label + QStringLiteral(")"), font);
        const QPointF anchor = stereoLabelAnchor(doc, label);
        if (label.atom >= 0) {
            const double first = angleTo(placer.position(label.atom), anchor);
            placer.placeText(MarkKind::stereo, label.atom, text, startingWith(first, placer.occupied(label.atom)),
                             placer.reach(label.atom));
            continue;
        }
        const Bond& bond = doc.bonds[label.bond];
        const QPointF middle = (placer.position(bond.a) + placer.position(bond.b)) / 2.0;
        const double first = angleTo(middle, anchor);
        Reach reach = placer.reach(bond.a);
        reach.around = QRectF(middle, QSizeF(0.0, 0.0));
        reach.level = false;
        placer.placeText(MarkKind::stereo, -1, text, {first, first + pi}, reach);
    }
}

// How many bonds and labels the hydrogens of a label (its glyphs beyond those of its bare symbol,
// which sit where they sit whatever the side) run into: bonds (its own beyond its symbol), the
// glyphs of labels laid out before it within the label gap, and the symbols of those still to
// come (atoms with hydrogens of their own, laid out after every label of a fixed shape).
// What a label would run into, counted for choosing among its shapes.
struct Crowding {
    int other = 0;    // other bonds and other labels come within the gap
    int glyphs = 0;   // how deep: meetings of a glyph with another bond or another label's glyph
    int own = 0;      // own bonds met beyond the symbol
    int ownGlyphs = 0; // meetings of a glyph with an own bond
    int touching = 0; // other bonds and labels that reach into the glyphs themselves
    int crossed = 0;  // own bonds that run through the glyphs themselves
    int between = 0;  // other labels whose line to the atom runs through its hydrogens

    int total() const { return other + own; }
};

// Which hydrogens side is better: fewer bonds and labels drawn through (its own bonds included,
// since written hydrogens would hide them), then fewer hydrogens standing between the atom and
// another label (N, H and O in a line read as N-H-O), then fewer within the gap, then shallower.
bool fewerForHydrogens(const Crowding& a, const Crowding& b)
{
    return std::make_tuple(a.touching + a.crossed, a.between, a.total(), a.glyphs + a.ownGlyphs) <
           std::make_tuple(b.touching + b.crossed, b.between, b.total(), b.glyphs + b.ownGlyphs);
}

// Which anchor of a text label is better: fewer other bonds and labels drawn through, then
// within the gap, then shallower; a text running along its own bond only hides part of that
// bond, which still shows where it leaves.
bool fewerForText(const Crowding& a, const Crowding& b)
{
    return std::tie(a.touching, a.other, a.glyphs, a.own) < std::tie(b.touching, b.other, b.glyphs, b.own);
}

// Adds a bond or label whose meetings with the glyphs are `near` within the gap, `through` of
// them into the glyphs themselves.
void addMeetings(Crowding& count, bool own, int near, int through)
{
    if (own) {
        count.own += near > 0 ? 1 : 0;
        count.ownGlyphs += near;
        count.crossed += through > 0 ? 1 : 0;
        return;
    }
    count.other += near > 0 ? 1 : 0;
    count.glyphs += near;
    count.touching += through > 0 ? 1 : 0;
}

// Adds another label: the pairs of the glyphs' boxes and its boxes that come within `gap` of
// each other, and those that overlap, counted in one pass.
void addLabelMeetings(Crowding& count, const std::vector<QRectF>& glyphs, const std::vector<QRectF>& theirs,
                      double gap)
{
    int near = 0;
    int through = 0;
    for (const QRectF& a : glyphs) {
        const QRectF grown = a.adjusted(-gap, -gap, gap, gap);
        for (const QRectF& b : theirs) {
            near += grown.intersects(b) ? 1 : 0;
            through += a.intersects(b) ? 1 : 0;
        }
    }
    addMeetings(count, false, near, through);
}

// Where the bonds and the shown atoms lie, for finding what may meet a label without looking at
// every one. An atom is filed under its symbol's room and then under each outline its label
// takes, so that a label laid out later is found where it now is.
class NearbyInk {
public:
    NearbyInk(const Document& doc, const SceneData& scene, const SceneLayout& layout, const QRectF& area)
        : bonds_(area, inkCell(scene.style)), atoms_(area, inkCell(scene.style)), solids_(solidShapes(doc))
    {
        for (std::size_t i = 0; i < doc.bonds.size(); ++i) {
            const Atom& a = doc.atoms[doc.bonds[i].a];
            const Atom& b = doc.atoms[doc.bonds[i].b];
            bonds_.insert(static_cast<int>(i), QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized());
        }
        for (std::size_t j = 0; j < doc.atoms.size(); ++j) {
            if (!scene.labelShown[j])
                continue;
            atoms_.insert(static_cast<int>(j), symbolRoom(doc.atoms[j], scene.style));
            labelChanged(static_cast<int>(j), layout);
        }
    }

    void labelChanged(int atom, const SceneLayout& layout)
    {
        if (!layout.outlines[atom].empty())
            atoms_.insert(atom, layout.outlines[atom].box);
    }

    template <class Visit>
    void bondsNear(const QRectF& area, Visit&& visit) const { bonds_.visit(area, visit); }
    template <class Visit>
    void atomsNear(const QRectF& area, Visit&& visit) const { atoms_.visit(area, visit); }
    const std::vector<QRectF>& solids() const { return solids_; }

private:
    SpatialGrid bonds_;
    SpatialGrid atoms_;
    std::vector<QRectF> solids_;
};

// The lines a double or triple bond without stereo is drawn with before their ends are cut
// back at labels; none for other bonds.
std::vector<BondLine> multipleBondLines(const Document& doc, int index, const std::vector<bool>& shown,
                                        const DrawingStyle& style)
{
    const Bond& bond = doc.bonds[index];
    if (bond.order < 2 || bond.order > 3 || bond.stereo != BondStereo::None)
        return {};
    const Atom& a = doc.atoms[bond.a];
    const Atom& b = doc.atoms[bond.b];
    const int side = bond.order == 3 ? 0 : doubleBondSide(doc, index);
    return bondLines(bondFrame({a.x, a.y}, {b.x, b.y}, false, false, 0.0), bond.order, side,
                     style.doubleBondSpacing * kBondLength, shown[bond.a], shown[bond.b]);
}

// The bounds of an atom's bare symbol (and mass number), as its label draws them.
QRectF bareSymbolBox(const Atom& atom, const DrawingStyle& style)
{
    return labelOutline(elementLabelPath(atom, 0, HydrogenSide::right, style)).box;
}

// The glyphs of a label beyond those of its bare symbol (and mass number), whose bounds are
// `symbolBox`: its hydrogens, or the rest of a text.
LabelOutline beyondSymbol(const QRectF& symbolBox, const LabelOutline& labelled)
{
    LabelOutline outline;
    for (std::size_t k = 0; k < labelled.boxes.size(); ++k) {
        if (symbolBox.contains(labelled.boxes[k]))
            continue;
        outline.boxes.push_back(labelled.boxes[k]);
        outline.box = outline.box.isNull() ? labelled.boxes[k] : outline.box.united(labelled.boxes[k]);
    }
    return outline;
}

// How many labels of atoms not bonded to `atom`, their glyphs within kBetweenReach of its
// hydrogens' glyphs, have their line to the atom running through the hydrogens' glyphs.
// `hydrogens` are the glyphs of the label beyond its symbol (beyondSymbol).
int hydrogensBetween(const Document& doc, int atom, const LabelOutline& hydrogens, const SceneLayout& layout,
                     const std::vector<bool>& shown, const DrawingStyle& style, const NearbyInk& nearby)
{
    if (hydrogens.boxes.empty())
        return 0;
    const QPointF centre(doc.atoms[atom].x, doc.atoms[atom].y);
    std::set<int> bonded;
    nearby.bondsNear(QRectF(centre, QSizeF(0.0, 0.0)), [&](int bondIndex) {
        const Bond& bond = doc.bonds[bondIndex];
        if (bond.a == atom || bond.b == atom)
            bonded.insert(bond.a == atom ? bond.b : bond.a);
    });
    const double reach = kBetweenReach * style.fontSize;
    int between = 0;
    nearby.atomsNear(hydrogens.box.adjusted(-reach, -reach, reach, reach), [&](int j) {
        if (j == atom || !shown[j] || bonded.count(j) != 0)
            return;
        const LabelOutline theirs = layout.outlines[j].empty()
                                        ? labelOutline(elementLabelPath(doc.atoms[j], 0, HydrogenSide::right, style))
                                        : layout.outlines[j];
        bool near = false;
        for (const QRectF& glyph : hydrogens.contourBoxes())
            for (const QRectF& other : theirs.contourBoxes())
                near = near || glyph.adjusted(-reach, -reach, reach, reach).intersects(other);
        if (!near)
            return;
        const QLineF line(centre, QPointF(doc.atoms[j].x, doc.atoms[j].y));
        for (const QRectF& glyph : hydrogens.contourBoxes()) {
            if (segmentRectDistance(line, glyph) <= 0.0) {
                ++between;
                return;
            }
        }
    });
    return between;
}

// What the glyphs of a label beyond its symbol (`outline`, from beyondSymbol) run into.
Crowding collisionsBeyondSymbol(const Document& doc, int atom, const LabelOutline& outline, const SceneLayout& layout,
                                const std::vector<bool>& shown, const DrawingStyle& style, const NearbyInk& nearby)
{
    Crowding count;
    const double reach = style.lineWidth;
    const double widest = reach + std::max(style.wedgeWidth - style.lineWidth, 0.0) / 2.0;
    const QRectF area = outline.box.adjusted(-widest, -widest, widest, widest);
    const double labelReach = std::max(widest, labelGap(style));
    nearby.bondsNear(area, [&](int bondIndex) {
        const Bond& bond = doc.bonds[bondIndex];
        QLineF line(doc.atoms[bond.a].x, doc.atoms[bond.a].y, doc.atoms[bond.b].x, doc.atoms[bond.b].y);
        // The atom's own bonds leave through its symbol: only beyond the symbol may they meet
        // the label's hydrogens.
        if (bond.b == atom)
            line = QLineF(line.p2(), line.p1());
        const bool own = bond.a == atom || bond.b == atom;
        if (own) {
            if (line.length() <= kOwnBondStart * style.fontSize)
                return;
            line.setP1(line.pointAt(kOwnBondStart * style.fontSize / line.length()));
        }
        // A quick miss: the line's extent (which may have no width or height) beside the area.
        if (std::max(line.x1(), line.x2()) < area.left() || std::min(line.x1(), line.x2()) > area.right() ||
            std::max(line.y1(), line.y2()) < area.top() || std::min(line.y1(), line.y2()) > area.bottom())
            return;
        // A wedge is as wide as its wide end where it may meet the label.
        const bool wedge = bond.stereo == BondStereo::Wedge || bond.stereo == BondStereo::Hash;
        const double wider = wedge ? std::max(style.wedgeWidth - style.lineWidth, 0.0) / 2.0 : 0.0;
        const std::vector<QRectF>& glyphs = outline.contourBoxes();
        std::vector<double> distances;
        distances.reserve(glyphs.size());
        for (const QRectF& glyph : glyphs)
            distances.push_back(segmentRectDistance(line, glyph) - wider);
        // A line of a double or triple bond beside the atoms' line may run through a glyph the
        // atoms' line misses; the lines are worked out only for a bond that passes that close.
        const double besideReach = style.doubleBondSpacing * kBondLength + style.lineWidth / 2.0;
        if (!own && bond.order >= 2 && !distances.empty() &&
            *std::min_element(distances.begin(), distances.end()) < besideReach) {
            const std::vector<BondLine> drawn =
                multipleBondLines(doc, bondIndex, shown, style);
            for (std::size_t k = 0; k < glyphs.size(); ++k) {
                for (const BondLine& other : drawn) {
                    const double beside = segmentRectDistance(other.line, glyphs[k]);
                    if (beside < style.lineWidth / 2.0)
                        distances[k] = std::min(distances[k], beside);
                }
            }
        }
        int near = 0;
        int through = 0;
        for (double distance : distances) {
            near += distance < reach ? 1 : 0;
            through += distance < style.lineWidth / 2.0 ? 1 : 0;
        }

        addMeetings(count, own, near, through);
    });
    // Labels are met within the gap, bare symbols within the area: candidates lie within both.
    const QRectF labelArea = outline.box.adjusted(-labelReach, -labelReach, labelReach, labelReach);
    nearby.atomsNear(labelArea, [&](int j) {
        if (j == atom || !shown[j])
            return;
        if (!layout.outlines[j].empty()) {
            addLabelMeetings(count, outline.contourBoxes(), layout.outlines[j].contourBoxes(), labelGap(style));
            return;
        }
        if (!symbolRoom(doc.atoms[j], style).intersects(area))
            return;
        const LabelOutline own = labelOutline(elementLabelPath(doc.atoms[j], 0, HydrogenSide::right, style));
        addLabelMeetings(count, outline.contourBoxes(), own.contourBoxes(), labelGap(style));
    });
    for (const QRectF& solid : nearby.solids())
        if (solid.intersects(labelArea))
            addLabelMeetings(count, outline.contourBoxes(), {solid}, labelGap(style));
    return count;
}

Crowding labelCollisions(const Document& doc, int atom, const LabelOutline& labelled, const SceneLayout& layout,
                         const std::vector<bool>& shown, const DrawingStyle& style, const NearbyInk& nearby)
{
    const LabelOutline beyond = beyondSymbol(bareSymbolBox(doc.atoms[atom], style), labelled);
    return collisionsBeyondSymbol(doc, atom, beyond, layout, shown, style, nearby);
}

// The sides a label's hydrogens are tried on, in order: the side away from its bonds, across,
// below, above, then right; each once.
std::vector<HydrogenSide> hydrogenSidesInTurn(HydrogenSide first)
{
    const HydrogenSide across = first == HydrogenSide::left ? HydrogenSide::right : HydrogenSide::left;
    std::vector<HydrogenSide> sides;
    for (HydrogenSide side : {first, across, HydrogenSide::below, HydrogenSide::above, HydrogenSide::right})
        if (std::find(sides.begin(), sides.end(), side) == sides.end())
            sides.push_back(side);
    return sides;
}

bool drawsThrough(const Crowding& count)
{
    return count.touching + count.crossed > 0;
}

// The element label of an atom with hydrogens, their side chosen so that they run into no
// other bond or label where a side allows: first the side away from its own bonds, then across,
// then below and above, then right; where none is clear, the side that runs into the fewest.
// Returns what the chosen side runs into.
Crowding layOutHydrogens(const Document& doc, const SceneData& scene, int atom, int hCount, SceneLayout& layout,
                         NearbyInk& nearby)
{
    const HydrogenSide first = scene.hydrogenSides[atom];
    const QRectF symbolBox = bareSymbolBox(doc.atoms[atom], scene.style);
    HydrogenSide best = first;
    QPainterPath bestPath;
    LabelOutline bestOutline;
    std::optional<Crowding> fewest;
    // Every side once: a first side above or below leaves the right for last.
    for (HydrogenSide side : hydrogenSidesInTurn(first)) {
        QPainterPath path = atomLabelPath(doc.atoms[atom], hCount, side, scene.style);
        LabelOutline outline = labelOutline(path);
        const LabelOutline beyond = beyondSymbol(symbolBox, outline);
        Crowding count = collisionsBeyondSymbol(doc, atom, beyond, layout, scene.labelShown, scene.style, nearby);
        count.between = hydrogensBetween(doc, atom, beyond, layout, scene.labelShown, scene.style, nearby);
        if (!fewest || fewerForHydrogens(count, *fewest)) {
            best = side;
            bestPath = std::move(path);
            bestOutline = std::move(outline);
            fewest = count;
        }
        if (count.total() == 0 && count.between == 0)
            break;
    }
    layout.labels[atom] = std::move(bestPath);
    layout.outlines[atom] = std::move(bestOutline);
    layout.hydrogenSides[atom] = best;
    nearby.labelChanged(atom, layout);
    return *fewest;
}

// Where an atom's hydrogens are drawn through other ink on every side, another label with
// hydrogens that stands where they could go may take another side that is clear for it, when
// that leaves a clear side for the atom: two labels share the room between them. Either both
// labels end clear or both stay as they were.
void shareRoom(const Document& doc, const SceneData& scene, int atom, int hCount,
               const std::vector<std::optional<int>>& hydrogensOf, SceneLayout& layout, NearbyInk& nearby)
{
    const double gap = labelGap(scene.style);
    QRectF reach;
    for (HydrogenSide side : hydrogenSidesInTurn(scene.hydrogenSides[atom]))
        reach = reach.united(labelOutline(atomLabelPath(doc.atoms[atom], hCount, side, scene.style)).box);
    reach.adjust(-gap, -gap, gap, gap);
    // The labels with hydrogens filed near the room, in the order of their atoms.
    std::vector<int> near;
    nearby.atomsNear(reach, [&](int j) {
        if (hydrogensOf[j])
            near.push_back(j);
    });
    std::sort(near.begin(), near.end());
    near.erase(std::unique(near.begin(), near.end()), near.end());
    for (const int other : near) {
        const int otherH = *hydrogensOf[other];
        if (other == atom || !layout.outlines[other].box.intersects(reach))
            continue;
        const QPainterPath otherLabel = layout.labels[other];
        const HydrogenSide otherSide = layout.hydrogenSides[other];
        const QPainterPath ownLabel = layout.labels[atom];
        const HydrogenSide ownSide = layout.hydrogenSides[atom];
        const auto restore = [&] {
            layout.labels[other] = otherLabel;
            layout.outlines[other] = labelOutline(otherLabel);
            layout.hydrogenSides[other] = otherSide;
            layout.labels[atom] = ownLabel;
            layout.outlines[atom] = labelOutline(ownLabel);
            layout.hydrogenSides[atom] = ownSide;
        };
        for (HydrogenSide side : hydrogenSidesInTurn(scene.hydrogenSides[other])) {
            if (side == otherSide)
                continue;
            // The other label sees the atom's bare symbol while it tries a side.
            layout.outlines[atom] = LabelOutline{};
            const QPainterPath path = atomLabelPath(doc.atoms[other], otherH, side, scene.style);
            LabelOutline outline = labelOutline(path);
            const Crowding count = labelCollisions(doc, other, outline, layout, scene.labelShown, scene.style, nearby);
            if (drawsThrough(count)) {
                restore();
                continue;
            }
            layout.labels[other] = path;
            layout.outlines[other] = std::move(outline);
            layout.hydrogenSides[other] = side;
            nearby.labelChanged(other, layout);
            if (!drawsThrough(layOutHydrogens(doc, scene, atom, hCount, layout, nearby)))
                return;
            restore();
        }
    }
}

// Whether the glyphs of an atom's label as `outline` overlap those of another label.
bool overlapsOtherLabel(int atom, const LabelOutline& outline, const SceneLayout& layout, const NearbyInk& nearby)
{
    bool overlaps = false;
    nearby.atomsNear(outline.box, [&](int j) {
        if (overlaps || j == atom || layout.outlines[j].empty())
            return;
        for (const QRectF& a : outline.contourBoxes())
            for (const QRectF& b : layout.outlines[j].contourBoxes())
                overlaps = overlaps || a.intersects(b);
    });
    return overlaps;
}

// A mass number written where its raised place overlaps a neighbouring label is set at the
// ordinary superscript height, or lower still with its top level with the symbol's, still before
// its symbol, at the first of these that clears it: no other place reads as a mass number. Where
// none clears, its digits are set smaller (kMassNumberSmallScale) and each height tried again.
void lowerCrowdedMassNumber(const Document& doc, const SceneData& scene, int atom, int hCount, SceneLayout& layout,
                            NearbyInk& nearby)
{
    if (doc.atoms[atom].isotope <= 0 || !doc.atoms[atom].label.isEmpty() ||
        !overlapsOtherLabel(atom, layout.outlines[atom], layout, nearby))
        return;
    const std::pair<double, double> places[] = {{kMassNumberLowRaise, 1.0},
                                                {kMassNumberLevelRaise, 1.0},
                                                {kMassNumberRaise, kMassNumberSmallScale},
                                                {kMassNumberLowRaise, kMassNumberSmallScale},
                                                {kMassNumberLevelRaise, kMassNumberSmallScale}};
    for (const auto& [raise, scale] : places) {
        QPainterPath lower =
            elementLabelPath(doc.atoms[atom], hCount, layout.hydrogenSides[atom], scene.style, raise, scale);
        LabelOutline outline = labelOutline(lower);
        if (overlapsOtherLabel(atom, outline, layout, nearby))
            continue;
        layout.labels[atom] = std::move(lower);
        layout.outlines[atom] = std::move(outline);
        nearby.labelChanged(atom, layout);
        return;
    }
}

// The vertical sides a text label may stand on beside its atom, away from all its bonds: -1
// (above) where every bond leaves downwards, +1 (below) where every bond leaves upwards, both
// for a label with no bond.
std::vector<double> textSidesAwayFromBonds(const Document& doc, int atom)
{
    bool up = false;
    bool down = false;
    for (const Bond& bond : doc.bonds) {
        if (bond.a != atom && bond.b != atom)
            continue;
        const double dy = doc.atoms[bond.a == atom ? bond.b : bond.a].y - doc.atoms[atom].y;
        up = up || dy <= 0.0;
        down = down || dy >= 0.0;
    }
    std::vector<double> sides;
    if (!down)
        sides.push_back(1.0);
    if (!up)
        sides.push_back(-1.0);
    return sides;
}

// A text label stays as its side places it (by its first letter, or by its mirror spelling's
// attaching letter) unless that runs into other bonds or labels; then it takes whichever other
// anchor meets the fewest, the shallowest. The file's coordinates stay the chemist's: only the
// way the text grows from its atom changes.
void layOutText(const Document& doc, const SceneData& scene, int atom, SceneLayout& layout, NearbyInk& nearby)
{
    Crowding fewest = labelCollisions(doc, atom, layout.outlines[atom], layout, scene.labelShown, scene.style, nearby);
    const bool mirrored = scene.hydrogenSides[atom] == HydrogenSide::left;
    const TextAnchor across = mirrored ? TextAnchor::first : TextAnchor::mirrored;
    const auto tryPath = [&](QPainterPath path) {
        LabelOutline outline = labelOutline(path);
        const Crowding count = labelCollisions(doc, atom, outline, layout, scene.labelShown, scene.style, nearby);
        if (fewerForText(count, fewest)) {
            fewest = count;
            layout.labels[atom] = std::move(path);
            layout.outlines[atom] = std::move(outline);
            nearby.labelChanged(atom, layout);
        }
    };
    for (TextAnchor anchor : {across, TextAnchor::last, TextAnchor::middle}) {
        if (fewest.other == 0)
            return;
        tryPath(textLabelPath(doc.atoms[atom], anchor, scene.style));
    }
    // Where the text is drawn through other ink however it grows along its line, it may stand
    // on its atom from above or hang from it below, on the side away from every bond of the
    // atom, so that bonds which all leave one way meet the text's edge, centred on them where
    // that is clear.
    for (const double side : textSidesAwayFromBonds(doc, atom)) {
        for (TextAnchor anchor : {TextAnchor::middle, TextAnchor::first, TextAnchor::mirrored, TextAnchor::last}) {
            if (fewest.touching == 0)
                return;
            QPainterPath path = textLabelPath(doc.atoms[atom], anchor, scene.style);
            const QRectF box = path.boundingRect();
            const double edge = side < 0 ? box.bottom() : box.top();
            path.translate(0.0, doc.atoms[atom].y - edge);
            tryPath(std::move(path));
        }
    }
}

// Where every way still draws a text through other ink once all texts stand where they grow,
// it slides a little along its line from where it stands, its anchoring letter still over its
// atom, to the nearest place where it touches less. A text between bonds that leave it on the
// left and on the right joins them wherever it stands over its atom, and may slide until the
// atom is near either end.
void slideText(const Document& doc, const SceneData& scene, int atom, SceneLayout& layout, NearbyInk& nearby)
{
    Crowding fewest = labelCollisions(doc, atom, layout.outlines[atom], layout, scene.labelShown, scene.style, nearby);
    const QPainterPath placed = layout.labels[atom];
    const double limit = kTextSlideLimit * scene.style.fontSize;
    const bool between = scene.hydrogenSides[atom] == HydrogenSide::above ||
                         scene.hydrogenSides[atom] == HydrogenSide::below;
    const QRectF box = placed.boundingRect();
    const double x = doc.atoms[atom].x;
    const double right = between ? std::max(x - limit - box.left(), limit) : limit;
    const double left = between ? std::max(box.right() - x - limit, limit) : limit;
    const double step = kTextSlideStep * scene.style.fontSize;
    for (int k = 1; k * step <= std::max(left, right); ++k) {
        for (const double shift : {k * step, -k * step}) {
            if (fewest.touching == 0)
                return;
            if (shift > right || -shift > left)
                continue;
            QPainterPath path = placed.translated(shift, 0.0);
            LabelOutline outline = labelOutline(path);
            const Crowding count = labelCollisions(doc, atom, outline, layout, scene.labelShown, scene.style, nearby);
            if (count.touching >= fewest.touching)
                continue;
            fewest = count;
            layout.labels[atom] = std::move(path);
            layout.outlines[atom] = std::move(outline);
            nearby.labelChanged(atom, layout);
        }
    }
}

// Where a text still lies on another label once it has grown and slid every way, the room
// between that label and its other neighbours is too short for it on one line: it is written
// over two lines centred on its atom, and, where those still touch, drawn smaller about its
// atom, down to the size of a subscript: the first of these that touches nothing, else the one
// that touches least, where that touches less than the one line.
void breakText(const Document& doc, const SceneData& scene, int atom, SceneLayout& layout, NearbyInk& nearby)
{
    if (!overlapsOtherLabel(atom, layout.outlines[atom], layout, nearby))
        return;
    const QPainterPath broken = brokenTextLabelPath(doc.atoms[atom], scene.style);
    if (broken.isEmpty())
        return;
    Crowding fewest = labelCollisions(doc, atom, layout.outlines[atom], layout, scene.labelShown, scene.style, nearby);
    const QPointF centre(doc.atoms[atom].x, doc.atoms[atom].y);
    for (const double scale : kBrokenTextScales) {
        const QPainterPath path =
            QTransform::fromTranslate(centre.x(), centre.y()).scale(scale, scale).translate(-centre.x(), -centre.y()).map(broken);
        LabelOutline outline = labelOutline(path);
        const Crowding count = labelCollisions(doc, atom, outline, layout, scene.labelShown, scene.style, nearby);
        if (!fewerForText(count, fewest))
            continue;
        fewest = count;
        layout.labels[atom] = path;
        layout.outlines[atom] = std::move(outline);
        nearby.labelChanged(atom, layout);
        if (fewest.touching == 0)
            return;
    }
}

} // namespace

double labelGap(const DrawingStyle& style)
{
    return kLabelGapPoints / renderScale(style);
}

std::vector<bool> cumulatedCentres(const Document& doc, const std::vector<bool>& labelShown)
{
    std::vector<bool> centres(doc.atoms.size(), false);
    std::vector<int> doubles(doc.atoms.size(), 0);
    for (const Bond& bond : doc.bonds) {
        if (bond.order == 2) {
            ++doubles[bond.a];
            ++doubles[bond.b];
        }
    }
    const std::vector<int> degrees = atomDegrees(doc);
    for (std::size_t i = 0; i < doc.atoms.size(); ++i) {
        if (doc.atoms[i].z != 6 || labelShown[i] || degrees[i] != 2 || doubles[i] != 2)
            continue;
        // Its two neighbours, as adjacencyLists lists them.
        std::vector<int> ends;
        for (const Bond& bond : doc.bonds) {
            if (bond.a == static_cast<int>(i))
                ends.push_back(bond.b);
            if (bond.b == static_cast<int>(i))
                ends.push_back(bond.a);
        }
        const QPointF c(doc.atoms[i].x, doc.atoms[i].y);
        const Atom& u = doc.atoms[ends[0]];
        const Atom& v = doc.atoms[ends[1]];
        double between = std::abs(angleTo(c, {u.x, u.y}) - angleTo(c, {v.x, v.y}));
        if (between > pi)
            between = 2 * pi - between;
        centres[i] = between >= kCumulatedMinAngle;
    }
    return centres;
}

void visitBondInk(const Bond& bond, const BondShapes& shapes, const DrawingStyle& style,
                  const std::function<void(const InkStroke&)>& visit)
{
    const double half = style.lineWidth / 2.0;
    for (const BondLine& line : shapes.lines) {
        const bool bold = bond.stereo == BondStereo::Bold && line.role == LineRole::mainLine;
        visit({line.line, bold ? style.boldWidth / 2.0 : half});
    }
    for (const QLineF& hash : shapes.hashes)
        visit({hash, half});
    if (shapes.filled) {
        const QPolygonF& polygon = *shapes.filled;
        for (qsizetype i = 0; i < polygon.size(); ++i)
            visit({QLineF(polygon[i], polygon[(i + 1) % polygon.size()]), half});
    }
    if (shapes.wavy) {
        for (const QPolygonF& polyline : shapes.wavy->toSubpathPolygons())
            for (qsizetype i = 0; i + 1 < polyline.size(); ++i)
                visit({QLineF(polyline[i], polyline[i + 1]), half});
    }
}

std::vector<InkStroke> bondInk(const Bond& bond, const BondShapes& shapes, const DrawingStyle& style)
{
    std::vector<InkStroke> strokes;
    strokes.reserve(shapes.lines.size() + shapes.hashes.size() + (shapes.filled ? shapes.filled->size() : 0));
    visitBondInk(bond, shapes, style, [&strokes](const InkStroke& stroke) { strokes.push_back(stroke); });
    return strokes;
}

SceneLayout layoutScene(const Document& doc, const SceneData& scene)
{
    const DrawingStyle& style = scene.style;
    const double gap = labelGap(style);
    SceneLayout layout;
    layout.dotRadius = markDotRadius(style.lineWidth);
    const std::size_t count = doc.atoms.size();
    layout.labels.resize(count);
    layout.outlines.resize(count);
    layout.hydrogenSides = scene.hydrogenSides;
    // Labels of a fixed shape first, so that hydrogens are placed knowing every one of them.
    std::vector<std::pair<int, int>> withHydrogens; // atom, hydrogen count
    for (std::size_t i = 0; i < count; ++i) {
        if (!scene.labelShown[i])
            continue;
        const int hCount = doc.hideImplicitH ? 0 : scene.facts.valences[i].implicitHCount;
        if (hCount > 0 && doc.atoms[i].label.isEmpty()) {
            withHydrogens.emplace_back(static_cast<int>(i), hCount);
            continue;
        }
        layout.labels[i] = atomLabelPath(doc.atoms[i], hCount, scene.hydrogenSides[i], style);
        layout.outlines[i] = labelOutline(layout.labels[i]);
    }
    // Text labels grow another way where theirs runs into ink, each seeing the others as they
    // stand.
    const QRectF area = atomBounds(doc);
    NearbyInk nearby(doc, scene, layout, area);
    for (std::size_t i = 0; i < count; ++i)
        if (scene.labelShown[i] && !doc.atoms[i].label.isEmpty())
            layOutText(doc, scene, static_cast<int>(i), layout, nearby);
    for (std::size_t i = 0; i < count; ++i)
        if (scene.labelShown[i] && !doc.atoms[i].label.isEmpty())
            slideText(doc, scene, static_cast<int>(i), layout, nearby);
    for (std::size_t i = 0; i < count; ++i)
        if (scene.labelShown[i] && !doc.atoms[i].label.isEmpty())
            breakText(doc, scene, static_cast<int>(i), layout, nearby);
    std::vector<std::pair<int, int>> drawnThrough;
    for (const auto& [atom, hCount] : withHydrogens)
        if (drawsThrough(layOutHydrogens(doc, scene, atom, hCount, layout, nearby)))
            drawnThrough.emplace_back(atom, hCount);
    std::vector<std::optional<int>> hydrogensOf; // by atom, for the labels with hydrogens
    if (!drawnThrough.empty()) {
        hydrogensOf.resize(count);
        for (const auto& [atom, hCount] : withHydrogens)
            hydrogensOf[atom] = hCount;
    }
    for (const auto& [atom, hCount] : drawnThrough)
        shareRoom(doc, scene, atom, hCount, hydrogensOf, layout, nearby);
    for (std::size_t i = 0; i < count; ++i)
        if (scene.labelShown[i])
            lowerCrowdedMassNumber(doc, scene, static_cast<int>(i),
                                   doc.hideImplicitH ? 0 : scene.facts.valences[i].implicitHCount, layout, nearby);

    layout.circledRings = circledRings(doc, scene.facts);
    const std::set<int> circled = circledRingBonds(doc, layout.circledRings);
    const std::vector<bool> cumulated = cumulatedCentres(doc, scene.labelShown);
    Placer placer(doc, scene, layout, gap, area);
    layout.bonds = doc.bonds;
    layout.bondShapes.reserve(doc.bonds.size());
    for (std::size_t i = 0; i < doc.bonds.size(); ++i) {
        Bond& bond = layout.bonds[i];
        if (bond.order == 2 && bond.stereo == BondStereo::None && circled.count(static_cast<int>(i)) != 0)
            bond.order = 1;
        const LabelOutline& a = layout.outlines[bond.a];
        const LabelOutline& b = layout.outlines[bond.b];
        const BondEnds ends{a.empty() ? nullptr : &a, b.empty() ? nullptr : &b, gap,
                            cumulated[bond.a] ? kAlleneGap : 0.0, cumulated[bond.b] ? kAlleneGap : 0.0};
        layout.bondShapes.push_back(bondShapes(doc, static_cast<int>(i), bond, style, ends));
    }

    placeCharges(doc, scene, placer);
    placeAtomMarks(doc, scene, placer);
    placeNumbers(doc, scene, placer);
    placeStereoLabels(doc, scene, placer);
    return layout;
}

QRectF layoutBounds(const SceneLayout& layout, const DrawingStyle& style)
{
    QRectF bounds;
    const auto add = [&bounds](const QRectF& r) { bounds = bounds.isNull() ? r : bounds.united(r); };
    for (const QPainterPath& label : layout.labels)
        if (!label.isEmpty())
            add(label.boundingRect());
    for (std::size_t i = 0; i < layout.bonds.size(); ++i) {
        visitBondInk(layout.bonds[i], layout.bondShapes[i], style, [&add](const InkStroke& stroke) {
            const QPointF grow(stroke.halfWidth, stroke.halfWidth);
            const QRectF box = QRectF(stroke.line.p1(), stroke.line.p2()).normalized();
            add(QRectF(box.topLeft() - grow, box.bottomRight() + grow));
        });
    }
    for (const PlacedMark& mark : layout.marks)
        add(mark.box);
    return bounds;
}

} // namespace dravone
