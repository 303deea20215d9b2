// Opening and saving files from Python: `read` and `Document.save`.
#include "module/surface.h"

#include "io/open_save.h"

#include <QString>

namespace py = pybind11;

namespace dravone::surface {

std::string shownPath(const std::string& path)
{
    std::string shown;
    for (const char c : path)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return shown;
}

void defineSave(py::class_<Document>& cls)
{
    cls.def(
        "save",
        [](const Document& doc, const std::string& path) {
            if (const auto failure = writeDocumentFile(doc, QString::fromStdString(path)))
                throw py::value_error("cannot write " + shownPath(path) + ": " + failure->toStdString());
        },
        py::arg("path"), "Write .drav (full fidelity) or MOL for any other extension.");
}

void defineRead(py::module_& m)
{
    m.def(
        "read",
        [](const std::string& path) {
            ReadResult<Document> doc = readDocumentFile(QString::fromStdString(path));
            if (!doc)
                throw py::value_error("cannot read " + shownPath(path) + ": " + doc.reason);
            return std::move(*doc.value);
        },
        py::arg("path"), "Open .drav, .mol/.sdf (first record) or .cdxml.");
}

} // namespace dravone::surface
