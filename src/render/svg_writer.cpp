#include "render/svg_writer.h"

#include <QColor>
#include <QString>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dravone {

namespace {

constexpr double kSteps = 100.0; // written steps per device unit: two decimals

using Step = long long;

// Rounded half away from zero, as std::llround, without its library call for the values a
// drawing has.
Step toSteps(double value)
{
    if (!std::isfinite(value))
        return 0;
    const double steps = value * kSteps;
    if (!(std::abs(steps) < 0x1p52))
        return std::llround(steps);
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
// `at`, which has kStepsRoom characters of room; returns the end of what it wrote. Whole parts
// below 100 (nearly every number of a path, written relative to the point before) are written
// without a library call.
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

// The path after its first point, in relative commands from that point: the same outline at
// another place gives the same text. A subpath that ends where it started is closed with "z".
// `Elements` is a QPainterPath or LineElements.
template <typename Elements>
void appendRelativeBody(std::string& body, const Elements& path)
{
    const int count = path.elementCount();
    if (count == 0)
        return;
    const QPointF origin = path.elementAt(0);
    const auto stepsOf = [&](const QPainterPath::Element& e) {
        return StepPoint{toSteps(e.x - origin.x()), toSteps(e.y - origin.y())};
    };
    const auto steps = [&](int i) { return stepsOf(path.elementAt(i)); };
    PathText text(body);
    StepPoint current;
    StepPoint start;
    for (int i = 1; i < count; ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        const StepPoint p = stepsOf(e);
        if (e.isMoveTo()) {
            text.command('m');
            text.number(p.x - current.x);
            text.number(p.y - current.y);
            current = start = p;
        } else if (e.isLineTo()) {
            const bool last = i + 1 == count || path.elementAt(i + 1).isMoveTo();
            if (last && p == start && !(p == current)) {
                text.command('z');
            } else {
                text.command('l');
                text.number(p.x - current.x);
                text.number(p.y - current.y);
            }
            current = p;
        } else if (e.isCurveTo() && i + 2 < count) {
            const StepPoint c2 = steps(i + 1);
            const StepPoint end = steps(i + 2);
            text.command('c');
            for (const StepPoint& q : {p, c2, end}) {
                text.number(q.x - current.x);
                text.number(q.y - current.y);
            }
            current = end;
            i += 2;
        }
    }
    text.flush();
}

std::string relativeBody(const QPainterPath& path)
{
    std::string body;
    body.reserve(static_cast<std::size_t>(path.elementCount()) * 10);
    appendRelativeBody(body, path);
    return body;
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
// text, numbered in order of first occurrence. The relative text of every such outline is kept,
// shared or not, so that none is written twice.
struct SharedOutlines {
    std::vector<std::string> bodies;            // per item; empty for items that are not outlines
    std::vector<int> numbers;                   // per item; -1 for items not shared
    std::vector<const std::string*> defined;    // in order of numbers
};

bool shareable(const DrawnItem& item)
{
    return item.filled() && !item.stroked() && !item.text && item.path.elementCount() > 2;
}

SharedOutlines sharedOutlines(const DrawnScene& scene)
{
    SharedOutlines shared;
    const std::size_t count = scene.items.size();
    shared.bodies.resize(count);
    shared.numbers.assign(count, -1);
    // Each distinct body once, found by one look-up per item: how often it occurs and its number.
    struct Outline {
        int occurrences = 0;
        int number = -1;
    };
    std::vector<Outline> outlines;
    std::vector<int> outlineOf(count, -1); // per item, into outlines
    std::unordered_map<std::string_view, int> found;
    for (std::size_t i = 0; i < count; ++i) {
        if (!shareable(scene.items[i]))
            continue;
        shared.bodies[i] = relativeBody(scene.items[i].path);
        const auto [entry, added] = found.emplace(shared.bodies[i], static_cast<int>(outlines.size()));
        if (added)
            outlines.emplace_back();
        ++outlines[entry->second].occurrences;
        outlineOf[i] = entry->second;
    }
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
