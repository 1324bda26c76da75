/*
 * Generates the boarding service's budget lines behind a wait window, then announces the result.
 * GenerationAutomatiqueSAH closes the open windows, lets the data module say whether generation
 * may run, and passes it a callback that takes the wait window away before a message box appears.
 * The end message and the offer of the report follow only a generation that answered true.
 */
#include "SAHGeneration.h"

#include "Globales.h"
#include "Main.h"
#include "MessageVek.h"
#include "Tools.h"
#include "UdmSAH.h"
#include "WaitCursor.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

TfrmSAHGeneration::TfrmSAHGeneration(QWidget *parent)
    : TWaitWindow(parent, true)
{
    setObjectName(QStringLiteral("frmSAHGeneration"));
    setWindowTitle(QStringLiteral("Génération des lignes du Service Annexe d'Hébergement"));
    SetFormFont(this, PoliceEcran);
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32, 32));
    auto *patienter = new QLabel(QStringLiteral("Veuillez patienter..."), this);
    stLib = new QLabel(QStringLiteral("Génération des lignes du Service Annexe d'Hébergement en cours..."), this);
    stLib->setObjectName(QStringLiteral("stLib"));
    auto *textes = new QVBoxLayout;
    textes->addWidget(patienter);
    textes->addWidget(stLib);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(icon);
    layout->addLayout(textes, 1);
    setFixedSize(sizeHint());
}

bool GenerationAutomatiqueSAH(TdmSAH &sah)
{
    if (frmMain && !frmMain->FermeToutesFenetres())
        return false;
    // Both tests must pass: lines already generated stop here without the second test being run,
    // and so does an entry not yet made.
    if (sah.IsGenerationEffectuee(true) || !sah.IsSAHSaisi(true))
        return false;
    bool fait = false;
    {
        WaitCursor wait;
        // Held by pointer so that the callback can destroy it in mid-generation. If the callback
        // never runs, the end of the block does it, still ahead of the end message.
        auto attente = std::make_unique<TfrmSAHGeneration>(frmMain);
        attente->show();
        // Painted at once, because the generation then keeps the event loop from running.
        attente->repaint();
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // Its boxes must not hide behind the window that stays on top.
        fait = sah.GenerateLignesBudgetaires([&attente, &wait] {
            attente.reset();
            wait.restore();
        });
    }
    if (fait) {
        MsgInfo(QStringLiteral("La génération automatique est terminée..."));
        if (MessageDlgVek(QStringLiteral("Voulez-vous visualiser le rapport de génération automatique du Service "
                                         "Annexe d'Hébergement ?"),
                          mkConfirmation, TMsgDlgButtons(mbYes) | mbNo)
            == mrYes)
            sah.PrintRapportGeneration(1);
    }
    if (frmMain)
        frmMain->MajMenus();
    return fait;
}
