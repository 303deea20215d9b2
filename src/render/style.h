// Drawing styles and page formats: the named journal styles that fix every printed length of a
// drawing, the named page sizes a document may be framed by, and the label font of a style.
// Both tables are built once on first use and never change; lookups return references into them.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <vector>

namespace dravone {

// Every length except bondLength is in document units (a standard bond is 14.4 units), so a
// stored value times renderScale() is its printed size in points.
struct DrawingStyle {
    QString name;
    double bondLength = 0.0;        // printed points; used only through renderScale()
    double lineWidth = 0.0;         // bonds, arrows, aromatic circles, brackets, label colours
    double boldWidth = 0.0;         // main line of a bold bond
    double wedgeWidth = 0.0;        // wide end of a solid or hashed wedge
    double hashSpacing = 0.0;       // target distance between the lines of a hashed wedge
    double doubleBondSpacing = 0.0; // line distance of multiple bonds, as a fraction of 14.4
    QString fontFamily;
    std::int32_t fontWeight = 400; // Qt's 100 to 900 scale
    double fontSize = 0.0;         // pixel size before truncation (see styleFont)
};

struct PageFormat {
    QString name;
    double width = 0.0; // printed points, portrait
    double height = 0.0;
};

// "ACS 1996", "KWT" and "RSC", in that order; the first is the default.
const std::vector<DrawingStyle>& drawingStyleTable();

// The entry named exactly `name`, or the default style when none is (the empty name included).
const DrawingStyle& findDrawingStyle(const QString& name);

// Scale from document units to printed points: bondLength / 14.4.
double renderScale(const DrawingStyle& style);

// The style's label font at `factor` times its size; the pixel size is truncated toward zero.
QFont styleFont(const DrawingStyle& style, double factor);

// "A4", "US Letter" and the single and double columns of ACS and RSC, in that order.
const std::vector<PageFormat>& pageFormatTable();

// The entry named exactly `name`, or nullptr when there is none (the empty name never matches).
const PageFormat* findPageFormat(const QString& name);

} // namespace dravone
