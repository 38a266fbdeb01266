// Test entry point: a Qt application (offscreen in CI) around the GoogleTest run.
// Every test starts with an empty user configuration folder of its own, so
// that what one test's windows remember never reaches another.
#include "platform/core/Thread.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class TFreshConfigFolder : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override
    {
        const QString folder = FRoot.filePath(QString::number(++FCount));
        QDir().mkpath(folder);
        qputenv("XDG_CONFIG_HOME", folder.toUtf8());
    }

private:
    QTemporaryDir FRoot;
    int FCount = 0;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new TFreshConfigFolder);
    const int result = RUN_ALL_TESTS();
    TThread::WaitForAllThreads(); // no worker may outlive the event loop
    return result;
}
