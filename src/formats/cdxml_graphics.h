// The drawing side of a CDXML file, read by a streaming pass over its XML: reaction arrows,
// lines, rectangles and ovals, free text, and the label nodes (abbreviations, nicknames,
// generic groups, fragments) whose atoms the chemistry reader expands. Coordinates are scaled
// from the file's bond length to the drawing's 14.4-point bond.
#pragma once

#include "model/document.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace dravone {

// An `n` element whose NodeType stands for a group drawn as one label.
struct LabelNode {
    std::int32_t id = 0;
    double x = 0.0; // the node's point
    double y = 0.0;
    double textX = 0.0; // where its label text starts
    double textY = 0.0;
    QString text;
    double scale = 1.0;               // text size factor
    std::vector<QPointF> memberPoints; // points of the nodes nested inside it
};

// Node id to the number of bonds that name it as begin or end.
using NodeBondCounts = std::unordered_map<std::int32_t, int>;

// Drawing points per file point: 14.4 over the BondLength of the first CDXML element (taken as
// at least 1), or 0.48 (a file bond length of 30) when there is none.
double cdxmlFileScale(const QByteArray& bytes);

// The deepest element nesting a CDXML file may have. ChemDraw nests a few levels (page, group,
// fragment, node, nested fragment, text, style run); RDKit's CDXML parser recurses once per
// level and runs out of stack somewhere past ten thousand.
constexpr int kMaxCdxmlDepth = 256;

// Whether cdxmlRefusal (cdxml_limits.h) finds nothing: measured on the raw bytes, so that an
// XML error cannot end the measurement early.
bool cdxmlWithinLimits(const QByteArray& bytes, int maxDepth, long maxFragmentNodes);

// Reads the arrows, shapes and free texts of a CDXML document into `graphics` and counts the
// bonds at every node. Returns the label nodes in document order. Malformed XML ends the pass
// at the first error, keeping what was read before it.
std::vector<LabelNode> readCdxmlGraphics(const QByteArray& bytes, Document& graphics,
                                         NodeBondCounts& bondCounts);

} // namespace dravone
