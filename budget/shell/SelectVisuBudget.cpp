/*
 * Offers two exclusive ways of showing the budget, with or without management codes, and converts
 * the choice to and from a number. SetItemIndex can preset the choice before the dialog runs, and
 * ItemIndex reads it afterwards.
 */
#include "SelectVisuBudget.h"

#include "Globales.h"
#include "HelpTopic.h"
#include "Tools.h"
#include "UBoutonsVek.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TfrmSelectVisuBudget::TfrmSelectVisuBudget(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSelectVisuBudget"));
    setWindowTitle(QStringLiteral("Visualisation du budget"));
    setProperty(kHelpContextProperty, 161);
    SetFormFont(this, PoliceEcran);

    RgSelection = new QGroupBox(this);
    // Sharing the group box as parent is what makes the two buttons exclusive.
    rbAvecGestions = new QRadioButton(QStringLiteral("Avec codes de gestion"), RgSelection);
    rbSansGestion = new QRadioButton(QStringLiteral("Sans code de gestion "), RgSelection);
    rbAvecGestions->setChecked(true);
    auto *choices = new QVBoxLayout(RgSelection);
    choices->addWidget(rbAvecGestions);
    choices->addWidget(rbSansGestion);

    BoutonOK1 = new TBoutonOK(this);
    BoutonAnnuler1 = new TBoutonAnnuler(this);
    BoutonAide1 = new TBoutonAide(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BoutonOK1);
    buttons->addWidget(BoutonAnnuler1);
    buttons->addWidget(BoutonAide1);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(RgSelection);
    layout->addLayout(buttons);
    // Has to come after the layout is filled, because the size hint is computed from it.
    setFixedSize(sizeHint());
}

int TfrmSelectVisuBudget::ItemIndex() const
{
    if (rbAvecGestions->isChecked())
        return 0;
    return rbSansGestion->isChecked() ? 1 : -1;
}

// Any index other than 0 selects the second button, so setting 5 reads back as 1.
void TfrmSelectVisuBudget::SetItemIndex(int index)
{
    (index == 0 ? rbAvecGestions : rbSansGestion)->setChecked(true);
}
