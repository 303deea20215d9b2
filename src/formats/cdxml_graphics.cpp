#include "formats/cdxml_graphics.h"

#include "formats/cdxml_limits.h"

#include <QSet>
#include <QStringList>
#include <QXmlStreamReader>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace dravone {

namespace {

constexpr double kDefaultFileScale = 0.48; // a file bond length of 30 points

// An attribute's number. Text that is not a number reads as 0, and so do "inf" and "nan",
// which Qt would otherwise accept: nothing on a page lies at infinity.
double numberOf(QStringView text)
{
    const double value = text.toDouble();
    return std::isfinite(value) ? value : 0.0;
}

// The file scale a CDXML element sets, when it has a BondLength.
std::optional<double> fileScaleOf(const QXmlStreamAttributes& attributes)
{
    const auto bondLength = attributes.value(QLatin1String("BondLength"));
    if (bondLength.isEmpty())
        return std::nullopt;
    return kBondLength / std::max(numberOf(bondLength), 1.0);
}

bool isLabelNodeType(const QString& type)
{
    static const QSet<QString> types{
        QStringLiteral("Fragment"),        QStringLiteral("Nickname"),
        QStringLiteral("GenericNickname"), QStringLiteral("Unspecified"),
        QStringLiteral("Anonymous"),       QStringLiteral("AnonymousAlternativeGroup"),
        QStringLiteral("NamedAlternativeGroup"), QStringLiteral("Variable")};
    return types.contains(type);
}

// One element's attributes, with coordinates converted by the file scale. Missing attributes
// and text that is not a number read as empty strings and zeros.
class Attributes {
public:
    Attributes(const QXmlStreamAttributes& attributes, double scale)
        : attributes_(attributes), scale_(scale)
    {
    }

    QString text(const char* name) const { return attributes_.value(QLatin1String(name)).toString(); }
    double number(const char* name) const { return numberOf(attributes_.value(QLatin1String(name))); }
    std::int32_t id(const char* name) const { return attributes_.value(QLatin1String(name)).toInt(); }

    QPointF point(const char* name) const
    {
        const QStringList parts = text(name).split(QLatin1Char(' '));
        if (parts.size() < 2)
            return QPointF(0, 0);
        return QPointF(scaled(numberOf(parts[0])), scaled(numberOf(parts[1])));
    }

    // The four BoundingBox values, unscaled, when there are exactly four.
    std::optional<std::array<double, 4>> boundingBox() const
    {
        const QStringList parts = text("BoundingBox").split(QLatin1Char(' '));
        if (parts.size() != 4)
            return std::nullopt;
        return std::array<double, 4>{numberOf(parts[0]), numberOf(parts[1]), numberOf(parts[2]),
                                     numberOf(parts[3])};
    }

    // Where a text starts: its point "p", with x moved to the left edge of its bounding box.
    QPointF textStart() const
    {
        QPointF start = point("p");
        if (const auto box = boundingBox())
            start.setX(scaled(std::min((*box)[0], (*box)[2])));
        return start;
    }

