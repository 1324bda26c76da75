/*
 * Builds and drives a small dialog with a code, a label and the standard buttons, for derived
 * dialogs to complete. The constructor creates the edits and buttons but places the edits alone. A
 * derived class may then add a first field and groups, and must call Build, which places the rest
 * and freezes the size. ApplyMode follows, and OK is to be connected to Ecrit by the derived
 * class.
 */
#include "CodeLabelDialog.h"

#include "EditState.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UpperCaseEdit.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

constexpr int kLabelLength = 30;

} // namespace

CodeLabelDialog::CodeLabelDialog(const QString &caption, int helpContext, const QString &codeCaption, int codeLength,
                                 QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setProperty(kHelpContextProperty, helpContext);
    SetFormFont(this, PoliceEcran);
    edCode = new QLineEdit(this);
    edCode->setMaxLength(codeLength);
    SetUpperCase(edCode);
    edLib = new QLineEdit(this);
    edLib->setMaxLength(kLabelLength);
    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);
    auto *lbCode = new QLabel(codeCaption, this);
    lbCode->setBuddy(edCode);
    auto *lbLib = new QLabel(QStringLiteral("&Libellé "), this);
    lbLib->setBuddy(edLib);
    FEdits = new QFormLayout;
    FEdits->addRow(lbCode, edCode);
    FEdits->addRow(lbLib, edLib);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(FEdits);
}

// Call before Build, which fixes the dialog's size from the rows present at that time. A second
// call would put its field above the first one.
void CodeLabelDialog::InsertFirstField(const QString &caption, QWidget *field)
{
    field->setParent(this);
    auto *label = new QLabel(caption, this);
    label->setBuddy(field);
    FEdits->insertRow(0, label, field);
    setTabOrder(field, edCode);
}

QGroupBox *CodeLabelDialog::MarksGroup(const QList<QCheckBox *> &marks)
{
    auto *group = new QGroupBox(QStringLiteral("Autres..."), this);
    auto *layout = new QVBoxLayout(group);
    for (QCheckBox *mark : marks) {
        mark->setParent(group);
        mark->setEnabled(false);
        layout->addWidget(mark);
    }
    layout->addStretch();
    return group;
}

void CodeLabelDialog::Build(const QList<QWidget *> &groups)
{
    auto *row = new QHBoxLayout;
    for (QWidget *group : groups)
        row->addWidget(group);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtOK);
    buttons->addWidget(BtCancel);
    buttons->addWidget(BtHelp);
    // The cast relies on the constructor having installed a QVBoxLayout as the dialog's layout.
    auto *layout = static_cast<QVBoxLayout *>(this->layout());
    layout->addLayout(row);
    layout->addLayout(buttons);
    setFixedSize(sizeHint());
}

// Any mode other than 0 or 1 is treated as view. Nothing here shows OK again or restores the text
// of Cancel, so a dialog put in view mode stays in it.
void CodeLabelDialog::ApplyMode(int mode, const QString &caption)
{
    Mode = mode;
    setWindowTitle(caption);
    switch (mode) {
    case 0:
        SetEditState(edCode, TEditState::Editable);
        SetEditState(edLib, TEditState::Editable);
        edCode->setFocus();
        break;
    case 1:
        SetEditState(edCode, TEditState::FixedKey);
        SetEditState(edLib, TEditState::Editable);
        edLib->setFocus();
        break;
    default:
        SetEditState(edCode, TEditState::Shown);
        SetEditState(edLib, TEditState::Shown);
        BtOK->hide();
        BtCancel->setText(QStringLiteral("Fermer"));
        BtCancel->setFocus();
        break;
    }
}

bool CodeLabelDialog::Ecrit()
{
    // The code can be corrected in create mode alone, as it is a fixed key in modify mode; there
    // the focus goes to the label.
    return WriteBeforeClosing(this, Ecriture, Mode == 0 ? edCode : edLib);
}
