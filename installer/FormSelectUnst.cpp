/*
 * Asks whether to run an application's own uninstaller or to remove the application completely.
 * ChoixDesinstallation builds the window, puts the uninstaller's description on the first button,
 * runs it and turns the checked button into the result.
 */
#include "FormSelectUnst.h"

#include "DialogLayout.h"
#include "DialogueInstallateur.h"
#include "UBoutonsVek.h"
#include "UTools.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

TFormSelectUnst::TFormSelectUnst(QWidget *parent) : QDialog(parent)
{
    PrepareDialogue(this);
    setWindowTitle(QStringLiteral("Choix du type de désinstallation"));
    LabelQuestion = new QLabel(QStringLiteral("Que souhaitez-vous faire :"), this);
    RadioButtonCustom = new QRadioButton(this);
    // Pressing OK at once therefore answers cdProgramme. Radio buttons with the same parent
    // exclude each other, so exactly one stays checked.
    RadioButtonCustom->setChecked(true);
    RadioButtonFull = new QRadioButton(QStringLiteral("Supprimer complètement l'application"), this);
    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);

    auto *choices = new QVBoxLayout;
    choices->addWidget(LabelQuestion);
    choices->addWidget(RadioButtonCustom);
    choices->addWidget(RadioButtonFull);
    auto *row = new QHBoxLayout;
    row->addWidget(ImageInformation(this), 0, Qt::AlignTop);
    row->addLayout(choices, 1);
    auto *main = new QVBoxLayout(this);
    main->addLayout(row);
    main->addLayout(RightAlignedButtons({BtOK, BtCancel}));
    setMinimumWidth(380);
}

TChoixDesinstallation ChoixDesinstallation(const QString &description)
{
    TFormSelectUnst form;
    form.RadioButtonCustom->setText(EstVide(description) ? QStringLiteral("Description de QOB_DIns.exe") : description);
    if (form.exec() != mrOk)
        return cdAnnule;
    // Since one of the two is checked, "not custom" can only mean full removal.
    return form.RadioButtonCustom->isChecked() ? cdProgramme : cdComplete;
}
