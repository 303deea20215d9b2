#include "render/svg_writer.h"

#include <QColor>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <cstdint>
#include <unordered_map>

namespace dravone {

namespace {

constexpr double kSteps = 100.0; // written steps per device unit: two decimals

using Step = long long;

// Rounded half away from zero, as std::llround, without its library call for the values a
// drawing has. Inlined: it runs for both coordinates of every point written.
[[gnu::always_inline]] inline Step toSteps(double value)
{
    const double steps = value * kSteps;
    if (!(std::abs(steps) < 0x1p52)) // large, infinite or not a number
        return std::isfinite(value) ? std::llround(steps) : 0;
    Step whole = static_cast<Step>(steps); // toward zero; steps - whole is exact below 2^52
    const double rest = steps - static_cast<double>(whole);
    if (rest >= 0.5)
        ++whole;
    else if (rest <= -0.5)
        --whole;
    return whole;
}

// The most characters one number of steps takes: a sign, 19 digits, a point and two places.
constexpr std::ptrdiff_t kStepsRoom = 24;

// A number of steps as a decimal with at most two places and no trailing zeros, written at
// `at`, which has kStepsRoom characters of room; returns the end of what it wrote. Numbers
// below 100 units (nearly every number of a path, written relative to the point before) are
// written without a library call.
char* writeSteps(char* at, Step value)
{
    if (value < 0) {
        *at++ = '-';
        value = -value;
    }
    const Step whole = value / 100;
    const auto fraction = static_cast<unsigned>(value - whole * 100);
    if (whole < 10) {
        *at++ = static_cast<char>('0' + whole);
    } else if (whole < 100) {
        *at++ = static_cast<char>('0' + whole / 10);
        *at++ = static_cast<char>('0' + whole % 10);
    } else {
        at = std::to_chars(at, at + kStepsRoom - 4, whole).ptr;
    }
    if (fraction != 0) {
        const unsigned tenths = fraction / 10;
        const unsigned hundredths = fraction - tenths * 10;
        *at++ = '.';
        *at++ = static_cast<char>('0' + tenths);
        if (hundredths != 0)
            *at++ = static_cast<char>('0' + hundredths);
    }
    return at;
}

void appendSteps(std::string& out, Step value)
{
    char text[kStepsRoom];
    out.append(text, static_cast<std::size_t>(writeSteps(text, value) - text));
}

void appendNumber(std::string& out, double value)
{
    appendSteps(out, toSteps(value));
}

// Numbers of a path: separated by a space unless the next one starts with its minus sign.
// The text gathers in a buffer handed to `out` a piece at a time, so that each character is
// not a call that checks the string's room.
class PathText {
public:
    explicit PathText(std::string& out) : out_(out) {}

    // A command letter, left out where it repeats the last (its numbers then follow on). Each
    // command starts room for itself and the six numbers that may follow it.
    void command(char letter)
    {
        if (buffer_ + sizeof buffer_ - end_ < kCommandRoom)
            flush();
        if (letter != last_ || letter == 'm' || letter == 'z') {
            *end_++ = letter;
            first_ = true;
        }
        last_ = letter;
    }
    void number(Step value)
    {
        if (!first_ && value >= 0)
            *end_++ = ' ';
        end_ = writeSteps(end_, value);
        first_ = false;
    }
    // Hands what is gathered to `out`; done once the path is written.
    void flush()
    {
        out_.append(buffer_, static_cast<std::size_t>(end_ - buffer_));
        end_ = buffer_;
    }

private:
    static constexpr std::ptrdiff_t kCommandRoom = 1 + 6 * (1 + kStepsRoom);
    std::string& out_;
    char buffer_[2048];
    char* end_ = buffer_;
    char last_ = 0;
    bool first_ = true;
};

struct StepPoint {
    Step x = 0;
    Step y = 0;
    bool operator==(const StepPoint&) const = default;
};

// A straight line as the elements of the path QPainterPath makes of it (a move to its first
// end and a line to its second), written as the same text as that path. QPainterPath::lineTo
// adds nothing for an end that equals the start (QPointF's comparison, with its tolerance) or
// has a coordinate that is not finite or beyond 1e128.
struct LineElements {
    const QLineF& line;

