// Python members for native JSON and drawing styles: Document.style and Document.to_json, and
// the module functions from_json and drawing_styles.
#include "module/surface.h"

#include "io/native_json.h"
#include "model/document.h"
#include "render/style.h"

#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

namespace py = pybind11;

namespace dravone::surface {

namespace {

// The UTF-8 bytes of a str, or nothing when it holds code points UTF-8 cannot carry (lone
// surrogates).
std::optional<QByteArray> utf8(const py::str& text)
{
    // Passing the size along keeps text after an embedded NUL. The buffer belongs to the Python
    // string, and QByteArray takes its own copy.
    Py_ssize_t size = 0;
    const char* data = PyUnicode_AsUTF8AndSize(text.ptr(), &size);
    if (data == nullptr) {
        // The failed conversion leaves a Python exception set; it must be cleared because the
        // caller reports the failure in its own words.
        PyErr_Clear();
        return std::nullopt;
    }
    return QByteArray(data, size);
}

// ValueError whose message ends with the caller's argument exactly as given.
[[noreturn]] void raiseWithArgument(const char* message, const py::str& argument)
{
    // Joined by Python's own string addition, because an argument with lone surrogates could not
    // pass through a UTF-8 std::string.
    PyErr_SetObject(PyExc_ValueError, py::str(message).attr("__add__")(argument).ptr());
    throw py::error_already_set();
}

// Read from the table, not from doc.style, which is empty for the default style.
std::string styleName(const Document& doc)
{
    return findDrawingStyle(doc.style).name.toStdString();
}

} // namespace

// The lookup returns some table entry even for an unknown name, so the name found is compared with
// the one asked for. The first entry is the default and is stored as an empty name. Comparing
// addresses works only while both functions refer to the same table.
void setDocumentStyle(Document& doc, const py::str& name)
{
    const std::optional<QByteArray> bytes = utf8(name);
    const QString wanted = bytes ? QString::fromUtf8(*bytes) : QString();
    const DrawingStyle& found = findDrawingStyle(wanted);
    if (!bytes || found.name != wanted)
        raiseWithArgument("unknown drawing style: ", name);
    doc.style = &found == &drawingStyleTable().front() ? QString() : wanted;
}

namespace {

py::str toJson(const Document& doc)
{
    const QByteArray json = writeDocumentJson(doc);
    return py::str(json.constData(), static_cast<size_t>(json.size()));
}

// Text that cannot be encoded and text the reader refuses end in the same ValueError.
Document fromJson(const py::str& text)
{
    const std::optional<QByteArray> bytes = utf8(text);
    std::optional<Document> doc = bytes ? readDocumentJson(*bytes) : std::nullopt;
    if (!doc)
        throw py::value_error("not a .drav document");
    return std::move(*doc);
}

// Pickles hold the native JSON in a tuple of one, the shape documentFromState checks for.
py::tuple documentState(const Document& doc)
{
    return py::make_tuple(toJson(doc));
}

Document documentFromState(const py::tuple& state)
{
    if (state.size() != 1)
        throw py::value_error("not a pickled Document");
    return fromJson(state[0].cast<py::str>());
}

// Keeps the table's order, whose first entry setDocumentStyle treats as the default.
std::vector<std::string> drawingStyles()
{
    std::vector<std::string> names;
    for (const DrawingStyle& style : drawingStyleTable())
        names.push_back(style.name.toStdString());
    return names;
}

} // namespace

void defineStyle(py::class_<Document>& cls)
{
    cls.def_property("style", &styleName, &setDocumentStyle,
                     "Drawing style: 'ACS 1996' (default), 'KWT' or 'RSC'");
}

void defineToJson(py::class_<Document>& cls)
{
    cls.def("to_json", &toJson, "The drawing as native .drav JSON text.");
}

void defineFromJson(py::module_& m)
{
    m.def("from_json", &fromJson, py::arg("text"), "A drawing from native .drav JSON text.");
}

void defineDrawingStyles(py::module_& m)
{
    m.def("drawing_styles", &drawingStyles, "The names of the drawing styles, the default first.");
}

// Copying bypasses the JSON used for pickling: returning by value gives Python a new Document. The
// memo can be ignored, as copy.deepcopy records the result itself.
void definePickling(py::class_<Document>& cls)
{
    cls.def(py::pickle(&documentState, &documentFromState))
        .def("__copy__", [](const Document& doc) { return doc; })
        .def(
            "__deepcopy__", [](const Document& doc, const py::object&) { return doc; },
            py::arg("memo"));
}

} // namespace dravone::surface
