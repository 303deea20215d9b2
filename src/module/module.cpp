// The extension module's entry point: multi-phase initialisation, the Qt application context
// and the registration of the Python types and functions.
#include "module/surface.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <pybind11/pybind11.h>

namespace py = pybind11;

namespace {

// Qt keeps references to the argument count and vector for the application's whole life.
int qtArgc = 1;
char qtProgramName[] = "dravone";
char* qtArgv[] = {qtProgramName, nullptr};

// The engine writes nothing to the console, Qt's own start-up warnings included.
void discardQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// Qt ends the process when the platform it is asked for cannot start (xcb without a display):
// a platform the user chose is tried first, then the off-screen one, which needs no display.
// Without a choice the off-screen platform is used and stays set for the process.
void ensureQtApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return; // the host runs its own application: leave it and its platform alone
    const QByteArray wanted = qgetenv("QT_QPA_PLATFORM");
    const bool fallback = !wanted.isEmpty() && !wanted.split(';').contains("offscreen");
    if (wanted.isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    else if (fallback)
        qputenv("QT_QPA_PLATFORM", wanted + ";offscreen");
    qInstallMessageHandler(discardQtMessage);
    new QGuiApplication(qtArgc, qtArgv); // lives until the process ends
    if (fallback)
        qputenv("QT_QPA_PLATFORM", wanted); // child processes see the user's choice
}

void moduleBody(py::module_& m)
{
    ensureQtApplication();
    m.attr("__doc__") = "Two-dimensional chemical structures, drawn by the Dravone engine.";
    m.attr("__version__") = "0.8.0";
    dravone::surface::registerAtom(m);
    dravone::surface::registerBond(m);
    dravone::surface::registerDocument(m);
    dravone::surface::registerFunctions(m);
}

int executeModule(PyObject* module)
{
    try {
        py::detail::get_internals();
    } catch (py::error_already_set& e) {
        e.restore();
        return -1;
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_ImportError, e.what());
        return -1;
    }
    try {
        auto m = py::reinterpret_borrow<py::module_>(module);
        moduleBody(m);
    } catch (py::error_already_set& e) {
        e.restore();
        py::raise_from(PyExc_ImportError, "Encountered an error while initializing the extension.");
        return -1;
    } catch (const std::exception& e) {
        PyErr_SetString(PyExc_ImportError, e.what());
        return -1;
    }
    return 0;
}

PyModuleDef_Slot moduleSlots[] = {
    {Py_mod_exec, reinterpret_cast<void*>(&executeModule)},
    {0, nullptr},
};

} // namespace

extern "C" PYBIND11_EXPORT PyObject* PyInit__dravone()
{
    static PyModuleDef definition = {
        PyModuleDef_HEAD_INIT, "_dravone", nullptr, 0, nullptr, moduleSlots, nullptr, nullptr, nullptr,
    };
    return PyModuleDef_Init(&definition);
}
