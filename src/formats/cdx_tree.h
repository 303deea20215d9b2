// The element tree of a ChemDraw page: what an XML parser builds from CDXML, and what the binary
// CDX reader builds from its tagged objects. The page reader walks this one tree, so both forms
// are read by the same code and each file is parsed once.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <utility>
#include <vector>

namespace dravone {

struct CdxElement {
    QString name;
    std::vector<std::pair<QString, QString>> attributes;
    QString text;              // character data, kept for style runs (`s`) only
    std::vector<int> children; // indexes into CdxTree::elements, in file order

    // The attribute's value, or an empty view when the element has none.
    QStringView value(QLatin1String key) const;
    bool has(QLatin1String key) const;
};

// Element 0 is the root (`CDXML`) when the tree is not empty. `complete` is false when the
// input ended or broke before the root closed: the tree then holds what came before.
struct CdxTree {
    std::vector<CdxElement> elements;
    bool complete = false;
};

// The deepest element nesting a page may have. ChemDraw nests a few levels (page, group,
// fragment, node, nested fragment, text, style run); deeper input is cut off there.
constexpr int kMaxCdxDepth = 256;

// The most elements one page holds: every atom, bond, text run and graphic is one, and real
// pages hold a few thousand. Input past it is cut off, as for damage.
constexpr long kMaxCdxElements = 2'000'000;

// The tree of CDXML text. Malformed XML ends the tree at the error.
CdxTree cdxTreeFromXml(const QByteArray& bytes);

// Whether the bytes start with the binary CDX magic.
bool isBinaryCdx(const QByteArray& bytes);

// The tree of binary CDX bytes, converted to the CDXML spelling of every object and property the
// page reader uses. A length running past the end or a broken object ends the tree there.
CdxTree cdxTreeFromBinary(const QByteArray& bytes);

} // namespace dravone
