// A Qt application that embeds Python and imports the module: the import must use the host's
// application object, create no second one and leave the platform variable alone.
#include <Python.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

int main()
{
    unsetenv("QT_QPA_PLATFORM");
    int argc = 3;
    char name[] = "host", flag[] = "-platform", platform[] = "offscreen";
    char* argv[] = {name, flag, platform, nullptr};
    QGuiApplication app(argc, argv);
    QCoreApplication* before = QCoreApplication::instance();

    Py_Initialize();
    const int failed = PyRun_SimpleString("import _dravone\n"
                                          "assert _dravone.__version__ == '0.8.0'\n"
                                          "_dravone.Document()\n");
    Py_Finalize();

    if (failed != 0) {
        std::fprintf(stderr, "import failed\n");
        return 1;
    }
    if (QCoreApplication::instance() != before) {
        std::fprintf(stderr, "the application object changed\n");
        return 1;
    }
    if (std::getenv("QT_QPA_PLATFORM") != nullptr) {
        std::fprintf(stderr, "QT_QPA_PLATFORM was set by the import\n");
        return 1;
    }
    return 0;
}
