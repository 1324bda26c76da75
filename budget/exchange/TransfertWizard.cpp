/*
 * Runs the four-page assistant that subclasses complete with their own groups of kinds, their
 * establishment number and the operation itself. Mode picks the first page, either the transfer
 * kinds or the reception kinds, and both ways then meet on the folder page and the last page. Each
 * page change, folder edit or new choice ends in UpdateButtons, which decides from the current
 * page, the chosen kind, the folder and FEchec whether the user may go on. The subclass builds its
 * groups with NouveauGroupe and then calls Demarre. Terminer calls the subclass's Execute, and
 * closing goes through done, which asks for confirmation while Termine is false.
 */
#include "TransfertWizard.h"

#include "ButtonGlyphs.h"
#include "DialogLayout.h"
#include "EchangeSACD.h"
#include "FoldrDlg.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "MessageVek.h"
#include "RadioGroup.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "WizardPicture.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// Two buildings and the folder that goes between them.
QPixmap ExchangePicture()
{
    return WizardPicture([](QPainter &painter) {
        painter.drawRect(15, 170, 35, 45);
        painter.drawRect(70, 150, 35, 65);
        painter.setBrush(Qt::white);
        painter.drawRect(45, 105, 30, 22);
        painter.drawLine(32, 160, 55, 130);
        painter.drawLine(88, 140, 65, 130);
    });
}

// The label belongs to the parent given and wraps, so a long introduction doesn't widen the page.
QLabel *Titre(const QString &texte, QWidget *parent)
{
    auto *label = new QLabel(texte, parent);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    label->setWordWrap(true);
    return label;
}

} // namespace

// --- Groups of kinds --------------------------------------------------------------

int GroupeTypes::Tag() const
{
    // ItemIndex is a position in the group, and Types holds the kind at that same position. Groupe
    // is used unchecked, so NouveauGroupe must have run for this group.
    const int index = Groupe->ItemIndex();
    return index < 0 ? -1 : Types.at(index);
}

bool GroupeTypes::EstActif(int Type) const
{
    // A kind the group doesn't offer gives -1 here and counts as inactive.
    const int index = int(Types.indexOf(Type));
    return index >= 0 && Groupe->Item(index)->isEnabled();
}

void GroupeTypes::Active(const QList<int> &Actifs)
{
    for (int i = 0; i < Types.size(); ++i)
        Groupe->Item(i)->setEnabled(Actifs.contains(Types.at(i)));
    // The first kind of Actifs is checked, not the first button, so the caller's order decides the
    // default. A first kind that is absent from Types gives -1, hence no choice.
    Groupe->SetItemIndex(Actifs.isEmpty() ? -1 : int(Types.indexOf(Actifs.first())));
}

// --- The wizard -----------------------------------------------------------------