    int elementCount() const
    {
        const auto usable = [](double c) { return std::isfinite(c) && std::abs(c) < 1e128; };
        const QPointF end = line.p2();
        return end == line.p1() || !usable(end.x()) || !usable(end.y()) ? 1 : 2;
    }
    QPainterPath::Element elementAt(int i) const
    {
        const QPointF p = i == 0 ? line.p1() : line.p2();
        return {p.x(), p.y(), i == 0 ? QPainterPath::MoveToElement : QPainterPath::LineToElement};
    }
};

// One element of a path after its first, in steps from the first point.
struct RelativeStep {
    StepPoint point;
    QPainterPath::ElementType type;
    bool operator==(const RelativeStep&) const = default;
};
using RelativeSteps = std::vector<RelativeStep>;

// The elements of the path after its first, in steps from the first point: what its relative
// text is written from, and what tells outlines that give the same text alike. `Elements` is a
// QPainterPath or LineElements.
template <typename Elements>
void relativeSteps(const Elements& path, RelativeSteps& steps)
{
    steps.clear();
    const int count = path.elementCount();
    if (count < 2)
        return;
    const QPointF origin = path.elementAt(0);
    steps.resize(static_cast<std::size_t>(count - 1));
    RelativeStep* step = steps.data();
    for (int i = 1; i < count; ++i, ++step) {
        const QPainterPath::Element& e = path.elementAt(i);
        *step = {{toSteps(e.x - origin.x()), toSteps(e.y - origin.y())}, e.type};
    }
}

// The path after its first point, in relative commands from that point, from its relative
// steps: the same outline at another place gives the same text. A subpath that ends where it
// started is closed with "z".
void appendRelativeBody(std::string& body, const RelativeStep* steps, std::size_t count)
{
    PathText text(body);
    StepPoint current;
    StepPoint start;
    for (std::size_t k = 0; k < count; ++k) {
        const StepPoint p = steps[k].point;
        switch (steps[k].type) {
        case QPainterPath::MoveToElement:
            text.command('m');
            text.number(p.x - current.x);
            text.number(p.y - current.y);
            current = start = p;
            break;
        case QPainterPath::LineToElement: {
            const bool last = k + 1 == count || steps[k + 1].type == QPainterPath::MoveToElement;
            if (last && p == start && !(p == current)) {
                text.command('z');
            } else {
                text.command('l');
                text.number(p.x - current.x);
                text.number(p.y - current.y);
            }
            current = p;
            break;
        }
        case QPainterPath::CurveToElement:
            if (k + 2 < count) {
                const StepPoint end = steps[k + 2].point;
                text.command('c');
                for (const StepPoint& q : {p, steps[k + 1].point, end}) {
                    text.number(q.x - current.x);
                    text.number(q.y - current.y);
                }
                current = end;
                k += 2;
            }
            break;
        default: break; // a curve's data without its curve
        }
    }
    text.flush();
}

void appendRelativeBody(std::string& body, const QPainterPath& path)
{
    RelativeSteps steps;
    relativeSteps(path, steps);
    appendRelativeBody(body, steps.data(), steps.size());
}

// A line's one step (none where it holds no line), without a list made for it.
void appendRelativeBody(std::string& body, const LineElements& line)
{
    if (line.elementCount() < 2)
        return;
    const QPointF origin = line.line.p1();
    const QPointF end = line.line.p2();
    const RelativeStep step{{toSteps(end.x() - origin.x()), toSteps(end.y() - origin.y())},
                            QPainterPath::LineToElement};
    appendRelativeBody(body, &step, 1);
}

void appendColour(std::string& out, const char* name, const QColor& colour)
{
    static constexpr char kHex[] = "0123456789abcdef";
    const int channels[] = {colour.red(), colour.green(), colour.blue()};
    char hex[7] = {'#'};
    for (int i = 0; i < 3; ++i) {
        hex[1 + 2 * i] = kHex[channels[i] >> 4 & 0xf];
        hex[2 + 2 * i] = kHex[channels[i] & 0xf];
    }
    out += ' ';
    out += name;
    out += "=\"";
    out.append(hex, sizeof hex);
    out += '"';
    if (colour.alpha() == 255)
        return;
    out += ' ';
    out += name;
    out += "-opacity=\"";
    appendNumber(out, colour.alphaF());
    out += '"';
}

const char* capName(Qt::PenCapStyle cap)
{
    switch (cap) {
    case Qt::RoundCap: return "round";
    case Qt::SquareCap: return "square";
    default: return "butt";
    }
}

const char* joinName(Qt::PenJoinStyle join)
{
    switch (join) {
    case Qt::RoundJoin: return "round";
    case Qt::BevelJoin: return "bevel";
    default: return "miter";
    }
}

// A dashed pen's pattern (dashed, partial and interaction bonds, dashed arrows), which Qt holds in
// pen widths and SVG in drawing units; a solid pen writes nothing.
void appendDashes(std::string& style, const QPen& pen)
{
    if (pen.style() == Qt::SolidLine || pen.style() == Qt::NoPen)
        return;
    const double width = pen.isCosmetic() ? std::max(pen.widthF(), 1.0) : std::max(pen.widthF(), 1e-9);
    const QList<qreal> pattern = pen.dashPattern();
    style += " stroke-dasharray=\"";
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        if (i > 0)
            style += ',';
        appendNumber(style, pattern[i] * width);
    }
    style += '"';
    if (pen.dashOffset() != 0.0) {
        style += " stroke-dashoffset=\"";
        appendNumber(style, pen.dashOffset() * width);
        style += '"';
    }
}

// The presentation attributes of an item, the same text for items that look alike.
std::string styleOf(const DrawnItem& item)
{
    std::string style;
    if (item.filled()) {
        appendColour(style, "fill", item.brush.color());
        if (item.path.fillRule() == Qt::OddEvenFill)
            style += " fill-rule=\"evenodd\"";
    } else {
        style += " fill=\"none\"";
    }
    if (!item.stroked())
        return style;
    appendColour(style, "stroke", item.pen.color());
    style += " stroke-width=\"";
    appendNumber(style, item.pen.isCosmetic() ? std::max(item.pen.widthF(), 1.0) : item.pen.widthF());
    style += "\" stroke-linecap=\"";
    style += capName(item.pen.capStyle());
    style += "\" stroke-linejoin=\"";
    style += joinName(item.pen.joinStyle());
    style += '"';
    if (item.pen.joinStyle() == Qt::MiterJoin || item.pen.joinStyle() == Qt::SvgMiterJoin) {
        style += " stroke-miterlimit=\"";
        appendNumber(style, std::max(item.pen.miterLimit(), 1.0));
        style += '"';
    }
    appendDashes(style, item.pen);
    return style;
}

// Whether two items have the same presentation attributes (styleOf gives the same text).
bool sameLook(const DrawnItem& a, const DrawnItem& b)
{
    return a.pen == b.pen && a.brush == b.brush && a.path.fillRule() == b.path.fillRule();
}

void appendEscaped(std::string& out, const QString& text)
{
    for (const char c : text.toStdString()) {
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

void appendText(std::string& out, const TextRun& run)
{
    out += "<text xml:space=\"preserve\" x=\"";
    appendNumber(out, run.baseline.x());
    out += "\" y=\"";
    appendNumber(out, run.baseline.y());
    out += "\" font-family=\"";
    appendEscaped(out, run.font.family());
    out += "\" font-size=\"";
    out += std::to_string(run.font.pixelSize());
    out += "\" font-weight=\"";
    out += std::to_string(run.font.weight());
    out += "\" font-style=\"";
    out += run.font.italic() ? "italic" : "normal";
    out += "\">";
    appendEscaped(out, run.text);
    out += "</text>\n";
}

template <typename Elements>
void appendStart(std::string& out, const Elements& path)
{
    const QPointF start = path.elementCount() > 0 ? QPointF(path.elementAt(0)) : QPointF();
    out += 'M';
    appendNumber(out, start.x());
    if (toSteps(start.y()) >= 0)
        out += ' ';
    appendNumber(out, start.y());
}

// Outlines only filled (labels and other text) that occur more than once, by their relative
// steps (the same steps, the same text), numbered in order of first occurrence. The relative
// text of each distinct outline is written once, for its first occurrence.
struct SharedOutlines {
    std::vector<std::string> bodies;            // per item: the text of a distinct outline's first occurrence
    std::vector<int> numbers;                   // per item; -1 for items not shared
    std::vector<const std::string*> defined;    // in order of numbers
};

bool shareable(const DrawnItem& item)
{
    return item.filled() && !item.stroked() && !item.text && item.path.elementCount() > 2;
}

struct StepsHash {
    std::size_t operator()(const RelativeSteps* steps) const
    {
        // Each element's steps and kind folded into one word: outlines that differ at all
        // nearly always differ in it, and the table compares them whole in any case.
        std::uint64_t hash = steps->size();
        for (const RelativeStep& step : *steps) {
            const auto x = static_cast<std::uint64_t>(step.point.x);
            const auto y = static_cast<std::uint64_t>(step.point.y);
            hash = (hash ^ (x + (y << 24) + (static_cast<std::uint64_t>(step.type) << 48))) * 0x9e3779b97f4a7c15ULL;
        }
        return static_cast<std::size_t>(hash ^ (hash >> 32));
    }
};

struct StepsEqual {
    bool operator()(const RelativeSteps* a, const RelativeSteps* b) const { return *a == *b; }
};

SharedOutlines sharedOutlines(const DrawnScene& scene)
{
    SharedOutlines shared;
    const std::size_t count = scene.items.size();
    shared.bodies.resize(count);
    shared.numbers.assign(count, -1);
    // Each distinct outline once, found by one look-up per item: how often it occurs, where
    // first, and its number.
    struct Outline {
        std::size_t first = 0;
        int occurrences = 0;
        int number = -1;
    };
    std::vector<Outline> outlines;
    std::vector<int> outlineOf(count, -1); // per item, into outlines
    std::vector<RelativeSteps> steps(count);
    std::unordered_map<const RelativeSteps*, int, StepsHash, StepsEqual> found;
    for (std::size_t i = 0; i < count; ++i) {
        if (!shareable(scene.items[i]))
            continue;
        relativeSteps(scene.items[i].path, steps[i]);
        const auto [entry, added] = found.emplace(&steps[i], static_cast<int>(outlines.size()));
        if (added)
            outlines.push_back({i, 0, -1});
        ++outlines[entry->second].occurrences;
        outlineOf[i] = entry->second;
    }
    for (const Outline& outline : outlines)
        appendRelativeBody(shared.bodies[outline.first], steps[outline.first].data(), steps[outline.first].size());
    for (std::size_t i = 0; i < count; ++i) {
        if (outlineOf[i] < 0 || outlines[outlineOf[i]].occurrences < 2)
            continue;
        Outline& outline = outlines[outlineOf[i]];
        if (outline.number < 0) {
            outline.number = static_cast<int>(shared.defined.size());
            shared.defined.push_back(&shared.bodies[i]);
        }
        shared.numbers[i] = outline.number;
    }
    return shared;
}

// Calls `write` with the item's outline: its path, or its line as LineElements.
template <typename Write>
void withOutline(const DrawnItem& item, Write write)
{
    if (item.line)
        write(LineElements{*item.line});
    else
        write(item.path);
}

bool opaqueStroke(const DrawnItem& item)
{
    return item.stroked() && !item.filled() && !item.text && item.pen.color().alpha() == 255;
}

void appendHeader(std::string& out, const DrawnScene& scene, bool sizedInPixels)
{
    const QSizeF size = scene.size;
    QString width;
    QString height;
    if (sizedInPixels) {
        width = QString::number(std::lround(size.width()));
        height = QString::number(std::lround(size.height()));
    } else {
        // Whole device units at the scene's resolution, in millimetres.
        const double millimetresPerUnit = 25.4 / scene.dpi;
        width = QString::number(std::round(size.width()) * millimetresPerUnit) + QStringLiteral("mm");
        height = QString::number(std::round(size.height()) * millimetresPerUnit) + QStringLiteral("mm");
    }
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n<svg width=\"";
    out += width.toStdString();
    out += "\" height=\"";
    out += height.toStdString();
    out += "\" viewBox=\"0 0 ";
    out += QString::number(size.width()).toStdString();
    out += ' ';
    out += QString::number(size.height()).toStdString();
    out += "\" xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\""
           " version=\"1.2\" baseProfile=\"tiny\">\n<title>Dravone</title>\n<desc>Generated with Dravone</desc>\n";
}

} // namespace

QByteArray writeSvg(const DrawnScene& scene, bool sizedInPixels)
{
    std::string out;
    out.reserve(4096 + scene.items.size() * 96);
    appendHeader(out, scene, sizedInPixels);

    const SharedOutlines shared = sharedOutlines(scene);
    if (!shared.defined.empty()) {
        out += "<defs>\n";
        for (std::size_t id = 0; id < shared.defined.size(); ++id) {
            out += "<path id=\"o" + std::to_string(id) + "\" d=\"M0 0";
            out += *shared.defined[id];
            out += "\"/>\n";
        }
        out += "</defs>\n";
    }

    std::string group;
    bool open = false;
    bool pathOpen = false; // strokes of one group merged into one path
    const auto closePath = [&] {
        if (pathOpen)
            out += "\"/>\n";
        pathOpen = false;
    };
    const DrawnItem* styled = nullptr; // the last item whose style was written out as `group`
    for (std::size_t i = 0; i < scene.items.size(); ++i) {
        const DrawnItem& item = scene.items[i];
        if (!styled || !sameLook(*styled, item)) {
            std::string style = styleOf(item);
            if (!open || style != group) {
                closePath();
                if (open)
                    out += "</g>\n";
                out += "<g";
                out += style;
                out += ">\n";
                group = std::move(style);
                open = true;
            }
        }
        styled = &item;
        if (item.text) {
            closePath();
            appendText(out, *item.text);
        } else if (shared.numbers[i] >= 0) {
            closePath();
            const QPointF start = item.path.elementAt(0);
            out += "<use xlink:href=\"#o";
            out += std::to_string(shared.numbers[i]);
            out += "\" x=\"";
            appendNumber(out, start.x());
            out += "\" y=\"";
            appendNumber(out, start.y());
            out += "\"/>\n";
        } else if (opaqueStroke(item)) {
            if (!pathOpen)
                out += "<path d=\"";
            pathOpen = true;
            withOutline(item, [&](const auto& outline) {
                appendStart(out, outline);
                appendRelativeBody(out, outline);
            });
        } else {
            closePath();
            out += "<path d=\"";
            withOutline(item, [&](const auto& outline) {
                appendStart(out, outline);
                if (shared.bodies[i].empty())
                    appendRelativeBody(out, outline);
                else
                    out += shared.bodies[i];
            });
            out += "\"/>\n";
        }
    }
    closePath();
    if (open)
        out += "</g>\n";
    out += "</svg>\n";
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace dravone
