/*
 * Turns the attribute strings of the element tree into numbers, scaled points, colours and text.
 * Points are parsed by numbers() and then multiplied by the page's scale, while number(),
 * integer() and numbers() return unscaled values. Missing or malformed attributes give zero, an
 * empty result or no value. The page only refers to the tree, which must outlive it, and element
 * indices are not range-checked.
 */
#include "formats/cdxml_page.h"

#include <algorithm>
#include <cmath>

namespace dravone {

namespace {

constexpr double kDefaultFileBondLength = 30.0;

double finite(double value)
{
    return std::isfinite(value) ? value : 0.0;
}

} // namespace

CdxPage::CdxPage(const CdxTree& tree, double scale) : tree(tree), scale(scale)
{
    // The root is element 0, so an empty tree has none to read.
    if (tree.elements.empty())
        return;
    for (int child : element(0).children) {
        if (element(child).name != QLatin1String("colortable"))
            continue;
        for (int entry : element(child).children) {
            const auto component = [&](const char* key) {
                // A missing component reads as 0, and clamping keeps the value in the 0 to 1 range
                // that fromRgbF accepts.
                return std::clamp(number(entry, key), 0.0, 1.0);
            };
            colours.push_back(QColor::fromRgbF(float(component("r")), float(component("g")),
                                               float(component("b"))));
        }
    }
}

QColor CdxPage::colour(int index, const char* key) const
{
    const std::optional<std::int64_t> number = integer(index, key);
    if (!number || *number == 0)
        return {};
    if (*number == 1)
        return QColor(Qt::white);
    // With three table entries, 2 to 4 are valid and 5 is not; negative indices stop here too,
    // before the cast to an unsigned type.
    if (*number < 2 || *number - 2 >= std::int64_t(colours.size()))
        return {};
    const QColor colour = colours[std::size_t(*number - 2)];
    // A black table entry is treated like index 0, so it also follows the default ink.
    return colour == QColor(Qt::black) ? QColor() : colour;
}

QStringView CdxPage::value(int index, const char* key) const
{
    return element(index).value(QLatin1String(key));
}

bool CdxPage::has(int index, const char* key) const
{
    return element(index).has(QLatin1String(key));
}

double CdxPage::number(int index, const char* key) const
{
    return finite(value(index, key).toDouble());
}

std::optional<std::int64_t> CdxPage::integer(int index, const char* key) const
{
    bool ok = false;
    const double value = this->value(index, key).toDouble(&ok);
    // Parsing as a double accepts "12.0" and rounds "2.6" to 3; the bound keeps the rounded value
    // well within 64 bits.
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e15)
        return std::nullopt;
    return std::int64_t(std::llround(value));
}

std::vector<double> CdxPage::numbers(int index, const char* key) const
{
    std::vector<double> values;
    for (QStringView word : value(index, key).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double number = word.toDouble(&ok);
        // Stopping rather than skipping keeps x and y paired: "10 20 ? 40" gives 10 and 20, not 40
        // as a third number.
        if (!ok || !std::isfinite(number))
            break;
        values.push_back(number);
    }
    return values;
}

std::optional<QPointF> CdxPage::point(int index, const char* key) const
{
    const std::vector<double> values = numbers(index, key);
    if (values.size() < 2)
        return std::nullopt;
    // A finite number can still overflow when scaled; such a coordinate becomes 0.
    return QPointF(finite(values[0] * scale), finite(values[1] * scale));
}

std::vector<QPointF> CdxPage::points(int index, const char* key) const
{
    const std::vector<double> values = numbers(index, key);
    std::vector<QPointF> result;
    // An unpaired last number is dropped, so five numbers give two points.
    for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        result.emplace_back(finite(values[i] * scale), finite(values[i + 1] * scale));
    return result;
}

QString CdxPage::plainText(int index) const
{
    QString text;
    for (int child : element(index).children) {
        if (element(child).name == QLatin1String("s"))
            text += element(child).text;
    }
    return text;
}

double cdxFileScale(const CdxTree& tree)
{
    if (tree.elements.empty())
        return kBondLength / kDefaultFileBondLength;
    // The real scale is not known yet, and number() does not use it, so 1 serves.
    const CdxPage page(tree, 1.0);
    const double bondLength =
        page.has(0, "BondLength") ? page.number(0, "BondLength") : kDefaultFileBondLength;
    // A zero, negative or unreadable BondLength counts as 1, which avoids dividing by zero and
    // caps the scale at kBondLength.
    return kBondLength / std::max(bondLength, 1.0);
}

} // namespace dravone
