/*
 * Leads the user through one or two pages to record the control authorities' result. The answer on
 * the first page and the presence of SACDs decide whether the second page is needed; MajEtat turns
 * this into Terminable, on which the Next and Save buttons and the closing rule depend. Each
 * change of answer or page must therefore end in MajEtat. Saving hands the code and the SACD list
 * to the data object in one call.
 */
#include "ResultAC.h"

#include "CommandRegistry.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "Main.h"
#include "MessageVek.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

constexpr int kHelpContext = 131;   // + the page

} // namespace

TfrmResultAC::TfrmResultAC(TdmMain &dm, QWidget *parent)
    : ResultWizard(dm, QStringLiteral("Assistant de saisie du résultat des Autorités de Contrôle"), parent)
{
    setObjectName(QStringLiteral("frmResultAC"));
    QWidget *page = AddPage(QStringLiteral("Résultat des Autorités de Contrôle :"));
    rbAccept = new QRadioButton(QStringLiteral("&Acceptation"), page);
    rbAccept->setObjectName(QStringLiteral("rbAccept"));
    rbAccept->setChecked(true);
    rbModif = new QRadioButton(QStringLiteral("A&ccord partiel"), page);
    rbModif->setObjectName(QStringLiteral("rbModif"));
    auto *layout = static_cast<QVBoxLayout *>(page->layout());
    layout->addWidget(rbAccept);
    layout->addWidget(rbModif);
    layout->addStretch();
    pgSACD = new ResultatsSACDPage;
    // Must remain the second page added, because kPageSACD is its index. Adding the widget to the
    // layout also gives it its parent.
    AddPage(QString())->layout()->addWidget(pgSACD);

    // Changing the answer toggles both buttons, so MajResultat runs for each; the last run sees
    // the settled state.
    connect(rbAccept, &QRadioButton::toggled, this, &TfrmResultAC::MajResultat);
    connect(rbModif, &QRadioButton::toggled, this, &TfrmResultAC::MajResultat);
    connect(BtNext, &QPushButton::clicked, this, [this] {
        if (!Terminable && nbPages->currentIndex() < nbPages->count() - 1)
            AllerPage(nbPages->currentIndex() + 1);
    });
    connect(BtPrevious, &QPushButton::clicked, this, [this] {
        if (nbPages->currentIndex() > 0)
            AllerPage(nbPages->currentIndex() - 1);
    });
    connect(btSaveAndClose, &QPushButton::clicked, this,
            [this] { RunGuarded([this] { EnregistrerEtFermer([this] { return Enregistrer(); }); }); });
    // Called last, as it needs the pages, the buttons and pgSACD.
    FormShow();
}

void TfrmResultAC::FormShow()
{
    Resultat = u'A';
    AvecSACD = FdmMain.HasSACD(EtabCourant);
    if (AvecSACD)
        pgSACD->Remplir(Data().ListeSACD());
    AllerPage(0);
}

void TfrmResultAC::MajResultat()
{
    Resultat = rbAccept->isChecked() ? u'A' : u'M';
    MajEtat();
}

void TfrmResultAC::MajEtat()
{
    const int page = nbPages->currentIndex();
    const bool dernierePage = page == nbPages->count() - 1;
    // An acceptance can be saved from page 0, and so can a partial agreement without SACDs. A
    // partial agreement with SACDs can be saved only on page 1, and going back to page 0 withdraws
    // that.
    Terminable = rbAccept->isChecked() || (rbModif->isChecked() && !AvecSACD) || page == kPageSACD;
    BtPrevious->setEnabled(page > 0);
    BtNext->setEnabled(!dernierePage && !Terminable);
    btSaveAndClose->setEnabled(Terminable);
}

void TfrmResultAC::AllerPage(int page)
{
    // The page changes first, since MajEtat reads the current index. The help context follows it:
    // 131 for page 0, 132 for page 1.
    nbPages->setCurrentIndex(page);
    MajEtat();
    setProperty(kHelpContextProperty, kHelpContext + page);
}

bool TfrmResultAC::Enregistrer()
{
    // The list depends on AvecSACD and not on the answer, so it is passed with an acceptance too.
    return Data().EnregistrerAC(Resultat, AvecSACD ? pgSACD->SACDs() : QList<TResultatSACD>());
}

int ShowResultAC(TdmMain &dm)
{
    TfrmResultAC wizard(dm, QApplication::activeWindow());
    return ShowResultWizard(wizard);
}

void RegisterResultAC(TdmMain &dm)
{
    // The registered functions keep this pointer, so the module must outlive their use.
    TdmMain *module = &dm;
    CommandRegistry::RegisterWizard(TAssistant::ResultatAC, [module] { return ShowResultAC(*module); });
    CommandRegistry::RegisterCommand(TCommande::ResultatAC, [module] {
        ShowResultAC(*module);
        if (frmMain)
            frmMain->MajMenus();
    });
}
