/*
 * Takes the code and name of a new establishment, checks them and has CreationEtablissement create
 * it. OK trims both fields, then runs three steps in order: the form of the code, its absence and
 * that of the name from the database, and the creation. Each step starts only if the previous one
 * succeeded and shows its own message otherwise. The steps share the two edits, so what was
 * checked is what gets inserted. A failed creation returns the stage it stopped at, which selects
 * the text shown and logged.
 */
#include "InitEtab.h"

#include "CreationEtablissement.h"
#include "DialogLayout.h"
#include "DataModuleHelpers.h"
#include "HelpTopic.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "UpperCaseEdit.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace DataModuleHelpers;

namespace {

constexpr int kHelpContext = 260;

// What a failed step shows (box) and logs, each followed by the error's text.
struct TexteEchec
{
    QString boite;
    QString journal;
};

// There is no default label, so a stage added to the enumeration still gets the general text after
// the switch, and a compiler that checks enumerations can point out the missing case.
TexteEchec TexteDeLEtape(CreationEtablissement::Etape etape)
{
    using Etape = CreationEtablissement::Etape;
    switch (etape) {
    case Etape::Etablissement:
        return {QStringLiteral("Impossible d'insérer l'établissement :\r"),
                QStringLiteral("KWEN:Impossible d'insérer l'établissement :\r")};
    case Etape::PlanComptes:
        return {QStringLiteral("TABLE PLAN_COMPTES :\r"), QStringLiteral("KWEN:TABLE PLAN_COMPTES :\r")};
    case Etape::Chapitres:
        return {QStringLiteral("TABLE CHAPITRES :\r"), QStringLiteral("KWEN:TABLE CHAPITRES :\r")};
    case Etape::CodeGestionNul:
        return {QStringLiteral("Impossible d'insérer le code de gestion NULL :\r"),
                QStringLiteral("KWEN:Impossible d'insérer le code de gestion NULL :\r")};
    case Etape::Migration:
    case Etape::Validation:
        break;
    }
    // The migration mark and the commit are told too: the user must know that
    // the establishment was not created.
    return {QStringLiteral("Impossible d'enregistrer le nouvel établissement :\r"),
            QStringLiteral("KWEN:Impossible d'enregistrer le nouvel établissement :\r")};
}

} // namespace

TfrmInitEtab::TfrmInitEtab(TdmMain &dm, QWidget *parent) : QDialog(parent), FdmMain(dm)
{
    setWindowTitle(QStringLiteral("Initialisation d'un nouvel établissement"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);
    BuildControls();
    edNumero->clear();
    edPatronyme->clear();
    // Called directly because clearing an edit that is already empty emits no textChanged, so OK
    // would otherwise keep its initial state.
    EnabledOK();
    edNumero->setFocus();
}

void TfrmInitEtab::BuildControls()
{
    edNumero = new QLineEdit(this);
    // Eight characters are exactly the seven digits and the check letter that IsModulo expects.
    edNumero->setMaxLength(8);
    SetUpperCase(edNumero);
    edPatronyme = new QLineEdit(this);
    edPatronyme->setMaxLength(30);
    edPatronyme->setMinimumWidth(260);
    SetUpperCase(edPatronyme);
    for (QLineEdit *edit : {edNumero, edPatronyme})
        connect(edit, &QLineEdit::textChanged, this, &TfrmInitEtab::EnabledOK);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Numéro d'établissement "), edNumero);
    form->addRow(QStringLiteral("Patronyme de l'établissement "), edPatronyme);

    BtOK = new TBoutonOK(this);
    btCancel = new TBoutonAnnuler(this);
    btHelp = new TBoutonAide(this);
    connect(BtOK, &QPushButton::clicked, this, &TfrmInitEtab::BtOKClick);

    auto *main = new QVBoxLayout(this);
    main->addLayout(form);
    main->addLayout(RightAlignedButtons({BtOK, btCancel, btHelp}));
    main->setSizeConstraint(QLayout::SetFixedSize);
}

void TfrmInitEtab::EnabledOK()
{
    // Blanks do not count as input, in line with the trimming in BtOKClick: a field holding only
    // spaces would reach the checks empty.
    BtOK->setEnabled(!edNumero->text().trimmed().isEmpty() && !edPatronyme->text().trimmed().isEmpty());
}

// The focus goes to the code even when the name is at fault, as both are checked together.
void TfrmInitEtab::Refuse(const QString &warning)
{
    MsgWarning(warning);
    edNumero->setFocus();
}

bool TfrmInitEtab::IsModulo(const QString &Numero)
{
    if (IsValidNumEtab(Numero))
        return true;
    Refuse(QStringLiteral("Numéro d'établissement incorrect."));
    return false;
}

// The code is looked up before the name, so if both are taken the user hears about the code first.
// A lookup that throws counts as a refusal too: without an answer, the code and name cannot be
// taken as free.
bool TfrmInitEtab::IsNouvelEtab(const QString &Numero, const QString &Patronyme)
{
    CreationEtablissement creation(FdmMain);
    try {
        if (creation.CodeExiste(Numero)) {
            Refuse(QStringLiteral("L'établissement %1 existe déjà.").arg(Numero));
            return false;
        }
        const QString homonyme = creation.EtablissementDuPatronyme(Patronyme);
        if (!homonyme.isEmpty()) {
            Refuse(QStringLiteral("L'établissement %1 possède un patronyme identique.").arg(homonyme));
            return false;
        }
        return true;
    } catch (const VekError &e) {
        const QString message = FilterMessage(e.message());
        LogError(QStringLiteral("KWEN:Vérification de l'établissement impossible :\r") + message);
        Refuse(QStringLiteral("Vérification de l'établissement impossible :\r") + message);
        return false;
    }
}

bool TfrmInitEtab::insertEtab()
{
    const QString numero = edNumero->text();
    WaitCursor wait;
    // Cree reports a failure through its return value, which is empty on success and otherwise
    // holds the stage and the error text.
    const auto echec = CreationEtablissement(FdmMain).Cree(numero, edPatronyme->text());
    // The normal cursor is restored before the result is handled, so the failure box does not
    // appear under the wait cursor.
    wait.restore();
    if (!echec) {
        LogInfo(QStringLiteral("Initialisation réussie de l'établissement %1").arg(numero),
                QStringLiteral("Nouvel établissement"));
        return true;
    }
    const TexteEchec texte = TexteDeLEtape(echec->etape);
    const QString message = FilterMessage(echec->message);
    LogError(texte.journal + message);
    MsgWarning(texte.boite + message);
    return false;
}

void TfrmInitEtab::BtOKClick()
{
    // The trimmed texts are written back to the edits because insertEtab reads them again from
    // there.
    edNumero->setText(edNumero->text().trimmed());
    edPatronyme->setText(edPatronyme->text().trimmed());
    const bool cree = IsModulo(edNumero->text()) && IsNouvelEtab(edNumero->text(), edPatronyme->text())
                      && insertEtab();
    // The working establishment stays as it is, its procurement flag included.
    if (!cree)
        SetFormModalResult(BtOK, mrNone);
}

int ShowInitEtab(TdmMain &dm, QWidget *parent)
{
    // The dialog lives on the stack: exec() returns only once it is closed, and it is destroyed on
    // return.
    TfrmInitEtab dialog(dm, parent);
    return dialog.exec();
}
