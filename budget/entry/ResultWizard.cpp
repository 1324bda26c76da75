/*
 * Provides the frame on which a result wizard is built: pages in a stack, a button bar, a
 * checkable SACD list and one controlled way of closing. A derived class adds its pages with
 * AddPage, wires the navigation itself and says through Fermable when leaving needs no question.
 * Its save is passed as a function to EnregistrerEtFermer, which turns success or failure into a
 * modal result. Closing by a save, by reject or by a direct call ends in done, the one place where
 * the question is asked.
 */
#include "ResultWizard.h"

#include "Globales.h"
#include "MessageVek.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "WizardPicture.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// A ballot box, the wizards' picture.
QPixmap ballotPicture()
{
    return WizardPicture([](QPainter &painter) {
        painter.drawRect(25, 150, 70, 55);
        painter.drawLine(45, 150, 75, 150);
        // Set after the box and its slot, so that only the ballot is filled white. The ballot ends
        // at y = 105 + 40 = 145, just above the slot at 150.
        painter.setBrush(Qt::white);
        painter.drawRect(48, 105, 24, 40);
    });
}

} // namespace

// --- SACD page -----------------------------------------------------------------

ResultatsSACDPage::ResultatsSACDPage(QWidget *parent) : QWidget(parent)
{
    auto *intro = new QLabel(QStringLiteral("Votre établissement supporte des établissements SACD. "), this);
    cbCheckList = new QCheckBox(QStringLiteral("&Les établissements SACD sont concernés par la modification"), this);
    cbCheckList->setObjectName(QStringLiteral("cbCheckList"));
    // Checked before the signal is connected, so cbCheckListClick does not run here; the list's
    // controls are enabled by default, which agrees with a checked box.
    cbCheckList->setChecked(true);
    auto *group = new QGroupBox(QStringLiteral("Etablissements SACD"), this);
    stSACD = new QLabel(QStringLiteral("Les établissements cochés sont concernés par la modification"), group);
    stSACD->setObjectName(QStringLiteral("stSACD"));
    clbSACD = new QListWidget(group);
    clbSACD->setObjectName(QStringLiteral("clbSACD"));
    btSelectAll = new QPushButton(QStringLiteral("To&ut sélectionner"), group);
    btSelectAll->setObjectName(QStringLiteral("btSelectAll"));
    btDeSelectAll = new QPushButton(QStringLiteral("Tout &désélectionner"), group);
    btDeSelectAll->setObjectName(QStringLiteral("btDeSelectAll"));

    auto *buttons = new QVBoxLayout;
    buttons->addWidget(btSelectAll);
    buttons->addWidget(btDeSelectAll);
    buttons->addStretch();
    auto *list = new QHBoxLayout;
    list->addWidget(clbSACD, 1);
    list->addLayout(buttons);
    auto *inGroup = new QVBoxLayout(group);
    inGroup->addWidget(stSACD);
    inGroup->addLayout(list);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(intro);
    layout->addWidget(cbCheckList);
    layout->addWidget(group, 1);

    connect(cbCheckList, &QCheckBox::toggled, this, &ResultatsSACDPage::cbCheckListClick);
    connect(btSelectAll, &QPushButton::clicked, this, [this] { CocheTout(true); });
    connect(btDeSelectAll, &QPushButton::clicked, this, [this] { CocheTout(false); });
}

void ResultatsSACDPage::Remplir(const QStringList &sacds)
{
    // Emptied first, so that a second call replaces the list instead of adding to it.
    clbSACD->clear();
    for (const QString &sacd : sacds) {
        auto *item = new QListWidgetItem(sacd, clbSACD);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    }
    // Needed for display too: Qt draws an item's check box only once a check state has been set.
    CocheTout(true);
}

// Returns unchecked items as well, since a save writes a code for each SACD, concerned or not. The
// item's text is used as the ETAB_ID in the updates, so it must stay the bare number.
QList<TResultatSACD> ResultatsSACDPage::SACDs() const
{
    QList<TResultatSACD> sacds;
    for (int i = 0; i < clbSACD->count(); ++i)
        sacds.append({clbSACD->item(i)->text(), clbSACD->item(i)->checkState() == Qt::Checked});
    return sacds;
}

void ResultatsSACDPage::CocheTout(bool coche)
{
    for (int i = 0; i < clbSACD->count(); ++i)
        clbSACD->item(i)->setCheckState(coche ? Qt::Checked : Qt::Unchecked);
}

