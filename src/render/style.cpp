/*
 * Keeps the journal styles and page sizes in constant tables, finds entries by an exact,
 * case-sensitive scan, and turns a style into a print scale or a label font. An unknown style name
 * falls back to the first row, while an unknown page name gives a null pointer that callers must
 * check. Fonts are the only state that grows, in a small list per thread.
 */
#include "render/style.h"

#include "model/document.h"
#include "model/label_room.h"

namespace dravone {

const std::vector<DrawingStyle>& drawingStyleTable()
{
    // Values are matched to DrawingStyle's fields by position, so reordering those fields means
    // reordering every row.
    static const std::vector<DrawingStyle> table{
        {QStringLiteral("ACS 1996"), 14.4, 0.6, 2.0, 4.5, 2.2, 0.18, QStringLiteral("Arial"),
         400, kDefaultLabelFontSize},
        {QStringLiteral("KWT"), 14.17, 0.8932674664784757, 1.8434438955539874,
         4.1477487649964715, 1.6222306280875092, 0.18,
         QStringLiteral("IBM Plex Sans"), 300, 10.162314749470713},
        {QStringLiteral("RSC"), 12.2, 0.5299672131147543, 1.8908852459016399, 4.25449180327869,
         1.8177049180327876, 0.2, QStringLiteral("Helvetica"), 400,
         8.262295081967215},
    };
    return table;
}

const DrawingStyle& findDrawingStyle(const QString& name)
{
    const auto& table = drawingStyleTable();
    for (const DrawingStyle& style : table)
        if (style.name == name)
            return style;
    return table.front();
}

double renderScale(const DrawingStyle& style)
{
    // For RSC, 12.2 / 14.4 is about 0.847, so its stored font size of 8.262 prints at 7 points.
    return style.bondLength / kBondLength;
}

QFont styleFont(const DrawingStyle& style, double factor)
{
    // Truncating before the look-up lets nearby factors share a font: RSC at factor 1 gives 8, at
    // factor 10 gives 82.
    const int pixelSize = static_cast<int>(style.fontSize * factor);
    // Each font is made once per thread and then shared: a font made afresh finds its font
    // engine again when first measured, which costs more than the label it measures.
    struct Made {
        QString family;
        std::int32_t weight;
        int pixelSize;
        QFont font;
    };
    constexpr std::size_t kMaxMade = 32; // the styles' few sizes, and label sizes set on atoms
    // One list per thread needs no lock.
    thread_local std::vector<Made> made;
    for (const Made& m : made)
        if (m.pixelSize == pixelSize && m.weight == style.fontWeight && m.family == style.fontFamily)
            return m.font;
    QFont font(style.fontFamily, -1, -1, false);
    font.setWeight(static_cast<QFont::Weight>(style.fontWeight));
    font.setPixelSize(pixelSize);
    // Nothing is evicted: once the list is full, a new combination is built again on every call.
    if (made.size() < kMaxMade)
        made.push_back({style.fontFamily, style.fontWeight, pixelSize, font});
    return font;
}

const std::vector<PageFormat>& pageFormatTable()
{
    static const std::vector<PageFormat> table{
        {QStringLiteral("A4"), 595.3, 841.9},
        {QStringLiteral("US Letter"), 612, 792},
        {QStringLiteral("ACS single column"), 240, 684},
        {QStringLiteral("ACS double column"), 504, 684},
        {QStringLiteral("RSC single column"), 235.3, 660.5},
        {QStringLiteral("RSC double column"), 484.7, 660.5},
    };
    return table;
}

const PageFormat* findPageFormat(const QString& name)
{
    for (const PageFormat& page : pageFormatTable())
        if (page.name == name)
            return &page;
    return nullptr;
}

} // namespace dravone
