// Reading values out of a page's element tree: numbers, points and id lists in the file's
// spelling, with coordinates scaled from the file's bond length to the drawing's 14.4 points.
#pragma once

#include "formats/cdx_tree.h"

#include "model/document.h"

#include <QColor>
#include <QPointF>
#include <cstdint>
#include <optional>
#include <vector>

namespace dravone {

struct CdxPage {
    const CdxTree& tree;
    double scale;               // drawing points per file point
    std::vector<QColor> colours; // the root's colour table, in order

    CdxPage(const CdxTree& tree, double scale);

    const CdxElement& element(int index) const { return tree.elements[std::size_t(index)]; }
    QStringView value(int index, const char* key) const;
    bool has(int index, const char* key) const;
    // A number attribute; 0 when absent, not a number or not finite.
    double number(int index, const char* key) const;
    std::optional<std::int64_t> integer(int index, const char* key) const;
    // The attribute's finite numbers, in order (stops at the first word that is not one).
    std::vector<double> numbers(int index, const char* key) const;
    // The first two numbers of an attribute, scaled; absent with fewer than two.
    std::optional<QPointF> point(int index, const char* key) const;
    // The file points of a list attribute ("x y x y ..."), scaled.
    std::vector<QPointF> points(int index, const char* key) const;
    // The colour an attribute names by its colour-table index (0 black, 1 white, k the table's
    // entry k - 2). Invalid (the default ink) for black, for no attribute and for an index past
    // the table.
    QColor colour(int index, const char* key) const;
    // The text of an element's style runs (`s` children), in order.
    QString plainText(int index) const;
};

// Drawing points per file point: 14.4 over the root's BondLength (taken as at least 1), or 0.48
// (a file bond length of 30) when there is none.
double cdxFileScale(const CdxTree& tree);

} // namespace dravone
