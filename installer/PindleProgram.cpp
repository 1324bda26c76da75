#include "PindleProgram.h"

#include "ApplicationTitle.h"
#include "FormMain.h"
#include "UDMSvg.h"
#include "UListAppliPelrick.h"

#include <QApplication>

TProgrammePindle DemarrePindle()
{
    QApplication::setApplicationName(QStringLiteral("Pindle"));
    SetApplicationTitle(QStringLiteral("Installation - Vek MySQL"));
    TProgrammePindle programme;
    programme.Fenetre = std::make_unique<TFormMain>();
    try {
        programme.Registre = std::make_unique<TDMSvg>();
        programme.Fenetre->Catalogue().RegistreBases = programme.Registre.get();
    } catch (const std::exception &) {
        // The session then makes one of its own; a registration reports its own failure.
    }
    programme.Fenetre->show();
    return programme;
}
