/*
 * Asks which budget pages to print and returns the answer as one number, Selection: 0 all
 * chapters, 1 the given chapter, 2 expenses, 3 receipts, 4 the budget balance. The radio buttons
 * keep that number current through their toggled signals, whether the user or the code checks
 * them. ShowPreviewBudget presets the choice, then sets the chapter's texts, and the show event
 * finally enables and selects the chapter if one was given. The caller's variables change only
 * when the dialog is accepted.
 */
#include "PreviewBudget.h"

#include "Globales.h"
#include "HelpTopic.h"
#include "RadioGroup.h"
#include "Tools.h"
#include "UBoutonsVek.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QShowEvent>
#include <QVBoxLayout>

// Points to the dialog only while ShowPreviewBudget is running it, and is null otherwise.
QPointer<TfrmPreviewBudget> frmPreviewBudget;

namespace {
constexpr int kHelpContext = 63;
}

TfrmPreviewBudget::TfrmPreviewBudget(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmPreviewBudget"));
    setWindowTitle(QStringLiteral("Impression / Aperçu des pièces de développement"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);

    RgPrevBud = new QGroupBox(this);
    // Radio buttons exclude each other within one parent, so the kind of print here and the
    // chapter choice in gbPrint stay independent.
    rbEquilibre = new QRadioButton(QStringLiteral("&Equilibre budgétaire"), RgPrevBud);
    rbDetails = new QRadioButton(QStringLiteral("&Détails"), RgPrevBud);
    rbDetails->setChecked(true);
    auto *kinds = new QHBoxLayout(RgPrevBud);
    kinds->addWidget(rbEquilibre);
    kinds->addWidget(rbDetails);

    gbPrint = new QGroupBox(QStringLiteral("Imprimer les chapitres"), this);
    rbAll = new QRadioButton(QStringLiteral("&Tous"), gbPrint);
    rbChapDep = new QRadioButton(QStringLiteral("Dé&penses"), gbPrint);
    rbChapRec = new QRadioButton(QStringLiteral("&Recettes"), gbPrint);
    rbSelect = new QRadioButton(QStringLiteral("&Sélection"), gbPrint);
    // The initial checks are made before the signals are connected, so no handler runs on a
    // half-built dialog.
    rbAll->setChecked(true);
    rbSelect->setEnabled(false);
    stChap = new QLabel(gbPrint);
    stChapLib = new QLabel(gbPrint);
    stChapLib->setWordWrap(true);
    stChap->hide();
    stChapLib->hide();
    auto *chapitre = new QHBoxLayout;
    chapitre->addWidget(rbSelect);
    chapitre->addWidget(stChap);
    chapitre->addWidget(stChapLib, 1);
    auto *chapters = new QVBoxLayout(gbPrint);
    chapters->addWidget(rbAll);
    chapters->addWidget(rbChapDep);
    chapters->addWidget(rbChapRec);
    chapters->addLayout(chapitre);

    rgLevel = new TRadioGroup(QStringLiteral("Niveau"),
                              {QStringLiteral("C&ompte"), QStringLiteral("Co&mpte et code de gestion")}, this);
    rgLevel->SetItemIndex(0);

    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(BtOK);
    buttons->addWidget(BtCancel);
    buttons->addWidget(BtHelp);
    buttons->addStretch();

    auto *choices = new QVBoxLayout;
    choices->addWidget(RgPrevBud);
    choices->addWidget(gbPrint);
    choices->addWidget(rgLevel);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(choices, 1);
    layout->addLayout(buttons);
    // As large as its choices ask, and no larger.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // toggled fires both for the button being left and for the one being chosen; the test keeps
    // only the latter. Unlike clicked, it also fires on setChecked, which SetSelection and
    // FormShow rely on.
    auto onChecked = [this](QRadioButton *button, auto handler) {
        connect(button, &QRadioButton::toggled, this, [this, handler](bool checked) {
            if (checked)
                (this->*handler)();
        });
    };
    onChecked(rbEquilibre, &TfrmPreviewBudget::rbEquilibreClick);
    onChecked(rbDetails, &TfrmPreviewBudget::rbDetailsClick);
    const QList<std::pair<QRadioButton *, int>> chapterChoices{{rbAll, 0}, {rbSelect, 1}, {rbChapDep, 2}, {rbChapRec, 3}};
    for (const auto &[button, value] : chapterChoices)
        connect(button, &QRadioButton::toggled, this, [this, value](bool checked) {
            if (checked)
                Selection = value;
        });
}

bool TfrmPreviewBudget::HasChapitre() const
{
    // The label's text is the only record of a given chapter, so it must be set before the dialog
    // is shown.
    return !stChap->text().isEmpty();
}

void TfrmPreviewBudget::SetSelection(int value)
{
    switch (value) {
    case 0:
    // 1 is preset as "all" because the chapter is not known yet at this point; FormShow moves to
    // it once its text is there.
    case 1:
        rbAll->setChecked(true);
        break;
    case 2:
        rbChapDep->setChecked(true);
        break;
    case 3:
        rbChapRec->setChecked(true);
        break;
    case 4:
        // This triggers rbEquilibreClick, which sets Selection to 4 and disables the chapter and
        // level choices.
        rbEquilibre->setChecked(true);
        break;
    default:
        break;
    }
}

void TfrmPreviewBudget::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Spontaneous shows come from the window system, for instance on restoring a minimized window;
    // skipping them keeps the choice the user has made since opening.
    if (!event->spontaneous())
        FormShow();
}

