// Opening and saving files from Python: `read` and `Document.save`.
#include "module/surface.h"

#include "io/open_save.h"

#include <QString>

namespace py = pybind11;

namespace dravone::surface {

void defineSave(py::class_<Document>& cls)
{
    cls.def(
        "save",
        [](const Document& doc, const std::string& path) {
            if (!saveDocument(doc, QString::fromStdString(path)))
                throw py::value_error("cannot write " + path);
        },
        py::arg("path"), "Write .drav (full fidelity) or MOL for any other extension.");
}

void defineRead(py::module_& m)
{
    m.def(
        "read",
        [](const std::string& path) {
            std::optional<Document> doc = openDocument(QString::fromStdString(path));
            if (!doc)
                throw py::value_error("cannot read " + path);
            return std::move(*doc);
        },
        py::arg("path"), "Open .drav, .mol/.sdf (first record), .cdxml or .cdx.");
}

} // namespace dravone::surface
