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
    return QPointF(finite(values[0] * scale), finite(values[1] * scale));
}

std::vector<QPointF> CdxPage::points(int index, const char* key) const
{
    const std::vector<double> values = numbers(index, key);
    std::vector<QPointF> result;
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
    const CdxPage page{tree, 1.0};
    const double bondLength =
        page.has(0, "BondLength") ? page.number(0, "BondLength") : kDefaultFileBondLength;
    return kBondLength / std::max(bondLength, 1.0);
}

} // namespace dravone
