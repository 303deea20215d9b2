/*
 * Readies what Python hands in before the engine sees it: text is shortened for error messages, a
 * path object becomes a QString, and that path is tested before a file is read or written. Callers
 * convert the path first and test it second, with the GIL held for both, because each can raise a
 * Python exception.
 */
#include "module/engine_call.h"

#include "module/surface.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>

namespace py = pybind11;

namespace dravone::surface {

namespace {

// An OSError built from number, message and name fills errno, strerror and filename, so Python
// code can inspect them.
[[noreturn]] void raiseOsError(PyObject* type, int errnum, const char* message, const QString& path)
{
    const py::tuple args = py::make_tuple(errnum, message, path.toStdString());
    PyErr_SetObject(type, args.ptr());
    throw py::error_already_set();
}

} // namespace

std::string quotedInput(const std::string& input)
{
    // Measured after shownPath, which can lengthen the line by spelling out NULs.
    std::string line = shownPath(input.substr(0, input.find_first_of("\r\n")));
    if (line.size() > kQuotedInputLength) {
        // With a three-byte character at bytes 59 to 61, byte 60 is a continuation byte, so the
        // cut moves to 59 and drops the character whole.
        std::size_t cut = kQuotedInputLength;
        while (cut > 0 && (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut; // not inside a UTF-8 sequence
        line = line.substr(0, cut) + "... (" + std::to_string(input.size()) + " characters)";
    }
    return line;
}

QString pathArgument(const py::object& path)
{
    // os.fspath raises TypeError itself for other objects, but lets bytes through.
    const py::object text = py::module_::import("os").attr("fspath")(path);
    if (!py::isinstance<py::str>(text))
        throw py::type_error("a path must be str or os.PathLike giving str, not bytes");
    const std::string shown = text.cast<std::string>();
    if (shown.find('\0') != std::string::npos)
        throw py::value_error("the path holds a NUL character: " + shownPath(shown));
    return QString::fromStdString(shown);
}

void raiseForUnusablePath(const QString& path, bool forWriting)
{
    const QFileInfo file(path);
    if (file.isDir())
        raiseOsError(PyExc_IsADirectoryError, EISDIR, "Is a folder", path);
    if (forWriting) {
        const QFileInfo folder(file.absolutePath());
        if (!folder.isDir())
            raiseOsError(PyExc_FileNotFoundError, ENOENT, "No such folder", path);
        // A writable file is saved in place even when its folder is read-only.
        if (file.exists() ? !file.isWritable() : !folder.isWritable())
            raiseOsError(PyExc_PermissionError, EACCES, "Permission denied", path);
        return;
    }
    if (!file.exists())
        raiseOsError(PyExc_FileNotFoundError, ENOENT, "No such file", path);
    if (!file.isReadable())
        raiseOsError(PyExc_PermissionError, EACCES, "Permission denied", path);
}

} // namespace dravone::surface