TransfertWizard::TransfertWizard(const Textes &textes, QWidget *parent)
    : QDialog(parent), FAide(textes.aide), FChoixDossier(textes.choixDossier)
{
    SetFormFont(this, PoliceEcran);
    pnImage = new QLabel(this);
    pnImage->setObjectName(QStringLiteral("pnImage"));
    pnImage->setPixmap(ExchangePicture());
    pnImage->setFrameShape(QFrame::Panel);
    pnImage->setFrameShadow(QFrame::Sunken);
    nbPages = WizardPages(this, kPageFin + 1);

    QVBoxLayout *dossier = PageLayout(kPageDossier);
    dossier->addWidget(Titre(textes.introDossier, nbPages->widget(kPageDossier)));
    lbDossier = new QLabel(nbPages->widget(kPageDossier));
    edDossier = new QLineEdit(nbPages->widget(kPageDossier));
    edDossier->setObjectName(QStringLiteral("edDossier"));
    lbDossier->setBuddy(edDossier);
    btParcourir = new QPushButton(QStringLiteral("Parcour&ir..."), nbPages->widget(kPageDossier));
    btParcourir->setObjectName(QStringLiteral("btParcourir"));
    // Without this, Enter typed in the folder field could press this button, as QDialog gives that
    // role to its auto-default buttons.
    btParcourir->setAutoDefault(false);
    stSousDossier = new QLabel(QStringLiteral("\"<Aucun>\""), nbPages->widget(kPageDossier));
    stSousDossier->setObjectName(QStringLiteral("stSousDossier"));
    auto *ligne = new QHBoxLayout;
    ligne->addWidget(edDossier, 1);
    ligne->addWidget(btParcourir);
    dossier->addWidget(lbDossier);
    dossier->addLayout(ligne);
    dossier->addWidget(stSousDossier);
    dossier->addStretch();

    QVBoxLayout *fin = PageLayout(kPageFin);
    fin->addWidget(Titre(QStringLiteral("Cliquez sur Terminer pour lancer l'opération."), nbPages->widget(kPageFin)));
    lbOperation = new QLabel(QStringLiteral("Opération en cours..."), nbPages->widget(kPageFin));
    lbOperation->setObjectName(QStringLiteral("lbOperation"));
    lbOperation->hide();
    pbOperation = new QProgressBar(nbPages->widget(kPageFin));
    pbOperation->setObjectName(QStringLiteral("pbOperation"));
    pbOperation->hide();
    fin->addWidget(lbOperation);
    fin->addWidget(pbOperation);
    fin->addStretch();

    BtPrevious = new TBoutonPrecedent(this);
    BtNext = new TBoutonSuivant(this);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);
    WizardFrame(this, pnImage, nbPages, {BtPrevious, BtNext, BtCancel, BtHelp});

    // Signals are connected last and no page is shown here: UpdateButtons needs the subclass's
    // groups, and EtabDossier is still pure virtual during this constructor.
    connect(BtNext, &QPushButton::clicked, this, &TransfertWizard::BtNextClick);
    connect(BtPrevious, &QPushButton::clicked, this, &TransfertWizard::BtPreviousClick);
    connect(btParcourir, &QPushButton::clicked, this, &TransfertWizard::Parcourir);
    connect(edDossier, &QLineEdit::textChanged, this, &TransfertWizard::DossierChange);
}

TransfertWizard::~TransfertWizard() = default;

QVBoxLayout *TransfertWizard::PageLayout(int index) const
{
    return WizardPageLayout(nbPages, index);
}

TRadioGroup *TransfertWizard::NouveauGroupe(GroupeTypes &groupe, const QString &titre,
                                            const QList<QPair<int, QString>> &choix)
{
    // Types and the labels are filled in the same loop so that both lists keep the same positions;
    // Tag, EstActif and Active rely on it.
    QStringList libelles;
    groupe.Types.clear();
    for (const auto &[type, libelle] : choix) {
        groupe.Types << type;
        libelles << libelle;
    }
    groupe.Groupe = new TRadioGroup(titre, libelles, this);
    groupe.Groupe->SetItemIndex(-1);
    connect(groupe.Groupe, &TRadioGroup::Clicked, this, [this] { UpdateButtons(); });
    return groupe.Groupe;
}

void TransfertWizard::SetCaption(const QString &format)
{
    setWindowTitle(format.arg(Mode == 1 ? QStringLiteral("transfert") : QStringLiteral("réception")));
}

void TransfertWizard::Demarre()
{
    // Reset at each start, so that a wizard shown again asks before it is left.
    Termine = false;
    AllerPage(PremierePage());
}

bool TransfertWizard::PremierePageValide() const
{
    return GroupeDuMode().Tag() != -1;
}

bool TransfertWizard::DossierValide() const
{
    // The empty text is refused first because QDir takes an empty path for the current directory,
    // which exists.
    return !edDossier->text().trimmed().isEmpty() && QDir(edDossier->text()).exists();
}

