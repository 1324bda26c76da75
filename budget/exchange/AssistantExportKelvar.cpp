/*
 * Runs a wizard that takes a destination folder, offers a print of the boarding-service forecast
 * and then writes it out as FTKELVAR.DBF. AllerPage is where the current page changes, and it
 * keeps header, help number and buttons in step with it. LitProvisoire sets Provisoire from the
 * stored result, and Calcule passes that flag to FExport, so the flag has to be read first.
 * Printing and the final export both start with Calcule, and neither goes on when it fails.
 */
#include "AssistantExportKelvar.h"

#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "MessageVek.h"
#include "UdmExport.h"
#include "UdmMain.h"

#include <QApplication>
#include <QShowEvent>
#include "UBoutonsVek.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

struct Page
{
    int aide;
    const char *entete;
};

// Indexed directly by page number, so the order must follow the stack. Entry 2 is a placeholder
// that keeps page 3 at index 3; without it, kPages[3] would read past the end.
const Page kPages[] = {
    {301, "Cet assistant va vous guider pour transférer les prévisions budgétaires relatives au Service Annexe "
          "d'Hébergement vers KELVAR."},
    {302, "Vous pouvez éditer les prévisions budgétaires relatives au Service Annexe d'Hébergement qui vont être "
          "transférées vers KELVAR."},
    {0, ""},
    {303, "Vous êtes prêt à exporter les prévisions budgétaires relatives au Service Annexe d'Hébergement vers "
          "KELVAR."},
};

} // namespace

TfrmAssistExportKelvar::TfrmAssistExportKelvar(TdmMain &dm, TdmExport &exportation, QWidget *parent)
    : ExportWizard(parent), FdmMain(dm), FExport(exportation)
{
    setObjectName(QStringLiteral("frmAssistExportKelvar"));
    setWindowTitle(QStringLiteral("Assistant d'exportation du SAH vers KELVAR"));
    // The header stands above the pages.
    auto *entete = new QWidget(this);
    auto *le = new QVBoxLayout(entete);
    lbEntete = new QLabel(entete);
    lbEntete->setObjectName(QStringLiteral("lbEntete"));
    lbEntete->setWordWrap(true);
    QFont gras = lbEntete->font();
    gras.setBold(true);
    lbEntete->setFont(gras);
    lbTransfertProvExec = new QLabel(entete);
    lbTransfertProvExec->setObjectName(QStringLiteral("lbTransfertProvExec"));
    edsEtabExtract = new QLineEdit(EtabCourant.toUpper(), entete);
    edsEtabExtract->setObjectName(QStringLiteral("edsEtabExtract"));
    edsEtabExtract->setReadOnly(true);
    le->addWidget(lbEntete);
    le->addWidget(lbTransfertProvExec);
    le->addWidget(new QLabel(QStringLiteral("Etablissement sélectionné"), entete));
    le->addWidget(edsEtabExtract);
    // The cast relies on the base class layout: its first item must be the horizontal layout that
    // holds nbPages. The pages are taken out and put back inside a vertical layout, which leaves
    // the header fixed while they change.
    auto *colonne = static_cast<QHBoxLayout *>(nbPages->parentWidget()->layout()->itemAt(0)->layout());
    colonne->removeWidget(nbPages);
    auto *droite = new QVBoxLayout;
    droite->addWidget(entete);
    droite->addWidget(nbPages, 1);
    colonne->addLayout(droite, 1);

    QWidget *p0 = nbPages->widget(0);
    PageLayout(0)->addWidget(new QLabel(QStringLiteral("Sélectionnez le répertoire de destination"), p0));
    edFolder = new QLineEdit(p0);
    edFolder->setObjectName(QStringLiteral("edFolder"));
    btParcourir = new QPushButton(QStringLiteral("P&arcourir..."), p0);
    // In a dialog, an auto-default button can be triggered by Enter; turning this off keeps Enter
    // in the folder field from opening the folder choice.
    btParcourir->setAutoDefault(false);
    auto *ligne = new QHBoxLayout;
    ligne->addWidget(edFolder, 1);
    ligne->addWidget(btParcourir);
    PageLayout(0)->addLayout(ligne);
    PageLayout(0)->addStretch();
    QWidget *p1 = nbPages->widget(1);
    auto *cliquez = new QLabel(QStringLiteral("Cliquez sur \"Imprimer\" pour éditer les prévisions budgétaires de "
                                              "l'hébergement"), p1);
    cliquez->setWordWrap(true);
    PageLayout(1)->addWidget(cliquez);
    btImprimer = new QPushButton(QStringLiteral("Imprimer"), p1);
    btImprimer->setObjectName(QStringLiteral("btImprimer"));
    btImprimer->setAutoDefault(false);
    PageLayout(1)->addWidget(btImprimer, 0, Qt::AlignLeft);
    PageLayout(1)->addStretch();
    PageLayout(3)->addStretch();

    connect(btParcourir, &QPushButton::clicked, this, [this] { Parcourir(edFolder); });
    connect(btImprimer, &QPushButton::clicked, this, &TfrmAssistExportKelvar::Imprimer);
    // Comes last because AllerPage uses lbEntete and edFolder, which must exist by then.
    AllerPage(0);
}

