/*
 * Asks for a sub-category's label and has it written before the dialog closes. Typing updates OK
 * through MajOK; a click on OK runs Accepte, then Ecriture through WriteBeforeClosing. Both checks
 * are virtual, so a derived dialog can add fields to the form and conditions to OK without
 * touching this sequence.
 */
#include "SS_Cat_Libelle.h"

#include "DialogLayout.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "Tools.h"
#include "UBoutonsVek.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {
constexpr int kLongueurLibelle = 30;
} // namespace

TfrmSS_Cat_Libelle::TfrmSS_Cat_Libelle(int Mode, const QString &Libelle, QWidget *parent)
    : TfrmSS_Cat_Libelle(Mode == 0 ? QStringLiteral("Création d'une sous-catégorie")
                                   : QStringLiteral("Modification d'une sous-catégorie"),
                         2261, Libelle, parent)
{
    MajOK();
}

// For derived dialogs. It does not call MajOK, because a virtual call made here would reach only
// this class's version; each final constructor calls it once its own fields exist.
TfrmSS_Cat_Libelle::TfrmSS_Cat_Libelle(const QString &caption, int helpContext, const QString &Libelle,
                                       QWidget *parent)
    : QDialog(parent)
{
    setWindowTitle(caption);
    setProperty(kHelpContextProperty, helpContext);
    SetFormFont(this, PoliceEcran);
    edLib = new QLineEdit(this);
    edLib->setObjectName(QStringLiteral("edLib"));
    edLib->setMaxLength(kLongueurLibelle);
    edLib->setText(Libelle);
    btOK = new TBoutonOK(this);
    btCancel = new TBoutonAnnuler(this);
    btHelp = new TBoutonAide(this);
    auto *lbLib = new QLabel(QStringLiteral("&Libellé "), this);
    lbLib->setBuddy(edLib);
    FChamps = new QFormLayout;
    FChamps->addRow(lbLib, edLib);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(FChamps);
    layout->addLayout(RightAlignedButtons({btOK, btCancel, btHelp}));
    // Called through the signal, MajOK is the derived version when there is one.
    connect(edLib, &QLineEdit::textChanged, this, [this] { MajOK(); });
    // A refused sub-category is about its label, unique among the kinds.
    connect(btOK, &QPushButton::clicked, this, [this] {
        if (Accepte())
            WriteBeforeClosing(this, Ecriture, edLib);
    });
    edLib->setFocus();
}

QString TfrmSS_Cat_Libelle::Libelle() const
{
    // MajOK and the write both use this trimmed text, so a label of blanks counts as empty and is
    // never offered for writing.
    return edLib->text().trimmed();
}

void TfrmSS_Cat_Libelle::MajOK()
{
    btOK->setEnabled(!Libelle().isEmpty());
}

int ShowSS_Cat_Libelle(int Mode, QString &Libelle, QWidget *parent, const TEcritureSousCategorie &Ecrit)
{
    TfrmSS_Cat_Libelle dialog(Mode, Libelle, parent);
    // The lambda reads the dialog's fields at each click, so a second try after a refusal writes
    // the corrected label.
    if (Ecrit)
        dialog.Ecriture = [&] { return Ecrit(dialog.Libelle(), QString()); };
    const int resultat = dialog.exec();
    if (resultat == mrOk)
        Libelle = dialog.Libelle();
    return resultat;
}
