/*
 * Asks for an establishment number in a modal dialog and has the caller's function write it while
 * the dialog is still up. ShowSACD seeds the edit and the callback, runs the dialog and copies the
 * number back only when it ends with mrOk; on any other ending Numero keeps its old value.
 * BtOKClick does the checking and resets the modal result to mrNone on a refusal.
 */
#include "SACD.h"

#include "DialogLayout.h"
#include "Globales.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UpperCaseEdit.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmSACD::TfrmSACD(const QString &etabSupport, QWidget *parent) : QDialog(parent), FEtabSupport(etabSupport)
{
    setWindowTitle(QStringLiteral("Gestion des établissements SACD"));
    SetFormFont(this, PoliceEcran);
    gbNumero = new QGroupBox(QStringLiteral("Numéro de l'établissement SACD"), this);
    edSACD = new QLineEdit(gbNumero);
    edSACD->setMaxLength(8);
    SetUpperCase(edSACD);
    auto *numero = new QVBoxLayout(gbNumero);
    numero->addWidget(edSACD);

    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    // Fires on setText as well as on typing, so the number ShowSACD puts in after construction
    // also sets the button.
    connect(edSACD, &QLineEdit::textChanged, this, [this](const QString &text) { BtOK->setEnabled(!text.isEmpty()); });
    connect(BtOK, &QPushButton::clicked, this, &TfrmSACD::BtOKClick);

    auto *main = new QVBoxLayout(this);
    main->addWidget(gbNumero);
    main->addLayout(RightAlignedButtons({BtOK, BtCancel}));
    main->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmSACD::BtOKClick()
{
    const QString numero = edSACD->text();
    QString refus;
    // Validity is tested first, so a malformed number gets one message and is not compared with
    // the supporting establishment.
    if (!IsValidNumEtab(numero))
        refus = QStringLiteral("Le numéro %1 est incorrect.").arg(numero);
    else if (numero == FEtabSupport)
        refus = QStringLiteral("Le numéro %1 est le même que l'établissement support (%2).").arg(numero, FEtabSupport);
    if (refus.isEmpty()) {
        // The lambda holds numero by reference, so the write has to run before this method
        // returns.
        if (Ecriture)
            WriteBeforeClosing(this, [this, &numero] { return Ecriture(numero); }, edSACD);
        return;
    }
    // The number stays as typed, ready to be corrected.
    SetFormModalResult(BtOK, mrNone);
    MsgWarning(refus);
    edSACD->setFocus();
}

bool ShowSACD(QString &Numero, const QString &EtabSupport, QWidget *parent,
              const std::function<bool(const QString &)> &Ecrit)
{
    TfrmSACD dialog(EtabSupport, parent);
    dialog.edSACD->setText(Numero);
    dialog.Ecriture = Ecrit;
    if (dialog.exec() != mrOk)
        return false;
    Numero = dialog.edSACD->text();
    return true;
}