void TfrmPreviewBudget::FormShow()
{
    rbSelect->setEnabled(HasChapitre() && rbDetails->isChecked());
    stChap->setVisible(HasChapitre());
    stChapLib->setVisible(HasChapitre());
    // A chapter given opens the dialog on it; the balance, when preset, stays.
    if (rbSelect->isEnabled())
        rbSelect->setChecked(true);
}

void TfrmPreviewBudget::rbEquilibreClick()
{
    Selection = 4;
    EnableDetailChoices(false);
}

void TfrmPreviewBudget::rbDetailsClick()
{
    // Selection held 4 while the balance was chosen, so it is rebuilt from the chapter button that
    // stayed checked: with "Dépenses" checked, returning to the details gives 2 again.
    if (rbSelect->isChecked())
        Selection = 1;
    else if (rbChapDep->isChecked())
        Selection = 2;
    else if (rbChapRec->isChecked())
        Selection = 3;
    else
        Selection = 0;
    EnableDetailChoices(true);
}

void TfrmPreviewBudget::EnableDetailChoices(bool on)
{
    for (QWidget *control : std::initializer_list<QWidget *>{gbPrint, rbAll, rbChapDep, rbChapRec, rgLevel})
        control->setEnabled(on);
    // Kept out of the loop because this button also needs a chapter; returning to the details must
    // not enable it without one.
    rbSelect->setEnabled(on && HasChapitre());
}

bool ShowPreviewBudget(const QString &, const QString &Chapitre, const QString &Libelle, int &Niveau, int &Selection)
{
    TfrmPreviewBudget dialog(QApplication::activeWindow());
    frmPreviewBudget = &dialog;
    // Must precede exec(), whose show event runs FormShow and may replace this preset with the
    // given chapter.
    dialog.SetSelection(Selection);
    dialog.stChap->setText(Chapitre);
    dialog.stChapLib->setText(Libelle);
    const bool accepted = dialog.exec() == mrOk;
    frmPreviewBudget = nullptr;
    if (accepted) {
        Selection = dialog.Selection;
        // Niveau is only an output: the group opens on item 0, and its position is returned, 0 for
        // the account and 1 for account and management code.
        Niveau = dialog.rgLevel->ItemIndex();
    }
    return accepted;
}