void TransfertWizard::UpdateButtons()
{
    const int page = nbPages->currentIndex();
    BtPrevious->setEnabled(page > PremierePage());
    bool suivant = PremierePageValide();
    if (page == kPageDossier)
        suivant = suivant && DossierValide();
    // Kind and folder are tested again on the last page, and FEchec keeps "&Terminer" disabled
    // after a failure.
    if (page == kPageFin)
        suivant = suivant && DossierValide() && !FEchec;
    BtNext->setEnabled(suivant);
    if (page == kPageFin) {
        BtNext->setText(QStringLiteral("&Terminer"));
        BtNext->setIcon(QIcon());
    } else {
        BtNext->setText(QStringLiteral("Suivant"));
        BtNext->setIcon(ButtonGlyphs::next());
    }
}

void TransfertWizard::AllerPage(int page)
{
    // Leaving the last page is what clears a failure: going back and forward again allows another
    // try.
    if (page != kPageFin)
        FEchec = false;
    nbPages->setCurrentIndex(page);
    // Each page has its own help context, counted from the first: with FAide at 100, the folder
    // page would get 102.
    setProperty(kHelpContextProperty, FAide + page);
    if (page == kPageDossier) {
        lbDossier->setText(FChoixDossier.arg(Mode == 1 ? QStringLiteral("destination") : QStringLiteral("source")));
        DossierChange();
    }
    UpdateButtons();
}

void TransfertWizard::BtNextClick()
{
    const int page = nbPages->currentIndex();
    if (page == kPageFin) {
        Terminer();
        return;
    }
    // A transfer goes 0, 2, 3 and a reception 1, 2, 3, so only the transfer has a page to jump
    // over. BtPreviousClick makes the same jump backwards.
    AllerPage(Mode == 1 && page == kPageTransfert ? kPageDossier : page + 1);
}

void TransfertWizard::BtPreviousClick()
{
    const int page = nbPages->currentIndex();
    if (page <= PremierePage())
        return;
    AllerPage(Mode == 1 && page == kPageDossier ? kPageTransfert : page - 1);
}

void TransfertWizard::Terminer()
{
    // Set before Execute, so done closes without a question after a success, and also if the user
    // cancels after a failure.
    Termine = true;
    // Disabled for the whole run, so that the operation can't be started a second time while
    // MontreEtape processes events.
    BtNext->setEnabled(false);
    lbOperation->show();
    pbOperation->show();
    const bool ok = Execute();
    // MontreEtape may have changed the text; the next try starts again from the general one.
    lbOperation->setText(QStringLiteral("Opération en cours..."));
    lbOperation->hide();
    pbOperation->hide();
    if (ok) {
        done(mrOk);
        return;
    }
    FEchec = true;
    UpdateButtons();
}

void TransfertWizard::MontreEtape(const QString &texte)
{
    lbOperation->setText(texte);
    lbOperation->repaint();
    // Paint events get through, but clicks and keys are held back while Execute is still running.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TransfertWizard::Parcourir()
{
    TFolderDialog dialog(this);
    if (DossierValide())
        dialog.SetDirectory(edDossier->text());
    // A new text reaches DossierChange through textChanged; a cancelled dialog leaves the field as
    // it was.
    if (dialog.Execute())
        edDossier->setText(QDir::toNativeSeparators(dialog.Directory()));
}

void TransfertWizard::DossierChange()
{
    // The subfolder is shown only once both the folder and the establishment are known.
    if (DossierValide() && !EtabDossier().isEmpty())
        stSousDossier->setText(SousDossierTransfert(edDossier->text(), EtabDossier()));
    else
        stSousDossier->setText(QStringLiteral("\"<Aucun>\""));
    UpdateButtons();
}

void TransfertWizard::done(int result)
{
    if (!Termine
        && MessageDlgVek(QStringLiteral("Quitter \"%1\" sans achever l'opération en cours ?").arg(windowTitle()),
                         mkConfirmation, mbYes | mbNo, 0, mbNo)
               != mrYes)
        return;
    QDialog::done(result);
}

void TransfertWizard::reject()
{
    // Cancel, Escape and the window's close box come through here, so they get the same question
    // as any other way out.
    done(mrCancel);
}
