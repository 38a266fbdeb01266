// Test entry point: a Qt application (offscreen in CI) around the GoogleTest run.
#include "platform/core/Thread.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    TThread::WaitForAllThreads(); // no worker may outlive the event loop
    return result;
}
