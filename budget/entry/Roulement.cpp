/*
 * Takes three account balances from the user and shows the working capital they give while they
 * are being typed. Charge fills the edits, then each change in one of them runs MajTotal, which
 * gathers the values through Saisie and displays the computed result. BtOKClick passes the same
 * Saisie result to the data module, so the amount displayed and the row written come from the same
 * reading of the edits. ShowRoulement calls Charge before exec, because the constructor loads no
 * amounts.
 */
#include "Roulement.h"

#include "DialogLayout.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "Main.h"
#include "NumberEdit.h"
#include "Tools.h"
#include "UBoutonsVek.h"

#include <QApplication>
#include <QFormLayout>
#include <QVBoxLayout>

TfrmRoulement::TfrmRoulement(TdmReserve &dm, QWidget *parent) : QDialog(parent), FdmReserve(dm)
{
    setObjectName(QStringLiteral("frmRoulement"));
    setWindowTitle(QStringLiteral("Saisie du fonds de roulement"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);

    const auto montant = [this](const char *name) {
        auto *edit = new TNumberEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->SetDecimalCount(FormatSettings::current().currencyDecimals);
        return edit;
    };
    EdCredit_Compte = montant("EdCredit_Compte");
    EdDebit_Compte = montant("EdDebit_Compte");
    EdDepot_Compte = montant("EdDepot_Compte");
    edTotal = montant("edTotal");
    edTotal->setReadOnly(true);
    edTotal->setEnabled(false);
    BtOK = new TBoutonOK(this);
    BtCancel = new TBoutonAnnuler(this);
    BtHelp = new TBoutonAide(this);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Soldes créditeurs des comptes classes 1 et 2"), EdCredit_Compte);
    form->addRow(QStringLiteral("- Soldes débiteurs des comptes des classes 1,2 et 3"), EdDebit_Compte);
    form->addRow(QStringLiteral("+ Solde débiteur du compte dépôts et cautionnements"), EdDepot_Compte);
    form->addRow(QStringLiteral("Montant du fonds de roulement "), edTotal);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(RightAlignedButtons({BtOK, BtCancel, BtHelp}));

    // edTotal stays out of this loop: MajTotal writes it, so connecting it would make the slot
    // trigger itself.
    for (TNumberEdit *edit : {EdCredit_Compte, EdDebit_Compte, EdDepot_Compte})
        connect(edit, &QLineEdit::textChanged, this, &TfrmRoulement::MajTotal);
    connect(BtOK, &QPushButton::clicked, this, [this] { RunGuarded([this] { BtOKClick(); }); });
}

void TfrmRoulement::Charge()
{
    const TRoulement roulement = FdmReserve.IsRoulementSaisi() ? FdmReserve.Roulement() : TRoulement();
    EdCredit_Compte->SetValue(roulement.Credit);
    EdDebit_Compte->SetValue(roulement.Debit);
    EdDepot_Compte->SetValue(roulement.Depot);
    // textChanged is emitted only when a text really changes, so loading values equal to what the
    // edits already show would leave the total unset without this call.
    MajTotal();
}

// Read as typed: a lone "-" or "." is 0, never a conversion error.
TRoulement TfrmRoulement::Saisie() const
{
    return {EdCredit_Compte->Value(), EdDebit_Compte->Value(), EdDepot_Compte->Value()};
}

void TfrmRoulement::MajTotal()
{
    // With 1000 in credit, 400 in debit and 50 in deposit, the total shows 650.
    edTotal->SetValue(Saisie().FondsDeRoulement());
}

// The row is the three balances: a refusal sends the user back to the first.
void TfrmRoulement::BtOKClick()
{
    WriteBeforeClosing(this, [this] { return FdmReserve.EnregistrerRoulement(Saisie()); }, EdCredit_Compte);
}

int ShowRoulement(TdmReserve &dm)
{
    TfrmRoulement dialog(dm, QApplication::activeWindow());
    dialog.Charge();
    // Closing the window by other means than OK also comes back as mrCancel.
    return dialog.exec() == mrOk ? mrOk : mrCancel;
}
