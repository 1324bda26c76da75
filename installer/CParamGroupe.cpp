/*
 * Lets the user pick the drive of one application group: a new choice ends in ComboBoxUniteChange,
 * which rewrites the UNC path and emits UniteChangee.
 */
#include "CParamGroupe.h"

#include "UTools.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>

TFrameParamGroupe::TFrameParamGroupe(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QFormLayout(this);
    LabelNomGroupe = new QLabel(this);
    QFont bold = LabelNomGroupe->font();
    bold.setBold(true);
    LabelNomGroupe->setFont(bold);
    ComboBoxUnite = new QComboBox(this);
    ComboBoxUnite->setEditable(false);
    LabelUNC = new QLabel(this);
    layout->addRow(QStringLiteral("Groupe d'applications :"), LabelNomGroupe);
    layout->addRow(QStringLiteral("Unité d'installation :"), ComboBoxUnite);
    layout->addRow(QStringLiteral("Chemin UNC :"), LabelUNC);
    connect(ComboBoxUnite, &QComboBox::currentIndexChanged, this, &TFrameParamGroupe::ComboBoxUniteChange);
}

void TFrameParamGroupe::SetUnites(const QStringList &drives)
{
    // Refilling moves the current index; blocked, it emits no UniteChangee, so the path is cleared
    // by hand below.
    const QSignalBlocker blocker(ComboBoxUnite);
    ComboBoxUnite->clear();
    ComboBoxUnite->addItems(drives);
    ComboBoxUnite->setCurrentIndex(-1);
    LabelUNC->clear();
}

bool TFrameParamGroupe::SelectionneUnite(const QString &drive)
{
    // Matching ignores case: "x:" finds "X:".
    const int index = drive.isEmpty() ? -1 : ComboBoxUnite->findText(drive, Qt::MatchFixedString);
    ComboBoxUnite->setCurrentIndex(index);
    // The combo box signals only an index that moves; this call refreshes the path and emits
    // UniteChangee even when it stays, as for an unlisted drive with nothing selected.
    ComboBoxUniteChange();
    return index >= 0;
}

QString TFrameParamGroupe::Unite() const
{
    return ComboBoxUnite->currentIndex() >= 0 ? ComboBoxUnite->currentText() : QString();
}

void TFrameParamGroupe::ComboBoxUniteChange()
{
    LabelUNC->setText(Unite().isEmpty() ? QString() : NomUNC(Unite()));
    emit UniteChangee();
}
