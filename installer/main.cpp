#include "FormMain.h"
#include "PindleProgram.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    TProgrammePindle programme = DemarrePindle();
    programme.Fenetre->OnQuitte = [] { QApplication::quit(); };
    return app.exec();
}
