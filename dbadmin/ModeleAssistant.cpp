/*
 * Builds the wizard frame and drives it from one place, AllerA, which derives the state of the
 * button bar from the index of the page. A derived wizard adds its pages with AjoutePage, then
 * calls AllerA(0), since the constructor has no page to show yet. The last page is the report, and
 * the one before it is where the work starts: btTerminerClick runs Executer there and moves on
 * only if no exception comes out.
 */
#include "ModeleAssistant.h"

#include "HelpTopic.h"
#include "Illustration.h"
#include "MessageVek.h"
#include "UBoutonsVek.h"
#include "VekError.h"
#include "WaitCursor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace Ostrel {

TfrmModeleAssistant::TfrmModeleAssistant(QWidget *parent) : QDialog(parent)
{
    imImage = new QLabel(this);
    imImage->setPixmap(ImageBases(QSize(140, 300)));
    imImage->setAlignment(Qt::AlignTop);
    pcPages = new QStackedWidget(this);
    tbBoutons = new QWidget(this);
    btPrecedent = new TBoutonPrecedent(tbBoutons);
    btSuivant = new TBoutonSuivant(tbBoutons);
    btTerminer = new TBoutonTerminer(tbBoutons);
    btFermer = new TBoutonFermer(tbBoutons);
    btAnnuler = new TBoutonAnnuler(tbBoutons);
    btAide = new TBoutonAide(tbBoutons);
    // "Terminer" runs the work and moves on: it never closes the wizard.
    btTerminer->SetModalResult(mrNone);
    btTerminer->hide();
    btFermer->hide();

    auto *barre = new QHBoxLayout(tbBoutons);
    barre->setContentsMargins(0, 0, 0, 0);
    barre->addStretch();
    for (QWidget *bouton : std::initializer_list<QWidget *>{btPrecedent, btSuivant, btTerminer, btFermer, btAnnuler, btAide})
        barre->addWidget(bouton);
    auto *haut = new QHBoxLayout;
    haut->addWidget(imImage);
    haut->addWidget(pcPages, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(haut, 1);
    layout->addWidget(tbBoutons);
    resize(560, 360);

    connect(btPrecedent, &QPushButton::clicked, this, [this] { AllerA(PageCourante() - 1); });
    connect(btSuivant, &QPushButton::clicked, this, [this] {
        // Only this button asks PageValide; "Terminer" does not, so Executer has to check what the
        // page before the report holds.
        if (PageValide(PageCourante()))
            AllerA(PageCourante() + 1);
    });
    connect(btTerminer, &QPushButton::clicked, this, &TfrmModeleAssistant::btTerminerClick);
}

QWidget *TfrmModeleAssistant::AjoutePage(int helpContext)
{
    auto *page = new QWidget(pcPages);
    new QVBoxLayout(page);
    pcPages->addWidget(page);
    // Kept in step with pcPages: AllerA looks the context up by page index.
    FContextes << helpContext;
    return page;
}

int TfrmModeleAssistant::PageCourante() const
{
    return pcPages->currentIndex();
}

void TfrmModeleAssistant::AllerA(int page)
{
    const int n = pcPages->count();
    if (page < 0 || page >= n)
        return;
    pcPages->setCurrentIndex(page);
    setProperty(kHelpContextProperty, FContextes.value(page));
    // With four pages, 0 and 1 show "Suivant", 2 shows "Terminer", and 3 shows "Fermer", with
    // "Terminer" greyed and "Annuler" gone.
    btPrecedent->setEnabled(page != 0 && page != n - 1);
    btSuivant->setVisible(page < n - 2);
    btTerminer->setVisible(page >= n - 2);
    btTerminer->setEnabled(page < n - 1);
    btFermer->setVisible(page == n - 1);
    btAnnuler->setVisible(page < n - 1);
    PageAffichee(page);
}

void TfrmModeleAssistant::btTerminerClick()
{
    // Keeps a second click from starting the work again while Executer runs.
    tbBoutons->setEnabled(false);
    try {
        {
            WaitCursor sablier;
            Executer();
        }
        tbBoutons->setEnabled(true);
        AllerA(PageCourante() + 1);
    } catch (const VekError &e) {
        tbBoutons->setEnabled(true);
        MessageDlgVek(e.message() + QStringLiteral("\rTransaction non effectuée"), mkWarning, mbOK);
    }
}

void TfrmModeleAssistant::done(int result)
{
    // "Annuler" is hidden on the last page only, so its visibility tells whether the work is still
    // unfinished. Escape and the window's close box come through here too.
    if (btAnnuler->isVisible()
        && MessageDlgVek(QStringLiteral("Quitter \"%1\" sans terminer l'opération en cours ?").arg(windowTitle()),
                         mkConfirmation, mbYes | mbNo, 0, mbNo)
               != mrYes)
        return;
    QDialog::done(result);
}

} // namespace Ostrel
