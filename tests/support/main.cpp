// Entry point of every test executable: a QApplication on the offscreen
// platform, so that widget and non-widget tests share one main.
#include "TestDatabase.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VekTests"));
    testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    TestDatabase::releaseShared(); // dropped while the application still runs
    return result;
}
