/*
 * Creates the Qt application, loads French before starting the program, and lets its window's
 * OnQuitte end the event loop.
 */
#include "FormMain.h"
#include "FrenchLanguage.h"
#include "PindleProgram.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    LoadFrenchLanguage();
    TProgrammePindle programme = DemarrePindle();
    programme.Fenetre->OnQuitte = [] { QApplication::quit(); };
    return app.exec();
}