    // A file length in drawing points; a product too large for a double reads as 0.
    double scaled(double value) const
    {
        const double result = value * scale_;
        return std::isfinite(result) ? result : 0.0;
    }

private:
    const QXmlStreamAttributes& attributes_;
    double scale_;
};

double length(QPointF v)
{
    return std::hypot(v.x(), v.y());
}

// A line, rectangle or oval `graphic`; nothing for arrows drawn as graphics (they come from
// `arrow` elements), filled ovals and other graphic types.
std::optional<Arrow> shapeFromGraphic(const Attributes& at)
{
    if (!at.text("ArrowType").isEmpty() || at.text("OvalType").contains(QLatin1String("Filled")))
        return std::nullopt;
    const auto box = at.boundingBox();
    if (!box)
        return std::nullopt;
    Arrow shape{at.scaled((*box)[0]), at.scaled((*box)[1]), at.scaled((*box)[2]), at.scaled((*box)[3]),
                ArrowKind::Line, 0.0, QColor(), at.text("LineType").contains(QLatin1String("Dash"))};
    const QString type = at.text("GraphicType");
    if (type == QLatin1String("Line")) {
        shape.kind = ArrowKind::Line;
    } else if (type == QLatin1String("Rectangle")) {
        shape.kind = at.text("RectangleType").contains(QLatin1String("RoundEdge"))
                         ? ArrowKind::RoundedBox
                         : ArrowKind::Box;
    } else if (type == QLatin1String("Oval")) {
        const QPointF c = at.point("Center3D");
        const QPointF minor = at.point("MinorAxisEnd3D") - c;
        const QPointF major = at.point("MajorAxisEnd3D") - c;
        const double w = std::max(std::abs(minor.x()), std::abs(major.x()));
        const double h = std::max(std::abs(minor.y()), std::abs(major.y()));
        shape.kind = ArrowKind::Ellipse;
        shape.x1 = c.x() - w;
        shape.y1 = c.y() - h;
        shape.x2 = c.x() + w;
        shape.y2 = c.y() + h;
    } else {
        return std::nullopt;
    }
    return shape;
}

// The bend of a curved arrow: the signed distance of its arc's midpoint from the chord,
// positive to the left of tail -> head on the page. 0 when the geometry is degenerate.
double arcBend(const Attributes& at, QPointF tail, QPointF head, double angularSize)
{
    const QPointF c = at.point("Center3D");
    const double r = length(at.point("MajorAxisEnd3D") - c);
    const QPointF m = (tail + head) * 0.5;
    const double d = length(m - c);
    const double chord = length(head - tail);
    if (d <= 1e-6 || chord <= 1e-6)
        return 0.0;
    const double side = angularSize <= 180.0 ? 1.0 : -1.0;
    const QPointF apex = c + side * r * (m - c) / d;
    const QPointF t = (head - tail) / chord;
    return (apex.x() - m.x()) * t.y() - (apex.y() - m.y()) * t.x();
}

Arrow arrowFromElement(const Attributes& at)
{
    QPointF tail = at.point("Tail3D");
    QPointF head = at.point("Head3D");
    Arrow arrow;
    const bool headEnd = !at.text("ArrowheadHead").isEmpty();
    const bool tailEnd = !at.text("ArrowheadTail").isEmpty();
    if (!headEnd && !tailEnd) {
        arrow.kind = ArrowKind::Line;
        arrow.dashed = at.text("LineType").contains(QLatin1String("Dash"));
    } else {
        if (headEnd && tailEnd) {
            arrow.kind = at.text("ArrowShaftSpacing").isEmpty() ? ArrowKind::Resonance
                                                                : ArrowKind::Equilibrium;
        } else if (at.text("ArrowheadType") == QLatin1String("Hollow")) {
            arrow.kind = ArrowKind::Retro;
        } else if (at.text("ArrowheadHead").startsWith(QLatin1String("Half")) ||
                   at.text("ArrowheadTail").startsWith(QLatin1String("Half"))) {
            arrow.kind = ArrowKind::Fishhook;
        }
        if (!headEnd)
            std::swap(tail, head); // the head is always the end that carries the arrowhead
        const double angularSize = std::abs(at.number("AngularSize"));
        if (angularSize > 1.0 && arrow.kind != ArrowKind::Equilibrium) {
            arrow.bend = arcBend(at, tail, head, angularSize);
            if (!std::isfinite(arrow.bend))
                arrow.bend = 0.0; // an arc too large to measure draws straight
        }
    }
    arrow.x1 = tail.x();
    arrow.y1 = tail.y();
    arrow.x2 = head.x();
    arrow.y2 = head.y();
    return arrow;
}

// The state of one streaming pass.
class GraphicsPass {
public:
    GraphicsPass(Document& graphics, NodeBondCounts& bondCounts)
        : graphics_(graphics), bondCounts_(bondCounts)
    {
    }

    std::vector<LabelNode> run(const QByteArray& bytes)
    {
        QXmlStreamReader reader(bytes);
        while (!reader.atEnd() && !reader.hasError()) {
            switch (reader.readNext()) {
            case QXmlStreamReader::StartElement:
                startElement(reader.name().toString(), reader.attributes());
                break;
            case QXmlStreamReader::EndElement:
                endElement();
                break;
            case QXmlStreamReader::Characters:
                characters(reader.text().toString());
                break;
            default:
                break;
            }
        }
        finish();
        return std::move(labels_);
    }

private:
    struct Open {
        QString name;
        int label = -1; // index into labels_ when the element is a label node
    };

    bool anyOpen(QLatin1String name) const
    {
        return std::any_of(stack_.begin(), stack_.end(),
                           [&](const Open& open) { return open.name == name; });
    }

