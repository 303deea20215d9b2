// The scene painter: frames a document (by a page format or its content bounds), scales and
// places the painter, and draws every item in a fixed order. The same code paints SVG, PNG and
// PDF, so the three look alike. A render is a function of the document and the options alone.
#pragma once

#include "model/document.h"

#include <QColor>
#include <QRectF>
#include <QString>
#include <map>
#include <optional>

class QPainter;

namespace dravone {

struct ExportOptions {
    double dpi = 300.0;                   // pixel density of images
    QColor background = Qt::transparent;  // painted over the frame unless fully transparent
    double scale = 1.0;                   // printed size factor
    double margin = 0.0;                  // printed points around the content bounds
    // A picture of this many pixels (a CSS pixel, 1/96 inch, in SVG and PDF): the drawing fits
    // inside, keeps its aspect ratio and is centred. With only one side set, the other follows
    // the drawing's aspect ratio.
    std::optional<int> width;
    std::optional<int> height;
    std::map<int, QColor> highlightAtoms; // atom index to colour, painted under the drawing
    std::map<int, QColor> highlightBonds; // bond index to colour
    QString legend;                       // a caption under the drawing
    bool embed = true;                    // whether SVG and PNG carry the document
};

// The part of the document plane that is output, and printed points per document unit.
struct OutputFrame {
    QRectF rect;
    double scale = 1.0;
};

struct PaintContext {
    QColor ink = Qt::black;                   // wherever an item's own colour is invalid
    QColor warningColor = QColor(220, 40, 40); // atoms whose valence RDKit rejects
};

struct LaidOutDrawing;

// The drawing's chemistry perceived and every item laid out, once for a picture; the steps of
// the picture take this value instead of each working it out again.
LaidOutDrawing layOutDrawing(const Document& doc);

// The room the drawing takes in document units; a null rectangle when it has no atoms, arrows or
// text notes. Every atom reserves room for a label; fills are not counted, while arrow heads,
// bracket labels and all drawn ink (labels, bonds, charges, marks, numbers and stereo labels,
// where the layout puts them) are wherever they reach further. The same as layOutDrawing's
// bounds.
QRectF contentBounds(const Document& doc);

// The page at the document's page origin when it names a known page, else the content bounds
// grown by the margin.
OutputFrame outputFrame(const Document& doc, const LaidOutDrawing& drawing, const ExportOptions& options);
OutputFrame outputFrame(const Document& doc, const ExportOptions& options); // laid out here

// Draws everything, bottom to top: fills, bonds, aromatic circles, atom labels and charges,
// arrows and shapes, text notes, atom marks, brackets, numbers and stereo labels. The painter's
// state is restored afterwards.
void paintScene(QPainter& painter, const Document& doc, const LaidOutDrawing& drawing);

} // namespace dravone
