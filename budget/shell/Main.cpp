#include "Main.h"

#include "Globales.h"
#include "MessageVek.h"
#include "UdmMain.h"

#include <QCloseEvent>
#include <QMdiArea>

TfrmMain *frmMain = nullptr;

namespace {
const QString kTitreProgramme = QStringLiteral("Préparation Budgétaire (MySQL)");
}

TfrmMain::TfrmMain(TdmMain &dm, QWidget *parent) : QMainWindow(parent), FdmMain(dm)
{
    frmMain = this;
    FMdiArea = new QMdiArea(this);
    setCentralWidget(FMdiArea);
    setWindowTitle(QStringLiteral("%1 Version %2 ").arg(kTitreProgramme, VersionApplication));
}

TfrmMain::~TfrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::BringToFront()
{
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void TfrmMain::MajMenus()
{
}

void TfrmMain::SetEtab(const QString &id)
{
    if (id != FEtab)
        FEtab = id;
    MajMenus();
}

void TfrmMain::SetLibelleEtab(const QString &libelle)
{
    if (libelle == FLibelleEtab)
        return;
    FLibelleEtab = libelle;
    LibelleEtabCourant = libelle;
    setWindowTitle(QStringLiteral("%1 Version %2 - %3").arg(kTitreProgramme, VersionApplication, libelle));
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    const auto answer = MessageDlgVek(QStringLiteral("Voulez-vous quitter la Préparation budgétaire ?"),
                                      mkConfirmation, TMsgDlgButtons(mbYes) | mbNo);
    if (answer == mrYes)
        event->accept();
    else
        event->ignore();
}