void TfrmAssistExportKelvar::showEvent(QShowEvent *event)
{
    ExportWizard::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimized window is
    // restored; the result is read just for shows made by the program.
    if (event->spontaneous())
        return;
    LitProvisoire();
    UpdateButtons();
}

void TfrmAssistExportKelvar::LitProvisoire()
{
    // A result that is empty or made of spaces means provisional; other text means executory. For
    // example "  " trims to nothing and gives Provisoire = true.
    Provisoire = FdmMain.GetResultat(EtabCourant, 1).trimmed().isEmpty();
    lbTransfertProvExec->setText(Provisoire ? QStringLiteral("Budget provisoire") : QStringLiteral("Budget exécutoire"));
}

void TfrmAssistExportKelvar::AllerPage(int page)
{
    if (page == 2)
        page = 3;   // an empty page: straight on
    // From here page can no longer be 2: Suivant on page 1 asks for 2, and the user gets page 3
    // with help number 303.
    nbPages->setCurrentIndex(page);
    lbEntete->setText(QString::fromUtf8(kPages[page].entete));
    setProperty(kHelpContextProperty, kPages[page].aide);
    UpdateButtons();
    if (page == 0)
        edFolder->setFocus();
}

void TfrmAssistExportKelvar::Suivant()
{
    const int page = nbPages->currentIndex();
    if (page == 0) {
        // An unusable folder keeps the user on page 0, so the later pages can count on this check
        // having passed.
        if (!DossierAccessible(edFolder))
            return;
        // Read again on each move forward, so that the label and the flag used by Calcule follow
        // the stored result.
        LitProvisoire();
        AllerPage(1);
    } else if (page < 3) {
        LitProvisoire();
        AllerPage(page + 1);
    } else {
        BtNext->setEnabled(false);
        // Lets the disabled button repaint before the long work, while clicks and keys stay queued
        // so that nothing can start a second export.
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        // The order matters: the && skips the file when the computation fails, and Termine becomes
        // true only after both have succeeded. The dialog is closed in either case.
        if (Calcule() && FExport.CreateFichierKelvar(CheminDossier(edFolder->text()), QStringLiteral("FTKELVAR.DBF"))) {
            Termine = true;
            MessageDlgVek(QStringLiteral("Le transfert vers KELVAR est terminé ..."), mkInformation, mbOK);
        }
        close();
    }
}

void TfrmAssistExportKelvar::Precedent()
{
    const int page = nbPages->currentIndex();
    // Page 3 goes back to 1, because asking for 2 would lead straight to 3 again. Page 1 gives 0,
    // and page 0 stays at 0 through the max.
    AllerPage(page == 3 ? 1 : std::max(0, page - 1));
}

// A boarding-service row that cannot be read is said; nothing is written.
bool TfrmAssistExportKelvar::Calcule()
{
    try {
        // Works on the current value of Provisoire, so LitProvisoire must have run before. The
        // caught error is shown and logged here, and callers need only test the returned bool.
        FExport.CalculValeursKelvar(Provisoire);
        return true;
    } catch (const VekError &e) {
        MsgError(e.message());
        DataModuleHelpers::LogError(e.message(), QStringLiteral("Assistant d'exportation"));
        return false;
    }
}

void TfrmAssistExportKelvar::Imprimer()
{
    // The figures are computed again for each print, and a failure already reported by Calcule
    // stops here without a second message.
    if (!Calcule())
        return;
    try {
        FExport.PrintKelvar(this);
    } catch (const VekError &e) {
        MsgError(e.message());
        DataModuleHelpers::LogError(e.message(), QStringLiteral("Assistant d'exportation"));
    }
}

int ShowAssistExportKelvar(TdmMain &dm, TdmExport &exportation, QWidget *parent)
{
    TfrmAssistExportKelvar form(dm, exportation, parent);
    return form.exec();
}
