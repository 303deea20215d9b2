#include "formats/cdxml_graphics.h"

#include "formats/cdxml_limits.h"

#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

namespace dravone {

namespace {

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

bool contains(QStringView value, const char* word)
{
    return value.contains(QLatin1String(word));
}

// The signed distance of `q` from the chord tail -> head, positive to its left on the page (the
// sign convention of Arrow::bend).
double sideOf(QPointF q, QPointF tail, QPointF head)
{
    const double chord = length(head - tail);
    if (chord <= 1e-6)
        return 0.0;
    const QPointF t = (head - tail) / chord;
    const QPointF m = (tail + head) * 0.5;
    return (q.x() - m.x()) * t.y() - (q.y() - m.y()) * t.x();
}

// The bend of a curved arrow: the signed distance of its arc's midpoint from the chord. 0 when
// the geometry is degenerate.
double arcBend(const CdxPage& page, int arrow, QPointF tail, QPointF head, double angularSize)
{
    const QPointF c = page.point(arrow, "Center3D").value_or(QPointF());
    const double r = length(page.point(arrow, "MajorAxisEnd3D").value_or(QPointF()) - c);
    const QPointF m = (tail + head) * 0.5;
    const double d = length(m - c);
    if (d <= 1e-6 || length(head - tail) <= 1e-6)
        return 0.0;
    const double side = angularSize <= 180.0 ? 1.0 : -1.0;
    const QPointF apex = c + side * r * (m - c) / d;
    const double bend = sideOf(apex, tail, head);
    return std::isfinite(bend) ? bend : 0.0;
}

// The kind of an arrow from its heads: two full heads with a gap between shafts are an
// equilibrium, two heads a resonance arrow, one open (angle) head on two shafts a
// retrosynthetic arrow, a half head a fishhook. (A hollow head on two shafts is a broad
// reaction arrow drawn in outline.)
ArrowKind kindOfHeads(QStringView headEnd, QStringView tailEnd, bool shaftSpacing, bool open)
{
    const bool head = !headEnd.isEmpty() && headEnd != QLatin1String("None");
    const bool tail = !tailEnd.isEmpty() && tailEnd != QLatin1String("None");
    if (!head && !tail)
        return ArrowKind::Line;
    if (head && tail)
        return shaftSpacing ? ArrowKind::Equilibrium : ArrowKind::Resonance;
    if (open && shaftSpacing)
        return ArrowKind::Retro;
    if (headEnd.startsWith(QLatin1String("Half")) || tailEnd.startsWith(QLatin1String("Half")))
        return ArrowKind::Fishhook;
    return ArrowKind::Reaction;
}

bool finite(const Arrow& a)
{
    return std::isfinite(a.x1) && std::isfinite(a.y1) && std::isfinite(a.x2) &&
           std::isfinite(a.y2) && std::isfinite(a.bend);
}

// The arrow in its element's colour, when its coordinates are finite.
std::optional<Arrow> checked(const CdxPage& page, int element, Arrow arrow)
{
    arrow.color = page.colour(element, "color");
    return finite(arrow) ? std::optional(arrow) : std::nullopt;
}

// The two points of a graphic's BoundingBox, scaled (they are points, not a box).
std::optional<std::pair<QPointF, QPointF>> boxPoints(const CdxPage& page, int graphic)
{
    const std::vector<QPointF> points = page.points(graphic, "BoundingBox");
    if (points.size() != 2)
        return std::nullopt;
    return std::pair(points[0], points[1]);
}

// The failed-reaction mark of an arrow's NoGo property (a word or the CDX number), or of a line
// graphic's ArrowType bits, which name no mark: a cross then.
ArrowNoGo noGoOf(QStringView noGo, QStringView arrowType)
{
    if (noGo == QLatin1String("Cross") || noGo == QLatin1String("2"))
        return ArrowNoGo::Cross;
    if (noGo == QLatin1String("Hash") || noGo == QLatin1String("3"))
        return ArrowNoGo::Hash;
    return contains(arrowType, "NoGo") ? ArrowNoGo::Cross : ArrowNoGo::None;
}

// The marks on an arrow's shaft: the failed-reaction mark and the dipole bar, from the element's
// own properties or the ArrowType of the line graphic it supersedes (or is).
void setMarks(const CdxPage& page, int element, QStringView arrowType, Arrow& arrow)
{
    if (arrow.kind == ArrowKind::Line)
        return;
    arrow.noGo = noGoOf(page.value(element, "NoGo"), arrowType);
    const QStringView dipole = page.value(element, "Dipole");
    arrow.dipole = (page.has(element, "Dipole") && dipole != QLatin1String("no") && dipole != QLatin1String("0")) ||
                   contains(arrowType, "Dipole");
}

// The side of a half head named at one end ("HalfLeft" -1, "HalfRight" +1), 0 for a full head
// or none.
std::int32_t halfOf(QStringView end)
{
    if (end == QLatin1String("HalfLeft"))
        return -1;
    return end == QLatin1String("HalfRight") ? 1 : 0;
}

// The half heads of an arrow from its two ends' heads; `swapped` when the file's tail end
// became the arrow's head.
void setHalves(Arrow& arrow, QStringView headEnd, QStringView tailEnd, bool swapped)
{
    if (arrow.kind != ArrowKind::Reaction && arrow.kind != ArrowKind::Fishhook && arrow.kind != ArrowKind::Resonance)
        return;
    arrow.headHalf = halfOf(swapped ? tailEnd : headEnd);
    arrow.tailHalf = swapped ? 0 : halfOf(tailEnd);
}

void setLineStyle(const CdxPage& page, int element, Arrow& arrow)
{
    const QStringView type = page.value(element, "LineType");
    arrow.dashed = contains(type, "Dash");
    arrow.bold = contains(type, "Bold");
    arrow.wavy = contains(type, "Wavy");
}

// The ellipse shape centred on `c` with half-width `w` and half-height `h`.
Arrow ellipseAround(QPointF c, double w, double h)
{
    Arrow shape;
    shape.kind = ArrowKind::Ellipse;
    shape.x1 = c.x() - w;
    shape.y1 = c.y() - h;
    shape.x2 = c.x() + w;
    shape.y2 = c.y() + h;
    return shape;
}

// An oval or orbital from its centre and axis ends, or from its BoundingBox (centre and the end
// of one axis) when it has none.
std::optional<Arrow> ellipse(const CdxPage& page, int graphic)
{
    QPointF c;
    double w = 0.0;
    double h = 0.0;
    if (const auto centre = page.point(graphic, "Center3D")) {
        c = *centre;
        const QPointF major = page.point(graphic, "MajorAxisEnd3D").value_or(c) - c;
        const QPointF minor = page.point(graphic, "MinorAxisEnd3D").value_or(c) - c;
        w = std::max(std::abs(minor.x()), std::abs(major.x()));
        h = std::max(std::abs(minor.y()), std::abs(major.y()));
    } else if (const auto box = boxPoints(page, graphic)) {
        c = box->second;
        w = h = length(box->first - box->second);
    } else {
        return std::nullopt;
    }
    if (w <= 0.0 && h <= 0.0)
        return std::nullopt;
    return ellipseAround(c, w, h);
}

// A lobed orbital (lobe, p, hybrid, d) as the ellipse along its axis, from its centre to its
// end, half as wide as it is long.
std::optional<Arrow> lobe(const CdxPage& page, int graphic)
{
    const auto box = boxPoints(page, graphic);
    if (!box)
        return std::nullopt;
    const QPointF axis = box->second - box->first;
    const double width = length(axis) / 4.0;
    if (width <= 0.0)
        return std::nullopt;
    const QPointF c = (box->first + box->second) * 0.5;
    const double w = std::max(std::abs(axis.x()) / 2.0, width);
    const double h = std::max(std::abs(axis.y()) / 2.0, width);
    return ellipseAround(c, w, h);
}

} // namespace

bool cdxmlWithinLimits(const QByteArray& bytes, int maxDepth, long maxFragmentNodes)
{
    return !cdxmlRefusal(bytes, maxDepth, maxFragmentNodes);
}

std::optional<Arrow> cdxArrow(const CdxPage& page, int element, QStringView graphicType)
{
    QPointF tail = page.point(element, "Tail3D").value_or(QPointF());
    QPointF head = page.point(element, "Head3D").value_or(QPointF());
    const QStringView headEnd = page.value(element, "ArrowheadHead");
    const QStringView tailEnd = page.value(element, "ArrowheadTail");
    Arrow arrow;
    const QStringView headType = page.value(element, "ArrowheadType");
    arrow.kind = kindOfHeads(headEnd, tailEnd, page.has(element, "ArrowShaftSpacing"),
                             headType == QLatin1String("Angle"));
    if (contains(graphicType, "RetroSynthetic"))
        arrow.kind = ArrowKind::Retro;
    arrow.hollow = arrow.kind == ArrowKind::Reaction &&
                   (headType == QLatin1String("Hollow") || contains(graphicType, "Hollow"));
    // A retrosynthetic arrow's head is open by its kind.
    arrow.openHead = arrow.kind != ArrowKind::Retro && arrow.kind != ArrowKind::Line &&
                     headType == QLatin1String("Angle");
    setMarks(page, element, graphicType, arrow);
    setLineStyle(page, element, arrow);
    const bool swapped = arrow.kind != ArrowKind::Line && (headEnd.isEmpty() || headEnd == QLatin1String("None"));
    if (swapped)
        std::swap(tail, head); // the head is always the end that carries the arrowhead
    setHalves(arrow, headEnd, tailEnd, swapped);
    const double angularSize = std::abs(page.number(element, "AngularSize"));
    if (angularSize > 1.0 && arrow.kind != ArrowKind::Equilibrium && arrow.kind != ArrowKind::Retro)
        arrow.bend = arcBend(page, element, tail, head, angularSize);
    arrow.x1 = tail.x();
    arrow.y1 = tail.y();
    arrow.x2 = head.x();
    arrow.y2 = head.y();
    return checked(page, element, arrow);
}

std::optional<Arrow> cdxShape(const CdxPage& page, int graphic)
{
    const QStringView type = page.value(graphic, "GraphicType");
    std::optional<Arrow> shape;
    if (type == QLatin1String("Line")) {
        const auto points = boxPoints(page, graphic);
        if (!points)
            return std::nullopt;
        const QStringView arrowType = page.value(graphic, "ArrowType");
        Arrow line;
        // An arrow drawn as a line graphic has its head at the first point.
        line.x1 = points->second.x();
        line.y1 = points->second.y();
        line.x2 = points->first.x();
        line.y2 = points->first.y();
        if (arrowType.isEmpty() || arrowType == QLatin1String("NoHead"))
            line.kind = ArrowKind::Line;
        else if (contains(arrowType, "RetroSynthetic"))
            line.kind = ArrowKind::Retro;
        else if (contains(arrowType, "Equilibrium"))
            line.kind = ArrowKind::Equilibrium;
        else if (contains(arrowType, "Resonance"))
            line.kind = ArrowKind::Resonance;
        else if (contains(arrowType, "HalfHead"))
            line.kind = ArrowKind::Fishhook;
        else
            line.kind = ArrowKind::Reaction;
        line.hollow = line.kind == ArrowKind::Reaction && contains(arrowType, "Hollow");
        setMarks(page, graphic, arrowType, line);
        shape = line;
    } else if (type == QLatin1String("Rectangle")) {
        const auto points = boxPoints(page, graphic);
        if (!points)
            return std::nullopt;
        const QStringView style = page.value(graphic, "RectangleType");
        Arrow box;
        box.kind = contains(style, "RoundEdge") ? ArrowKind::RoundedBox : ArrowKind::Box;
        box.x1 = points->first.x();
        box.y1 = points->first.y();
        box.x2 = points->second.x();
        box.y2 = points->second.y();
        box.dashed = contains(style, "Dashed");
        box.filled = contains(style, "Filled") || contains(style, "Shaded");
        box.shadow = contains(style, "Shadow");
        box.bold = contains(style, "Bold");
        shape = box;
    } else if (type == QLatin1String("Oval")) {
        shape = ellipse(page, graphic);
        if (shape) {
            const QStringView style = page.value(graphic, "OvalType");
            shape->dashed = contains(style, "Dashed");
            shape->filled = contains(style, "Filled") || contains(style, "Shaded");
            shape->shadow = contains(style, "Shadow");
            shape->bold = contains(style, "Bold");
        }
    } else if (type == QLatin1String("Bracket")) {
        // A brace standing alone (one that closes a bracketed group is drawn by the group).
        const auto points = boxPoints(page, graphic);
        if (!points || !page.value(graphic, "BracketType").startsWith(QLatin1String("Curly")))
            return std::nullopt;
        Arrow brace;
        brace.kind = ArrowKind::Brace;
        brace.x1 = points->first.x();
        brace.y1 = points->first.y();
        brace.x2 = points->second.x();
        brace.y2 = points->second.y();
        shape = brace;
    } else if (type == QLatin1String("Orbital")) {
        const QStringView style = page.value(graphic, "OrbitalType");
        shape = style.startsWith(QLatin1String("s")) || style.startsWith(QLatin1String("oval"))
                    ? ellipse(page, graphic)
                    : lobe(page, graphic);
        if (shape)
            shape->filled = contains(style, "Filled"); // shaded ones are drawn as outlines
    }
    if (!shape)
        return std::nullopt;
    if (type == QLatin1String("Line"))
        setLineStyle(page, graphic, *shape);
    return checked(page, graphic, *shape);
}

std::optional<Arrow> cdxCurve(const CdxPage& page, int curve)
{
    const std::vector<QPointF> points = page.points(curve, "CurvePoints");
    if (points.size() < 2)
        return std::nullopt;
    // ChemDraw stores each point of the curve between its two handles; a plain Bézier list
    // (3n + 1 points) starts on the curve.
    const std::size_t first = points.size() % 3 == 0 ? 1 : 0;
    std::vector<QPointF> onCurve;
    for (std::size_t i = first; i < points.size(); i += 3)
        onCurve.push_back(points[i]);
    if (onCurve.size() < 2)
        onCurve = {points.front(), points.back()};
    const long type = long(page.number(curve, "CurveType"));
    QString headEnd = page.value(curve, "ArrowheadHead").toString();
    QString tailEnd = page.value(curve, "ArrowheadTail").toString();
    if (headEnd.isEmpty() && (type & (8 | 32)))
        headEnd = (type & 32) ? QStringLiteral("HalfLeft") : QStringLiteral("Full");
    if (tailEnd.isEmpty() && (type & (16 | 64)))
        tailEnd = (type & 64) ? QStringLiteral("HalfLeft") : QStringLiteral("Full");
    Arrow arrow;
    arrow.kind = kindOfHeads(headEnd, tailEnd, false, false);
    if (arrow.kind == ArrowKind::Equilibrium)
        arrow.kind = ArrowKind::Resonance;
    QPointF tail = onCurve.front();
    QPointF head = onCurve.back();
    // A curve's half head follows its bend: which side a curve's named half head takes is not
    // settled by the samples (their curves name both sides on arcs bent alike).
    if (arrow.kind != ArrowKind::Line && headEnd.isEmpty())
        std::swap(tail, head);
    double bend = 0.0;
    for (QPointF q : onCurve) {
        const double side = sideOf(q, tail, head);
        if (std::abs(side) > std::abs(bend))
            bend = side;
    }
    arrow.x1 = tail.x();
    arrow.y1 = tail.y();
    arrow.x2 = head.x();
    arrow.y2 = head.y();
    arrow.bend = bend;
    arrow.openHead = arrow.kind != ArrowKind::Line &&
                     page.value(curve, "ArrowheadType") == QLatin1String("Angle");
    setMarks(page, curve, {}, arrow);
    setLineStyle(page, curve, arrow);
    arrow.dashed = arrow.dashed || (type & 2);
    return checked(page, curve, arrow);
}

std::optional<TextNote> cdxSymbol(const CdxPage& page, int graphic)
{
    static const std::pair<const char*, const char16_t*> glyphs[] = {
        {"Plus", u"+"},           {"Minus", u"\u2212"},         {"CirclePlus", u"\u2295"},
        {"CircleMinus", u"\u2296"}, {"Electron", u"\u2022"},     {"LonePair", u"\u2022\u2022"},
        {"LonePairBar", u"\u2014"}, {"RadicalCation", u"\u2022+"}, {"RadicalAnion", u"\u2022\u2212"},
        {"Dagger", u"\u2020"},    {"DoubleDagger", u"\u2021"},  {"Racemic", u"rac"},
        {"Absolute", u"abs"},     {"Relative", u"rel"}};
    const QStringView type = page.value(graphic, "SymbolType");
    const auto points = boxPoints(page, graphic);
    if (!points)
        return std::nullopt;
    for (const auto& [name, glyph] : glyphs) {
        if (type != QLatin1String(name))
            continue;
        const QString text = QString::fromUtf16(glyph);
        const QPointF centre = (points->first + points->second) * 0.5;
        // The note's point is the start of its baseline: put the glyph's middle on the centre,
        // for a glyph about half as wide as the label font is high (a tenth of the bond length
        // per character either way, at the scale below).
        TextNote note;
        note.scale = 0.8;
        note.x = centre.x() - 0.2 * kBondLength * note.scale * text.size();
        note.y = centre.y() + 0.25 * kBondLength * note.scale;
        note.text = text;
        note.typeset = true;
        note.color = page.colour(graphic, "color");
        return note;
    }
    return std::nullopt;
}

} // namespace dravone
