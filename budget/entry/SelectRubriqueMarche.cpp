/*
 * Connects the shared list window to the headings module by handing it callbacks for the category
 * filter and the sort order. Filter and order are set to their defaults before the list first
 * opens. Add, Modify and Delete finish in RefreshAt, which reads the list again and looks for a
 * code: the one from the dialog, or a neighbour's after a deletion.
 */
#include "SelectRubriqueMarche.h"

#include "CategoriesMarche.h"
#include "CommandRegistry.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "MessageVek.h"
#include "RubriqueMarche.h"
#include "ServiceUnavailable.h"
#include "SqlDataSet.h"
#include "udmSelectRubriqueMarche.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>

namespace {

constexpr int kHelpContext = 55;
const QString kCode = QStringLiteral("CODE");

} // namespace

TfrmselectRubriqueMarche::TfrmselectRubriqueMarche(TdmMain &dm, TdmSelectRubriqueMarche &data, QWidget *parent)
    : StructureListWindow(dm, data, parent), FData(data)
{
    setObjectName(QStringLiteral("frmselectRubriqueMarche"));
    setWindowTitle(QStringLiteral("Rubriques de Marchés - [") + EtabCourant + u']');
    setProperty(kHelpContextProperty, kHelpContext);
    // The second selection offers the categories, keyed by their index as text: the third has key
    // "2", which reaches the filter as 2. Selection 0 passes -1, which no index can equal, to list
    // every category.
    SetupSearchSelection(
        QStringLiteral("&Rubriques de Marchés"), {QStringLiteral("Toutes les rubriques"), QStringLiteral("Une catégorie")},
        [](int) {
            QList<std::pair<QString, QString>> values;
            for (int i = 0; i < MotsCategories().size(); ++i)
                values.append({QString::number(i), MotsCategories().at(i)});
            return values;
        },
        [this](int selection, const QString &key) { FData.FiltreCategorie(selection == 0 ? -1 : key.toInt()); });
    SetupSort({QStringLiteral("Catégorie"), QStringLiteral("Code")}, [this](int tri) {
        // Trier is also called below before the list has been opened, so this callback opens the
        // list itself.
        FData.Trier(tri);
        List().open();
    });
    SetupGrid({{QStringLiteral("CATEGORIE"), QStringLiteral("CATEGORIE"), &MotCategorie},
               {kCode, QStringLiteral("CODE"), {}},
               {QStringLiteral("LIBELLE"), QStringLiteral("LIBELLE"), {}, true}});
    SetupSearch(kCode, TdmSelectRubriqueMarche::kLargeurCode);
    Edatteindre2->setMaxLength(TdmSelectRubriqueMarche::kLargeurCode);
    // The module is not created by the window and may keep the filter and order of an earlier one,
    // so both are set before the first read.
    FData.FiltreCategorie(-1);
    FData.Trier(0);
    OpenList();
}

void TfrmselectRubriqueMarche::closeEvent(QCloseEvent *event)
{
    StructureListWindow::closeEvent(event);
    // The base class may refuse to close; the lock must then stay held, since the window remains
    // open.
    if (event->isAccepted())
        FLock.Release();
}

void TfrmselectRubriqueMarche::RefreshAt(const QString &code)
{
    RefreshData();
    List().locatePrefix(kCode, code);
}

void TfrmselectRubriqueMarche::Add()
{
    QString code, libelle;
    QChar categorie(u' ');
    if (ShowRubriqueMarche(0, code, libelle, categorie) == mrOk)
        RefreshAt(code);
}

void TfrmselectRubriqueMarche::Modify()
{
    if (!HasRow())
        return;
    TRubriqueMarche rubrique = FData.Courante();
    if (ShowRubriqueMarche(1, rubrique.Code, rubrique.Libelle, rubrique.Categorie) == mrOk)
        RefreshAt(rubrique.Code);
}

void TfrmselectRubriqueMarche::View()
{
    if (!HasRow())
        return;
    TRubriqueMarche rubrique = FData.Courante();
    ShowRubriqueMarche(2, rubrique.Code, rubrique.Libelle, rubrique.Categorie);
}

void TfrmselectRubriqueMarche::Delete()
{
    if (!HasRow())
        return;
    if (MessageDlgVek(QStringLiteral("Confirmer la suppression de cette rubrique de marché?"), mkConfirmation,
                      mbYes | mbNo, 0, mbNo)
        != mrYes)
        return;
    // Both codes are read while the current row is still the one to delete. Afterwards its own
    // code could no longer be found, so the list is placed by the other.
    const QString code = FData.Courante().Code;
    const QString suivant = FData.CodeSuivant();
    FData.Supprimer(code);
    RefreshAt(suivant);
}

void TfrmselectRubriqueMarche::Print()
{
    PrintReport(*FData.ppListeRubriquemarche);
}

void TfrmselectRubriqueMarche::Preview()
{
    Print();
}

void RegisterRubriquesMarchesWindow(TdmMain &dm)
{
    TdmMain *module = &dm;
    CommandRegistry::RegisterWindow(TFenetre::RubriquesMarches, [module]() -> QWidget * {
        // Checked when the window is opened, not at registration, so a missing module gives a
        // clear error before it is dereferenced.
        if (!dmSelectRubriqueMarche)
            throw ServiceUnavailable(QStringLiteral("La liste des rubriques de marchés"));
        return new TfrmselectRubriqueMarche(*module, *dmSelectRubriqueMarche);
    });
}
