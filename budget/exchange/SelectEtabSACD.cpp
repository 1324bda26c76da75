/*
 * Lets the user pick one of the establishments attached to the current one. ShowSelectEtabSACD
 * runs the dialog modally and hands the number back through its reference parameter. The list is
 * read from the database at the first showing, not in the constructor, and MajOK keeps the OK
 * button in step with the selection.
 */
#include "SelectEtabSACD.h"

#include "DBTools.h"
#include "DialogLayout.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "ImageComboBox.h"
#include "ImageList.h"
#include "MessageVek.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"

#include <QApplication>
#include <QGroupBox>
#include <QVBoxLayout>

TfrmSelectEtabSACD::TfrmSelectEtabSACD(TdmMain &dm, QWidget *parent) : QDialog(parent), FdmMain(dm)
{
    setWindowTitle(QStringLiteral("Sélection d'un établissement SACD"));
    setProperty(kHelpContextProperty, 160);
    SetFormFont(this, PoliceEcran);
    auto *groupe = new QGroupBox(QStringLiteral("Etablissements SACD disponibles "), this);
    cbEtabSACD = new TImageComboBox(groupe);
    cbEtabSACD->setObjectName(QStringLiteral("cbEtabSACD"));
    auto *images = new ImageList(QSize(16, 16), this);
    images->Add(EtablissementPicture());
    cbEtabSACD->SetImageList(images);
    cbEtabSACD->SetImageIndexEqual(0);
    auto *dansGroupe = new QVBoxLayout(groupe);
    dansGroupe->addWidget(cbEtabSACD);

    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(groupe);
    layout->addLayout(RightAlignedButtons({BtOK, BtCancel, BtHelp}));
    connect(cbEtabSACD, &QComboBox::currentIndexChanged, this, &TfrmSelectEtabSACD::MajOK);
    // The signal fires only on a change, so the initial state, no selection and OK disabled, is
    // set by hand.
    MajOK();
}

QString TfrmSelectEtabSACD::EtabSACD() const
{
    return cbEtabSACD->currentIndex() < 0 ? QString() : cbEtabSACD->currentText();
}

void TfrmSelectEtabSACD::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A dialog hidden and shown again receives this event again; a second filling would list the
    // establishments twice.
    if (FMontre)
        return;
    FMontre = true;
    QStringList etabs;
    try {
        FdmMain.tqEtabSACD->close();
        FdmMain.tqEtabSACD->setParam(QStringLiteral("SEtab"), EtabCourant);
        QueryToStrings(*FdmMain.tqEtabSACD, {QStringLiteral("ETAB_ID")}, true, etabs);
    } catch (const VekError &e) {
        DataModuleHelpers::LogError(QStringLiteral("KWEN : Lecture des établissements SACD impossible"), e.message());
        MsgError(DataModuleHelpers::ErreursLog);
    }
    // Also reached after a failed read: the dialog stays open with whatever was read, possibly
    // nothing.
    FdmMain.tqEtabSACD->close();
    for (const QString &etab : std::as_const(etabs))
        cbEtabSACD->addItem(DataModuleHelpers::TrimRight(etab));
    // Selects the last entry: index 2 of three. An empty list gives -1, no selection, and OK stays
    // disabled.
    cbEtabSACD->setCurrentIndex(int(cbEtabSACD->count()) - 1);
    MajOK();
}

void TfrmSelectEtabSACD::MajOK()
{
    BtOK->setEnabled(cbEtabSACD->currentIndex() >= 0);
}

bool ShowSelectEtabSACD(TdmMain &dm, QString &EtabSACD)
{
    TfrmSelectEtabSACD dialog(dm, QApplication::activeWindow());
    const bool ok = dialog.exec() == mrOk && !dialog.EtabSACD().isEmpty();
    // The caller's variable is overwritten in both cases, so a number it held before does not
    // survive a cancel.
    EtabSACD = ok ? dialog.EtabSACD() : QString();
    return ok;
}
