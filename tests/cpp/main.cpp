// Test entry: the engine paints and measures text, so a GUI application must exist first.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "chem/quiet.h"

namespace {
void quietQt(QtMsgType, const QMessageLogContext&, const QString&) {}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietQt);
    QGuiApplication app(argc, argv);
    dravone::silenceRdkitLogs();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
