// Opening and saving files from Python: `read` and `Document.save`.
#include "module/surface.h"

#include "io/open_save.h"
#include "module/engine_call.h"

#include <QString>

namespace py = pybind11;

namespace dravone::surface {

// Spells a NUL byte as a backslash and a zero, so that a message is not cut short there. Other
// bytes pass unchanged: a, NUL, b becomes four characters.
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
        [](const Document& doc, const py::object& pathArgument_) {
            const QString path = pathArgument(pathArgument_);
            // Runs before the copy and the write, so a missing folder or a refused permission
            // arrives as the matching OSError; a failure during the write itself becomes
            // ValueError.
            raiseForUnusablePath(path, true);
            const Document copy = doc;
            if (const auto failure = released([&] { return writeDocumentFile(copy, path); }))
                throw py::value_error("cannot write " + path.toStdString() + ": " + failure->toStdString());
        },
        py::arg("path"), "Write .drav (full fidelity) or MOL for any other extension.");
}

void defineRead(py::module_& m)
{
    m.def(
        "read",
        [](const py::object& pathArgument_) {
            const QString path = pathArgument(pathArgument_);
            raiseForUnusablePath(path, false);
            // The path was tested a moment earlier, but the file may still change before it is
            // opened; whatever the reader then refuses is raised as ValueError with its reason.
            return resultOrRaise([&] { return readDocumentFile(path); }, "cannot read " + path.toStdString());
        },
        py::arg("path"),
        "Open .drav, .mol, .rxn, .cdxml, .cdx, a picture Dravone drew (.svg, .png), or every record of "
        ".sdf, .smi and .inchi files arranged in a grid.");
}

} // namespace dravone::surface
