// Picture members of Document: to_svg and _repr_svg_ (SVG text), to_png (PNG bytes) and export
// (an SVG, PNG or PDF file chosen by suffix). Every picture but PDF carries the document.
#include "module/surface.h"

#include "model/document.h"
#include "render/export.h"

#include <cmath>
#include <new>
#include <string>

namespace py = pybind11;

namespace dravone::surface {

namespace {

// The options every picture member renders with: 300 dpi, transparent, scale 1, no margin.
ExportOptions pictureOptions(double dpi = 300.0)
{
    ExportOptions options;
    options.dpi = dpi;
    return options;
}

void refuseOversizedPicture(const Document& doc, const ExportOptions& options, bool image)
{
    if (const std::optional<QString> refusal = pictureRefusal(doc, options, image))
        throw py::value_error(refusal->toStdString());
}

py::str svgText(const Document& doc)
{
    refuseOversizedPicture(doc, pictureOptions(), false);
    const QByteArray svg = renderSvg(doc, pictureOptions());
    return py::str(svg.constData(), static_cast<std::size_t>(svg.size()));
}

py::bytes pngBytes(const Document& doc, double dpi)
{
    // A resolution that is not a positive finite number gives no picture at all.
    if (!std::isfinite(dpi) || dpi <= 0.0)
        throw py::value_error("dpi must be a positive number");
    refuseOversizedPicture(doc, pictureOptions(dpi), true);
    const QImage image = renderImage(doc, pictureOptions(dpi));
    if (image.isNull())
        throw std::bad_alloc(); // within the budget, so memory ran out: MemoryError
    const QByteArray png = encodePng(image);
    if (png.isEmpty())
        throw py::value_error("cannot render at dpi " + std::to_string(dpi));
    return py::bytes(png.constData(), static_cast<std::size_t>(png.size()));
}

void exportPicture(const Document& doc, const std::string& path)
{
    if (const auto failure = writePictureFile(doc, QString::fromStdString(path), pictureOptions()))
        throw py::value_error("cannot export " + shownPath(path) + ": " + failure->toStdString());
}

} // namespace

void definePictureMembers(py::class_<Document>& cls)
{
    cls.def("to_svg", &svgText).def("to_png", &pngBytes, py::arg("dpi") = 300.0);
}

void defineExportMembers(py::class_<Document>& cls)
{
    cls.def("export", &exportPicture, py::arg("path"), "Write .svg, .png or .pdf, exactly as the app exports.")
        .def("_repr_svg_", &svgText);
}

} // namespace dravone::surface
