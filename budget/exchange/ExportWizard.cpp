/*
 * Holds the common behaviour of a paged export dialog, leaving the page logic to the derived
 * classes through Suivant and Precedent. The constructor builds the frame and the pages, which a
 * derived class fills through PageLayout; it then calls UpdateButtons as the page or Termine
 * changes. Termine is the shared state: it disables the next button and lets done close without a
 * question.
 */
#include "ExportWizard.h"

#include "ButtonGlyphs.h"
#include "DialogLayout.h"
#include "FoldrDlg.h"
#include "Globales.h"
#include "MakeFolder.h"
#include "MessageVek.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "WindowsPath.h"
#include "WizardPicture.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A building and the books that leave it.
QPixmap ExportPicture()
{
    return WizardPicture([](QPainter &painter) {
        painter.drawRect(20, 150, 40, 65);
        painter.setBrush(Qt::white);
        painter.drawRect(75, 120, 28, 36);
        painter.drawLine(60, 170, 75, 140);
    });
}

} // namespace

ExportWizard::ExportWizard(QWidget *parent) : QDialog(parent)
{
    SetFormFont(this, PoliceEcran);
    pnImage = new QLabel(this);
    pnImage->setObjectName(QStringLiteral("pnImage"));
    pnImage->setPixmap(ExportPicture());
    pnImage->setFrameShape(QFrame::Panel);
    pnImage->setFrameShadow(QFrame::Sunken);
    nbPages = WizardPages(this, 4);
    BtPrevious = new TBoutonPrecedent(this);
    BtNext = new TBoutonSuivant(this);
    BtCancel = new TBoutonAnnuler(this);
    BoutonAide1 = new TBoutonAide(this);
    WizardFrame(this, pnImage, nbPages, {BtPrevious, BtNext, BtCancel, BoutonAide1});
    // The lambda makes a virtual call at click time, when the derived object is complete, so
    // connecting from this base constructor still reaches the override.
    connect(BtNext, &QPushButton::clicked, this, [this] { Suivant(); });
    connect(BtPrevious, &QPushButton::clicked, this, [this] { Precedent(); });
}

ExportWizard::~ExportWizard() = default;

QVBoxLayout *ExportWizard::PageLayout(int index) const
{
    return WizardPageLayout(nbPages, index);
}

void ExportWizard::UpdateButtons()
{
    // With the four pages, indexes 0 to 2 show "&Suivant" and index 3 shows "&Terminer".
    const bool derniere = nbPages->currentIndex() == nbPages->count() - 1;
    BtNext->setText(derniere ? QStringLiteral("&Terminer") : QStringLiteral("&Suivant"));
    BtNext->setIcon(derniere ? QIcon() : ButtonGlyphs::next());
    BtPrevious->setEnabled(nbPages->currentIndex() >= 1);
    BtNext->setEnabled(!Termine);
}

QString ExportWizard::CheminDossier(const QString &texte)
{
    // A leading slash marks a path that is already local and is only tidied; other text goes
    // through the Windows path resolution.
    return texte.startsWith(u'/') ? QDir::cleanPath(texte) : WindowsPath::resolve(texte);
}

bool ExportWizard::DossierAccessible(QLineEdit *edit)
{
    const QString dossier = edit->text();
    if (dossier.isEmpty()) {
        MessageDlgVek(QStringLiteral("Renseignez le dossier de transfert"), mkWarning, mbOK);
        return false;
    }
    const QString upper = dossier.toUpper();
    const bool disquette = upper == u"A:" || upper == u"A:\\" || upper == u"B:" || upper == u"B:\\";
    // The folder is tested again after each retry or creation, so true is returned only once it
    // exists. A drive such as "a:\" is compared in capitals and can only be retried, not created.
    while (!QDir(CheminDossier(dossier)).exists()) {
        const QString introuvable = QStringLiteral("Dossier de transfert introuvable : ") + dossier + u'\n';
        if (disquette) {
            if (MessageDlgVek(introuvable + QStringLiteral("Insérez la disquette."), mkWarning, mbCancel | mbRetry)
                != mrRetry)
                return false;
        } else {
            if (MessageDlgVek(introuvable + QStringLiteral("Voulez-vous le créer ?"), mkWarning, mbYes | mbNo) != mrYes)
                return false;
            QString raison;
            if (!MakeFolder(CheminDossier(dossier), &raison)) {
                MessageDlgVek(QStringLiteral("Le dossier de transfert %1 ne peut pas être créé : %2.").arg(dossier, raison),
                              mkError, mbOK);
                return false;
            }
        }
    }
    return true;
}

void ExportWizard::Parcourir(QLineEdit *edit)
{
    TFolderDialog dialog(this);
    dialog.SetTitle(QStringLiteral("Parcourir à la recherche d'un dossier"));
    // The browser gets a starting folder only when the typed one exists.
    if (QDir(CheminDossier(edit->text())).exists())
        dialog.SetDirectory(CheminDossier(edit->text()));
    if (dialog.Execute())
        edit->setText(QDir::toNativeSeparators(dialog.Directory()));
}

void ExportWizard::Repeint(QLabel *label, const QString &texte)
{
    label->setText(texte);
    label->repaint();
    // Pending paints are handled while clicks and keys stay queued, so a step in progress cannot
    // be started again from here.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ExportWizard::done(int result)
{
    // Any answer but mrYes leaves the dialog open, and the result passed in is dropped.
    if (!Termine
        && MessageDlgVek(QStringLiteral("Quitter \"%1\" avant de terminer l'opération en cours ?").arg(windowTitle()),
                         mkConfirmation, mbYes | mbNo, 0, mbNo)
               != mrYes)
        return;
    QDialog::done(result);
}

void ExportWizard::reject()
{
    // Escape and the close box arrive here through QDialog, so they meet the same question as the
    // other ways out.
    done(mrCancel);
}