// No SACD is concerned once the box is cleared: the list goes with it.
void ResultatsSACDPage::cbCheckListClick()
{
    const bool concernes = cbCheckList->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(stSACD), static_cast<QWidget *>(clbSACD),
                             static_cast<QWidget *>(btSelectAll), static_cast<QWidget *>(btDeSelectAll)})
        control->setEnabled(concernes);
    // The check marks are cleared and not remembered: checking the box again enables the list with
    // nothing selected, and the user has to mark the SACDs anew.
    if (!concernes)
        CocheTout(false);
}

// --- The wizard ------------------------------------------------------------------

ResultWizard::ResultWizard(TdmMain &dm, const QString &caption, QWidget *parent)
    : QDialog(parent), FdmMain(dm), FData(new ResultatsData(dm, this))
{
    setWindowTitle(caption);
    SetFormFont(this, PoliceEcran);
    pnImage = new QLabel(this);
    pnImage->setObjectName(QStringLiteral("pnImage"));
    pnImage->setPixmap(ballotPicture());
    pnImage->setFrameShape(QFrame::Panel);
    pnImage->setFrameShadow(QFrame::Sunken);
    nbPages = new QStackedWidget(this);
    nbPages->setObjectName(QStringLiteral("nbPages"));

    btSaveAndClose = new QPushButton(QStringLiteral("&Enregistrer et fermer"), this);
    btSaveAndClose->setObjectName(QStringLiteral("btSaveAndClose"));
    // The derived wizard enables it when its last page is reached.
    btSaveAndClose->setEnabled(false);
    // Push buttons in a QDialog are auto-default, so Enter pressed in a field could otherwise
    // trigger the save.
    btSaveAndClose->setAutoDefault(false);
    BtPrevious = new TBoutonPrecedent(this);
    BtNext = new TBoutonSuivant(this);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);

    auto *top = new QHBoxLayout;
    top->addWidget(pnImage, 0, Qt::AlignTop);
    top->addWidget(nbPages, 1);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    auto *bar = new QHBoxLayout;
    bar->addWidget(btSaveAndClose);
    bar->addStretch();
    for (QPushButton *button : {static_cast<QPushButton *>(BtPrevious), static_cast<QPushButton *>(BtNext),
                                static_cast<QPushButton *>(BtCancel), static_cast<QPushButton *>(BtHelp)})
        bar->addWidget(button);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(line);
    layout->addLayout(bar);
}

// FData is a child of the dialog and is deleted with it. Its destructor still calls the main
// module, which must therefore outlive the wizard.
ResultWizard::~ResultWizard() = default;

// Pages are numbered from 0 in the order of the calls. An empty title adds no heading, leaving the
// whole page to the caller's widget.
QWidget *ResultWizard::AddPage(const QString &title)
{
    auto *page = new QWidget(nbPages);
    auto *layout = new QVBoxLayout(page);
    if (!title.isEmpty()) {
        auto *heading = new QLabel(title, page);
        QFont bold = heading->font();
        bold.setBold(true);
        heading->setFont(bold);
        layout->addWidget(heading);
    }
    nbPages->addWidget(page);
    return page;
}

void ResultWizard::done(int result)
{
    // Fermable is tested first, so a wizard that declares itself closable gets no question.
    // Otherwise anything but Yes returns before QDialog::done, and the dialog stays open with its
    // entries intact; No is the default button.
    if (!Fermable()
        && MessageDlgVek(QStringLiteral("Quitter \"%1\" sans achever l'opération en cours ?").arg(windowTitle()),
                         mkConfirmation, mbYes | mbNo, 0, mbNo)
               != mrYes)
        return;
    QDialog::done(result);
}

void ResultWizard::reject()
{
    // QDialog's own reject would close with QDialog::Rejected; passing by done with mrCancel keeps
    // the code that callers compare.
    done(mrCancel);
}

void ResultWizard::EnregistrerEtFermer(const std::function<bool()> &enregistrer)
{
    if (enregistrer()) {
        done(mrOk);
        return;
    }
    // No leaves the wizard open, so the user can correct and save again. Yes closes with mrCancel,
    // because nothing was saved.
    if (MessageDlgVek(QStringLiteral("Une erreur est survenue lors de l'enregistrement. Voulez-vous toujours fermer "
                                     "cet assistant ?"),
                      mkWarning, mbYes | mbNo, 0, mbNo)
        == mrYes)
        done(mrCancel);
}

int ShowResultWizard(ResultWizard &wizard)
{
    // Reduces whatever code closed the dialog to the two answers callers handle.
    return wizard.exec() == mrOk ? mrOk : mrCancel;
}
