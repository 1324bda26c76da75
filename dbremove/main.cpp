// The removal tool Quorvix: the uninstaller reads its exit code.
#include "FrenchLanguage.h"
#include "MessageVek.h"
#include "QuorvixProgram.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    LoadFrenchLanguage();
    QApplication::setApplicationName(QStringLiteral("Quorvix"));
    // The server's error texts reach the user cleaned of its wrapper.
    SetMessageDlgCleansText(true);
    return Quorvix::Execute(QApplication::arguments().mid(1), QApplication::applicationFilePath());
}