    void startElement(const QString& name, const QXmlStreamAttributes& attributes)
    {
        const int parentLabel = stack_.empty() ? -1 : stack_.back().label;
        stack_.push_back({name, -1});
        const Attributes at(attributes, fileScale_);

        if (name == QLatin1String("CDXML")) {
            fileScale_ = fileScaleOf(attributes).value_or(fileScale_);
        } else if (name == QLatin1String("b")) {
            ++bondCounts_[at.id("B")];
            ++bondCounts_[at.id("E")];
        } else if (name == QLatin1String("n")) {
            node(at);
        } else if (name == QLatin1String("t") && parentLabel >= 0) {
            const QPointF start = at.textStart();
            labels_[parentLabel].textX = start.x();
            labels_[parentLabel].textY = start.y();
            textLabel_ = parentLabel;
        } else if (name == QLatin1String("s")) {
            const double scale = at.number("size") * fileScale_ / 10.0;
            // A size of 0 or less has no text to show; such a run keeps the size before it.
            if ((freeText_ || textLabel_ >= 0) && !at.text("size").isEmpty() && scale > 0.0 &&
                std::isfinite(scale)) {
                if (freeText_)
                    graphics_.texts[*freeText_].scale = scale;
                else
                    labels_[textLabel_].scale = scale;
            }
        } else if (name == QLatin1String("t")) {
            if (!anyOpen(QLatin1String("n")) && !anyOpen(QLatin1String("fragment"))) {
                const QPointF start = at.textStart();
                graphics_.texts.push_back(TextNote{start.x(), start.y(), QString(), 1.0, QColor()});
                freeText_ = graphics_.texts.size() - 1;
            }
        } else if (name == QLatin1String("graphic")) {
            if (const auto shape = shapeFromGraphic(at))
                graphics_.arrows.push_back(*shape);
        } else if (name == QLatin1String("arrow")) {
            graphics_.arrows.push_back(arrowFromElement(at));
        }
    }

    void node(const Attributes& at)
    {
        const QPointF p = at.point("p");
        const QString type = at.text("NodeType");
        // An external connection point inside a group's definition marks where the outside
        // atom bonds: it lies on that atom, which must not be taken for part of the group.
        if (type != QLatin1String("ExternalConnectionPoint")) {
            for (const Open& open : stack_) {
                if (open.label >= 0)
                    labels_[open.label].memberPoints.push_back(p);
            }
        }
        if (isLabelNodeType(type)) {
            LabelNode label;
            label.id = at.id("id");
            label.x = p.x();
            label.y = p.y();
            labels_.push_back(std::move(label));
            stack_.back().label = int(labels_.size()) - 1;
        }
    }

    void endElement()
    {
        if (!stack_.empty()) {
            if (stack_.back().name == QLatin1String("t")) {
                freeText_.reset();
                textLabel_ = -1;
            }
            stack_.pop_back();
        }
    }

    void characters(const QString& text)
    {
        if (stack_.empty() || stack_.back().name != QLatin1String("s"))
            return;
        if (freeText_)
            graphics_.texts[*freeText_].text += text;
        if (textLabel_ >= 0)
            labels_[textLabel_].text += text;
    }

    void finish()
    {
        // Coordinates near the limits of a double can still overflow in the shape arithmetic;
        // such a shape has no place on a page.
        auto& arrows = graphics_.arrows;
        arrows.erase(std::remove_if(arrows.begin(), arrows.end(),
                                    [](const Arrow& a) {
                                        return !std::isfinite(a.x1) || !std::isfinite(a.y1) ||
                                               !std::isfinite(a.x2) || !std::isfinite(a.y2);
                                    }),
                     arrows.end());
        auto& texts = graphics_.texts;
        texts.erase(std::remove_if(texts.begin(), texts.end(),
                                   [](const TextNote& note) { return note.text.trimmed().isEmpty(); }),
                    texts.end());
        for (TextNote& note : texts)
            note.text = note.text.trimmed().replace(QLatin1Char('\r'), QLatin1Char('\n'));
        for (LabelNode& label : labels_)
            label.text = label.text.trimmed().replace(QLatin1Char('\r'), QLatin1Char('\n'));
    }

    Document& graphics_;
    NodeBondCounts& bondCounts_;
    std::vector<LabelNode> labels_;
    std::vector<Open> stack_;
    double fileScale_ = kDefaultFileScale;
    std::optional<std::size_t> freeText_; // index into graphics_.texts
    int textLabel_ = -1;                  // index into labels_
};

} // namespace

double cdxmlFileScale(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd() && !reader.hasError()) {
        if (reader.readNext() == QXmlStreamReader::StartElement &&
            reader.name() == QLatin1String("CDXML"))
            return fileScaleOf(reader.attributes()).value_or(kDefaultFileScale);
    }
    return kDefaultFileScale;
}

bool cdxmlWithinLimits(const QByteArray& bytes, int maxDepth, long maxFragmentNodes)
{
    return !cdxmlRefusal(bytes, maxDepth, maxFragmentNodes);
}

std::vector<LabelNode> readCdxmlGraphics(const QByteArray& bytes, Document& graphics,
                                         NodeBondCounts& bondCounts)
{
    return GraphicsPass(graphics, bondCounts).run(bytes);
}

} // namespace dravone
