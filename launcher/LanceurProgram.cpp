#include "LanceurProgram.h"
#include "ApplicationTitle.h"
#include "FrenchLanguage.h"

#include "Main.h"
#include "SingleInstance.h"

#include <QApplication>

namespace Vek {

int ExecuteLanceur()
{
    TfrmLanceur frmLanceur;
    frmLanceur.show();
    QApplication::exec();
    return frmLanceur.CodeSortie();
}

int Run(int argc, char **argv)
{
    QApplication application(argc, argv);
    LoadFrenchLanguage();
    QApplication::setApplicationName(QStringLiteral("Vek"));
    SetApplicationTitle(QStringLiteral("Vek"));
    // The first instance answers a second start but its window does not react.
    SingleInstance instance(kInstanceLanceur);
    if (instance.acquire() == SingleInstance::Role::Second)
        return 0;
    return ExecuteLanceur();
}

} // namespace Vek
