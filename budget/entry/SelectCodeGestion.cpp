/*
 * Shows the management codes of the current establishment in a grid and runs their dialog for
 * creation, change and viewing. The dialog receives a callback into CodesGestionData for the two
 * writing modes, and the list is read again only after mrOk. Deletion follows its own path here:
 * it asks, deletes, then reopens the list on the code kept in CodeSuivant.
 */
#include "SelectCodeGestion.h"

#include "CodeGestion.h"
#include "CodesGestionData.h"
#include "CommandRegistry.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "MessageVek.h"
#include "SqlDataSet.h"
#include "UdmMain.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <functional>

namespace {

constexpr int kHelpContext = 50;

} // namespace

TfrmSelectCodeGestion::TfrmSelectCodeGestion(TdmMain &dm, QWidget *parent)
    : StructureListWindow(dm, new CodesGestionData(dm), parent)
{
    setObjectName(QStringLiteral("frmSelectCodeGestion"));
    // EtabCourant is read once, when the window is built.
    setWindowTitle(QStringLiteral("Codes de gestion - [") + EtabCourant + u']');
    setProperty(kHelpContextProperty, kHelpContext);
    // No selection combo here: the list is always whole.
    mmSelection->setTitle(QStringLiteral("&Codes de gestion"));
    cbSelection->hide();
    SetupGrid({{QStringLiteral("GESTION_ID"), QStringLiteral("Code"), {}},
               {QStringLiteral("LIBELLE"), QStringLiteral("Libellé"), {}}});
    SetupSearch(QStringLiteral("GESTION_ID"), kLargeurCodeGestion);
    Edatteindre->setMaxLength(kLargeurCodeGestion);
    Edatteindre2->setMaxLength(kLargeurCodeGestion);
    OpenList();
}

CodesGestionData &TfrmSelectCodeGestion::Data() const
{
    // Valid because the constructor hands a CodesGestionData to the base class.
    return static_cast<CodesGestionData &>(ListData());
}

void TfrmSelectCodeGestion::Add()
{
    if (!mmSelectionAdd->isEnabled())
        return;
    QString code, libelle;
    if (ShowCodeGestion(0, code, libelle, std::bind_front(&CodesGestionData::Ajouter, &Data())) != mrOk)
        return;
    // The key is built from the trimmed code, so blanks typed around it do not enter the search
    // for the new row.
    ReopenAtKey(&List(), CodesGestionData::ChampsCle(), CodesGestionData::ValeursCle(code.trimmed()),
                Data().Parametres());
}

void TfrmSelectCodeGestion::Modify()
{
    if (!mmSelectionModify->isEnabled() || !HasRow())
        return;
    TCodeGestionLigne ligne = Data().LigneCourante();
    if (ShowCodeGestion(1, ligne.Code, ligne.Libelle, std::bind_front(&CodesGestionData::Modifier, &Data())) != mrOk)
        return;
    // Only the content of the row was edited, so the list can be reopened on the row it stood on.
    ReopenKeepingRow(&List(), Data().Parametres());
}

void TfrmSelectCodeGestion::View()
{
    if (!HasRow())
        return;
    TCodeGestionLigne ligne = Data().LigneCourante();
    ShowCodeGestion(2, ligne.Code, ligne.Libelle);
}

// Whether the code went or stayed, the list is read again and stands on the
// row that followed it (or preceded it, when it was the last).
void TfrmSelectCodeGestion::Delete()
{
    if (!mmselectionDelete->isEnabled() || !HasRow())
        return;
    // Copied before the question is asked, so the code the user confirms is the code passed to
    // Supprimer.
    const QString code = Data().LigneCourante().Code;
    if (MessageDlgVek(QStringLiteral("Confirmer la suppression du code de gestion %1 ?").arg(code), mkConfirmation,
                      mbYes | mbNo, 0, mbNo) != mrYes)
        return;
    Data().Supprimer(code);
    // The neighbouring code is requested after the deletion and before the reopening, which needs
    // it as its key. It stays in the public member, so it can still be read once Delete has
    // returned.
    CodeSuivant = Data().CodeSuivant();
    ReopenAtKey(&List(), CodesGestionData::ChampsCle(), CodesGestionData::ValeursCle(CodeSuivant),
                Data().Parametres());
}

void TfrmSelectCodeGestion::Print()
{
    PrintReport(*Data().ppReportCodeGestions);
}

void TfrmSelectCodeGestion::Preview()
{
    // Both commands follow the same path.
    Print();
}

void RegisterCodeGestionWindow(TdmMain &dm)
{
    // A pointer is captured by value because the registered function is called after dm, the
    // parameter, has gone out of scope; the module itself must still exist then.
    TdmMain *module = &dm;
    CommandRegistry::RegisterWindow(TFenetre::CodesGestion, [module] { return new TfrmSelectCodeGestion(*module); });
}
