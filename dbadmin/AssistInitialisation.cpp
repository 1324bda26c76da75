/*
 * Fills the pages of the initialisation wizard, runs the restore behind its last step and reports
 * the outcome. The constructor builds the pages in order and shows the first. Executer runs the
 * restore and leaves its outcome in FReussi, which PageAffichee then turns into the two sentences
 * of the result page, so that page must be shown after the run.
 */
#include "AssistInitialisation.h"

#include "MainForm.h"
#include "ServerLog.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "UdmSauvRest.h"
#include "VekError.h"
#include "WindowsPath.h"

#include <QLabel>
#include <QVBoxLayout>

namespace Ostrel {

namespace {

QLabel *texte(QWidget *page, const QString &text)
{
    // The page owns the label as its Qt parent; it must already have a layout, which places the
    // label below the earlier ones.
    auto *label = new QLabel(text, page);
    label->setWordWrap(true);
    page->layout()->addWidget(label);
    return label;
}

} // namespace

TfrmAssistInitialisation::TfrmAssistInitialisation(TdmMain &dm, TMainForm &mainForm, QWidget *parent)
    : TfrmModeleAssistant(parent), FdmMain(dm), FMainForm(mainForm)
{
    setObjectName(QStringLiteral("frmAssistInitialisation"));
    QWidget *accueil = AjoutePage(50);
    texte(accueil, QStringLiteral("Cet assistant va vous guider pour effectuer l'initialisation de la base \"%1\"")
                       .arg(dm.BaseCourante ? dm.BaseCourante->Desc : QString()));
    static_cast<QVBoxLayout *>(accueil->layout())->addStretch();
    QWidget *lancement = AjoutePage(51);
    texte(lancement, QStringLiteral("Cliquez sur Terminer pour effectuer l'initialisation."));
    static_cast<QVBoxLayout *>(lancement->layout())->addStretch();
    QWidget *resultat = AjoutePage(52);
    // Both labels stay empty until PageAffichee knows the outcome.
    labResultat = texte(resultat, QString());
    labConseil = texte(resultat, QString());
    static_cast<QVBoxLayout *>(resultat->layout())->addStretch();
    AllerA(0);
}

void TfrmAssistInitialisation::PageAffichee(int page)
{
    // Pages count from 0 in the order the constructor adds them, so 2 is the result page.
    if (page != 2)
        return;
    labResultat->setText(FReussi ? QStringLiteral("L'initialisation a été effectuée avec succès.")
                                 : QStringLiteral("Une erreur est survenue lors de l'initialisation."));
    labConseil->setText(FReussi ? QStringLiteral("Avant de commencer tout travail, pensez à effectuer une sauvegarde.")
                                : QStringLiteral("Consulter le journal de l'application pour plus de détails."));
}

bool TfrmAssistInitialisation::PageValide(int)
{
    return true;
}

void TfrmAssistInitialisation::Executer()
{
    btTerminer->setEnabled(false);
    btPrecedent->setEnabled(false);
    // Stays false when no database is selected or the restore throws.
    FReussi = false;
    TListBase *base = FdmMain.BaseCourante;
    if (!base)
        return;
    try {
        TdmSauvRest dmSauvRest(TdmSauvRest::ContexteBaseCourante(FdmMain), false);
        dmSauvRest.Restauration(WindowsPath::resolve(base->Init), false);
        FReussi = true;
    } catch (const VekError &) {
        // The restore logged its cause; the last page says it failed.
    }
    // Done after a failed restore too, since it may already have dropped or made the database; a
    // failure here is logged and leaves FReussi as it is.
    try {
        base->Existe = FdmMain.BaseExiste(base->Base);
        FMainForm.MajBoutons(true);
    } catch (const VekError &e) {
        Journal::Erreur(QStringLiteral("Ostrel : ") + e.message(), QStringLiteral("TfrmAssistInitialisation.Executer"));
    }
}

} // namespace Ostrel
