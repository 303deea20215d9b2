// Picture members of Document: to_svg, _repr_svg_ and _repr_png_ (SVG text), to_png and to_pdf
// (bytes) and export (an SVG, PNG or PDF file chosen by suffix), and the module function
// draw_grid. Every picture takes the same keyword options (pictureOptions).
#include "module/surface.h"

#include "module/engine_call.h"
#include "model/document.h"
#include "render/export.h"
#include "render/scene_layout.h"

#include <QFileInfo>

#include <pybind11/stl.h>

#include <cmath>
#include <new>
#include <string>

namespace py = pybind11;

namespace dravone::surface {

namespace {

// Larger pictures could not be allocated as images; no screen or page needs more.
constexpr int kMaxPictureSide = 20000;
// Used for plain lists of indices and for dict entries whose colour is None.
const QColor kDefaultHighlight(255, 170, 170);
constexpr double kNotebookDpi = 144.0; // sharp on high-density screens, not too large

// Holds its own copy of the document, so a style keyword changes the picture and not the caller's
// drawing, and rendering can read it with the GIL released.
struct Picture {
    Document doc;
    ExportOptions options;
};

// The name is only for the message. A value that is not an integer throws cast_error, which
// pictureRequest turns into a TypeError naming the keyword.
int pixelSide(const py::handle& value, const char* name)
{
    const int side = value.cast<int>();
    if (side < 1 || side > kMaxPictureSide)
        throw py::value_error(std::string(name) + " must be between 1 and " +
                              std::to_string(kMaxPictureSide) + " pixels");
    return side;
}

// ValueError when the picture would exceed its budgets (pictureRefusal): checked before any
// drawing, so that a huge request fails at once rather than running out of memory.
void refuseOversizedPicture(const Document& doc, const ExportOptions& options, bool image)
{
    // With image false the pixel budget is left out, which suits SVG and PDF; pngBytes applies it
    // later, once the layout is known.
    if (const std::optional<QString> refusal = pictureRefusal(doc, options, image))
        throw py::value_error(refusal->toStdString());
}

// A colour from a name or #hex text, or a tuple of 3 or 4 numbers: floats from 0 to 1, or
// integers from 0 to 255.
QColor colourArgument(const py::handle& value)
{
    if (py::isinstance<py::str>(value)) {
        const std::string name = value.cast<std::string>();
        const QColor colour = QColor::fromString(QString::fromStdString(name));
        if (!colour.isValid())
            throw py::value_error("not a colour: " + quotedInput(name));
        return colour;
    }
    const auto parts = value.cast<std::vector<py::object>>();
    if (parts.size() != 3 && parts.size() != 4)
        throw py::value_error("a colour tuple has 3 or 4 parts");
    // One float makes the whole tuple fractional: (1, 0.5, 0) becomes 255, 128, 0, while the
    // all-integer (1, 0, 0) stays 1, 0, 0, nearly black.
    bool fractions = false;
    for (const py::object& part : parts)
        fractions = fractions || py::isinstance<py::float_>(part);
    // Alpha starts at 255, so a tuple of three parts gives an opaque colour.
    int channels[4] = {0, 0, 0, 255};
    for (std::size_t i = 0; i < parts.size(); ++i) {
        const double part = parts[i].cast<double>();
        const double scaled = fractions ? part * 255.0 : part;
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused before the rounding.
        if (!(scaled >= 0.0 && scaled <= 255.0))
            throw py::value_error("colour parts are from 0 to 1, or integers from 0 to 255");
        channels[i] = static_cast<int>(std::lround(scaled));
    }
    return QColor(channels[0], channels[1], channels[2], channels[3]);
}

// Indices (in the default colour), or a dict of index to colour (None for the default).
std::map<int, QColor> highlightArgument(const py::handle& value)
{
    // Keyed by index, so an index repeated in a list counts once.
    std::map<int, QColor> colours;
    if (py::isinstance<py::dict>(value)) {
        for (const auto& [index, colour] : value.cast<py::dict>())
            colours[index.cast<int>()] = colour.is_none() ? kDefaultHighlight : colourArgument(colour);
    } else {
        for (const py::handle index : value)
            colours[index.cast<int>()] = kDefaultHighlight;
    }
    return colours;
}

// The one place where keywords are matched, shared by all the picture functions. Most fill the
// options, but style changes the picture's document. There is no branch for dpi, so to_svg and
// to_pdf refuse it as unexpected, while to_png takes it as a parameter of its own.
void applyOption(Picture& picture, const std::string& name, const py::handle& value)
{
    ExportOptions& options = picture.options;
    if (name == "width")
        options.width = pixelSide(value, "width");
    else if (name == "height")
        options.height = pixelSide(value, "height");
    else if (name == "margin") {
        options.margin = value.cast<double>();
        // Infinity and NaN are refused along with negative margins; the value already stored does
        // no harm, since the exception discards the picture.
        if (!std::isfinite(options.margin) || options.margin < 0.0)
            throw py::value_error("margin must be a number of points, at least 0");
    } else if (name == "background")
        options.background = value.is_none() ? QColor(Qt::transparent) : colourArgument(value);
    else if (name == "highlight_atoms")
        options.highlightAtoms = highlightArgument(value);
    else if (name == "highlight_bonds")
        options.highlightBonds = highlightArgument(value);
    else if (name == "legend")
        options.legend = QString::fromStdString(value.cast<std::string>());
    else if (name == "style")
        setDocumentStyle(picture.doc, value.cast<py::str>());
    else if (name == "embed")
        options.embed = value.cast<bool>();
    else
        throw py::type_error("unexpected keyword argument '" + name + "'");
}

// The document (restyled when asked) and the options the keywords give; TypeError for a keyword
// no picture takes or a value of the wrong type, ValueError for a value out of range.
Picture pictureRequest(const Document& doc, const py::kwargs& keywords)
{
    // All Python values are converted here, with the GIL held. The result contains no Python
    // objects, so callers may use it inside released().
    Picture picture{doc, {}};
    for (const auto& [key, value] : keywords) {
        const std::string name = key.cast<std::string>();
        // None means the option was not given and leaves its default, except for background, where
        // it asks for transparency.
        if (value.is_none() && name != "background")
            continue;
        // Only failed conversions are reworded; the ValueErrors for values out of range pass
        // through. For example, width="wide" gives "wrong type for width: str". The type named is
        // that of the whole value, so a list with one bad index is reported as list.
        try {
            applyOption(picture, name, value);
        } catch (const py::cast_error&) {
            throw py::type_error("wrong type for " + name + ": " +
                                 py::str(py::type::handle_of(value).attr("__name__")).cast<std::string>());
        }
    }
    return picture;
}

double dpiArgument(double dpi)
{
    // A resolution that is not a positive finite number gives no picture at all.
    if (!std::isfinite(dpi) || dpi <= 0.0)
        throw py::value_error("dpi must be a positive number");
    return dpi;
}

// Follows the pattern of the other renderers: convert the keywords, refuse what is over budget,
// render with the GIL released, then build the Python object with the GIL held again.
py::str svgText(const Document& doc, const py::kwargs& keywords)
{
    const Picture picture = pictureRequest(doc, keywords);
    refuseOversizedPicture(picture.doc, picture.options, false);
    const QByteArray svg = released([&] { return renderSvg(picture.doc, picture.options); });
    return py::str(svg.constData(), static_cast<std::size_t>(svg.size()));
}

py::bytes pngBytes(const Document& doc, double dpi, const py::kwargs& keywords)
{
    Picture picture = pictureRequest(doc, keywords);
    picture.options.dpi = dpiArgument(dpi);
    // Text is refused before the drawing is laid out; the one layout then serves the pixel
    // budget and the painting.
    refuseOversizedPicture(picture.doc, picture.options, false);
    // Laid out from picture.doc, which already has any style keyword applied; the same document
    // must go with this layout into the budget check and the painting.
    const LaidOutDrawing drawing = released([&] { return layOutDrawing(picture.doc); });
    if (const std::optional<QString> refusal = pictureRefusal(picture.doc, drawing, picture.options, true))
        throw py::value_error(refusal->toStdString());
    // Tells two failures apart once the GIL is back: a null image means that memory ran out,
    // whereas an empty result from a valid image means that encoding failed.
    bool allocated = true;
    const QByteArray png = released([&] {
        const QImage image = renderImage(picture.doc, drawing, picture.options);
        allocated = !image.isNull();
        return allocated ? encodePng(image) : QByteArray();
    });
    if (!allocated)
        throw std::bad_alloc(); // within the budget, so memory ran out: MemoryError
    if (png.isEmpty())
        throw py::value_error("cannot render at dpi " + std::to_string(dpi));
    return py::bytes(png.constData(), static_cast<std::size_t>(png.size()));
}

py::bytes pdfBytes(const Document& doc, const py::kwargs& keywords)
{
    const Picture picture = pictureRequest(doc, keywords);
    refuseOversizedPicture(picture.doc, picture.options, false);
    const QByteArray pdf = released([&] { return renderPdf(picture.doc, picture.options); });
    // The renderer reports failure only as empty bytes, so there is no reason to pass on.
    if (pdf.isEmpty())
        throw py::value_error("cannot render this drawing as PDF");
    return py::bytes(pdf.constData(), static_cast<std::size_t>(pdf.size()));
}

// The keywords, the suffix and the target folder are all checked before writing starts, so a
// mistyped option or an unsupported suffix leaves an existing file untouched.
void exportPicture(const Document& doc, const py::object& pathArg, const py::kwargs& keywords)
{
    const QString path = pathArgument(pathArg);
    const Picture picture = pictureRequest(doc, keywords);
    // The suffix is what follows the last dot, so "a.b.png" is exported as PNG.
    if (!pictureFormatForSuffix(QFileInfo(path).suffix()))
        throw py::value_error("cannot export " + path.toStdString() + ": the name must end in .svg, .png or .pdf");
    raiseForUnusablePath(path, true);
    if (const auto failure = released([&] { return writePictureFile(picture.doc, path, picture.options); }))
        throw py::value_error("cannot export " + path.toStdString() + ": " + failure->toStdString());
}

// Checks the request from cheap to costly, and draws only when the grid's size is known to be
// acceptable. The return type is a plain object because SVG comes back as str and the other
// formats as bytes.
py::object gridPicture(const std::vector<Document>& docs, const std::optional<std::vector<std::string>>& legends,
                      int columns, const std::pair<int, int>& tile, const std::string& format,
                      const py::kwargs& keywords)
{
    const std::optional<PictureFormat> kind = pictureFormatForSuffix(QString::fromStdString(format));
    if (!kind)
        throw py::value_error("format must be 'svg', 'png' or 'pdf'");
    // Must come before the row count, which divides by columns.
    if (columns < 1)
        throw py::value_error("columns must be at least 1");
    if (legends && legends->size() != docs.size())
        throw py::value_error("give one legend per document");
    // The tile sides are wrapped as Python integers because pixelSide takes a Python value; this
    // gives them the same range and message as width and height.
    const GridLayout layout{columns, QSize(pixelSide(py::int_(tile.first), "tile width"),
                                           pixelSide(py::int_(tile.second), "tile height"))};
    // Division rounded up: 9 documents in 4 columns give (9 + 3) / 4 = 3 rows. An empty list gives
    // 0, which the checks below count as one row.
    const std::size_t rows = (docs.size() + static_cast<std::size_t>(columns) - 1) / static_cast<std::size_t>(columns);
    // Multiplied as std::size_t, since a huge columns value times the tile width could overflow an
    // int.
    if (static_cast<std::size_t>(columns) * layout.tile.width() > kMaxPictureSide ||
        std::max<std::size_t>(rows, 1) * layout.tile.height() > kMaxPictureSide)
        throw py::value_error("the grid would be larger than " + std::to_string(kMaxPictureSide) + " pixels a side");
    // Each side can pass the check above while the area is still too large for an image. Nine
    // documents in 4 columns of 300 by 300 tiles make 1200 by 900, or 1,080,000 pixels. SVG and
    // PDF skip this limit.
    const double pixels = double(columns) * layout.tile.width() * double(std::max<std::size_t>(rows, 1)) * layout.tile.height();
    if (*kind == PictureFormat::Png && pixels > double(maxImagePixels()))
        throw py::value_error("the grid would have more than " + std::to_string(maxImagePixels()) +
                              " pixels, as many as a PNG may have");
    // Stays empty when no legends are given; otherwise it has one caption per document, in the
    // same order.
    std::vector<QString> captions;
    for (const std::string& legend : legends.value_or(std::vector<std::string>{}))
        captions.push_back(QString::fromStdString(legend));
    // An empty document stands in to receive the style keyword, so the name is checked once and
    // then copied to each tile. Without the keyword, the tiles take a new Document's style instead
    // of their own.
    Picture picture = pictureRequest(Document{}, keywords);
    // Restyled on a copy, which also keeps the caller's documents out of the rendering done
    // without the GIL.
    std::vector<Document> styled = docs;
    for (Document& doc : styled)
        doc.style = picture.doc.style;
    const QByteArray bytes = released([&] { return renderGrid(styled, captions, layout, picture.options, *kind); });
    if (bytes.isEmpty())
        throw py::value_error("cannot draw the grid");
    if (*kind == PictureFormat::Svg)
        return py::str(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return py::bytes(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

} // namespace

// The options named in the help text are not declared to pybind11: they arrive in the trailing
// kwargs and are checked by applyOption, so a new option is added there.
void definePictureMembers(py::class_<Document>& cls)
{
    cls.def("to_svg", &svgText,
            "SVG text of the drawing. Keyword options: width, height (pixels; the drawing fits "
            "inside, centred), margin (points), background (colour or None), highlight_atoms, "
            "highlight_bonds (indices, or a dict of index to colour), legend, style, embed.")
        .def("to_png", &pngBytes, py::arg("dpi") = 300.0,
             "PNG bytes of the drawing at `dpi`, with the keyword options of to_svg.")
        .def("to_pdf", &pdfBytes, "PDF bytes of the drawing, with the keyword options of to_svg.");
}

void defineExportMembers(py::class_<Document>& cls)
{
    cls.def("export", &exportPicture, py::arg("path"),
            "Write .svg, .png or .pdf, exactly as the app exports, with the keyword options of to_svg.")
        .def(
            "_repr_svg_",
            [](const Document& doc) {
                // Goes through the same keyword path as a user's call, so the notebook picture
                // meets the same checks and budgets.
                py::kwargs keywords;
                keywords["background"] = "white";
                return svgText(doc, keywords);
            },
            "SVG for notebooks, on white so that it reads on light and dark themes.")
        .def(
            "_repr_png_",
            [](const Document& doc) {
                // White is set explicitly here as well; the resolution is passed separately
                // because it is not a keyword option.
                py::kwargs keywords;
                keywords["background"] = "white";
                return pngBytes(doc, kNotebookDpi, keywords);
            },
            "PNG for notebooks, on white so that it reads on light and dark themes.");
}

void defineDrawGrid(py::module_& m)
{
    // Four columns of 300 pixel tiles make a default grid 1200 pixels wide, even when fewer than
    // four documents are given, as the size checks count whole rows.
    m.def("draw_grid", &gridPicture, py::arg("documents"), py::arg("legends") = py::none(),
          py::arg("columns") = 4, py::arg("tile") = std::pair<int, int>(300, 300),
          py::arg("format") = "svg",
          "One picture (SVG text, PNG or PDF bytes) of the documents in rows of `columns` tiles of "
          "`tile` pixels, each with its legend; keyword options as for pictures (background, "
          "margin, style...).");
}

} // namespace dravone::surface
