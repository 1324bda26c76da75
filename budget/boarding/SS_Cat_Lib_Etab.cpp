/*
 * Adds the hosting establishment's code to the sub-category label dialog. The base class builds
 * the label, the buttons and the OK sequence; this class appends a field to its form and overrides
 * the two hooks, MajOK for enabling OK and Accepte for the last check before writing.
 * ShowSS_Cat_Lib_Etab hands both texts to the caller's write.
 */
#include "SS_Cat_Lib_Etab.h"

#include "Globales.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UpperCaseEdit.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

TfrmSS_Cat_Lib_Etab::TfrmSS_Cat_Lib_Etab(int Mode, const QString &Libelle, const QString &Etablissement,
                                         QWidget *parent)
    : TfrmSS_Cat_Libelle(Mode == 0 ? QStringLiteral("Création d'une sous-catégorie-héberg. externe")
                                   : QStringLiteral("Modification d'une sous-catégorie-héberg. externe"),
                         2262, Libelle, parent)
{
    edEtab = new QLineEdit(this);
    edEtab->setObjectName(QStringLiteral("edEtab"));
    edEtab->setMaxLength(8);
    SetUpperCase(edEtab);
    edEtab->setText(Etablissement);
    auto *lbEtab = new QLabel(QStringLiteral("&Etablissement"), this);
    lbEtab->setBuddy(edEtab);
    Champs()->addRow(lbEtab, edEtab);
    connect(edEtab, &QLineEdit::textChanged, this, [this] { MajOK(); });
    setTabOrder(edLib, edEtab);
    edLib->setFocus();
    // Both fields were filled before their signals were connected, so OK's first state has to be
    // worked out here.
    MajOK();
}

QString TfrmSS_Cat_Lib_Etab::Etablissement() const
{
    return edEtab->text().trimmed();
}

// Whichever text changes, OK needs both a label and a valid code.
void TfrmSS_Cat_Lib_Etab::MajOK()
{
    if (edEtab)
        btOK->setEnabled(!Libelle().isEmpty() && IsValidNumEtab(Etablissement()));
}

bool TfrmSS_Cat_Lib_Etab::Accepte()
{
    // Checked on OK rather than while typing, so that the user is told why a well-formed code is
    // refused.
    if (Etablissement() != EtabCourant)
        return true;
    SetFormModalResult(btOK, mrNone);
    MsgInfo(QStringLiteral("Numéro incorrect, il correspond à votre établissement de constatation."));
    edEtab->setFocus();
    return false;
}

int ShowSS_Cat_Lib_Etab(int Mode, QString &Libelle, QString &Etablissement, QWidget *parent,
                        const TEcritureSousCategorie &Ecrit)
{
    TfrmSS_Cat_Lib_Etab dialog(Mode, Libelle, Etablissement, parent);
    if (Ecrit)
        dialog.Ecriture = [&] { return Ecrit(dialog.Libelle(), dialog.Etablissement()); };
    const int resultat = dialog.exec();
    // After a cancel the caller's two strings keep their earlier values.
    if (resultat == mrOk) {
        Libelle = dialog.Libelle();
        Etablissement = dialog.Etablissement();
    }
    return resultat;
}
