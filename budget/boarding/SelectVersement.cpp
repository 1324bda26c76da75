/*
 * Lists the flat-rate payments of the working establishment and lets the user add, change, view,
 * delete and print them. The window shares the data module's tqSelectVersement: its signals lead
 * to DataChange, which sets the commands according to whether there is a current row. Commands
 * read that row through Courant, and additions and changes are written by a callback given to
 * ShowVersement. After a change the list is reopened, on the row concerned or on the first one
 * after a deletion.
 */
#include "SelectVersement.h"

#include "CommandRegistry.h"
#include "DataSetModel.h"
#include "ExpandButton.h"
#include "FormatSettings.h"
#include "DataModuleHelpers.h"
#include "Globales.h"
#include "HelpTopic.h"
#include "Main.h"
#include "MavoDBGrid.h"
#include "MessageVek.h"
#include "SpeedButton.h"
#include "SqlDataSet.h"
#include "UdmMain.h"
#include "Versement.h"

#include <QAction>
#include <QCloseEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>

namespace {

constexpr int kLargeurPatronyme = 30;
const QString kEtablissement = QStringLiteral("ETABLISSEMENT");
const QString kPatronyme = QStringLiteral("PATRONYME");
const QString kDateConvention = QStringLiteral("DATE_CONVENTION");

struct Colonne
{
    const char *champ;
    const char *titre;
};
// The order here is the order on screen. ADRESSE2 is not listed, though Courant reads it for the
// dialog.
const Colonne kColonnes[] = {{"ETABLISSEMENT", "Numéro "}, {"PATRONYME", "Nom"},   {"ADRESSE1", "Adresse"},
                             {"CODE_POSTAL", "Code Postal"}, {"VILLE", "Ville"}, {"DATE_CONVENTION", "Date de Convention"}};

} // namespace

TfrmSelectVersement::TfrmSelectVersement(TdmMain &dm, TdmVersement &versement, QWidget *parent)
    : TfrmSelect(parent), FdmMain(dm), FVersement(versement)
{
    setObjectName(QStringLiteral("frmSelectVersement"));
    setWindowTitle(QStringLiteral("Versement Forfaitaire - [") + EtabCourant + u']');
    setProperty(kHelpContextProperty, kHelpContext);
    pnSelection->hide();
    mmSelection->setTitle(QStringLiteral("&Versement Forfaitaire"));
    Edatteindre->setMaxLength(kLargeurPatronyme);
    SetFormMode(fmReadWrite);
    for (QAction *item : {mmSelectionAdd, mmSelectionModify, mmselectionDelete})
        item->setEnabled(true);
    pmAdd->setEnabled(true);

    SqlDataSet &list = *FVersement.tqSelectVersement;
    SetDataSet(&list);
    SetupGrid();
    for (auto signal : {&SqlDataSet::opened, &SqlDataSet::closed, &SqlDataSet::rowsReset})
        connect(&list, signal, this, &TfrmSelectVersement::DataChange);
    connect(&list, &SqlDataSet::currentRowChanged, this, &TfrmSelectVersement::DataChange);
    connect(Edatteindre, &QLineEdit::textChanged, this, &TfrmSelectVersement::EdatteindreChange);
    DataChange();
    // Opened last, when the grid and the signals are connected, so that the first load arranges
    // the columns and enables the commands like any later one.
    Reopen(&list, {EtabCourant});
}

TfrmSelectVersement::~TfrmSelectVersement()
{
    // The list belongs to the data module and can outlive the window. Qt would cut the connections
    // only in the QObject destructor, when this class's part is already gone and DataChange could
    // no longer run.
    if (SqlDataSet *list = DataSet())
        disconnect(list, nullptr, this, nullptr);
}

// The six columns of the letter's addressee, in their order; the date in the
// program's short format.
void TfrmSelectVersement::SetupGrid()
{
    SqlDataSet &list = *FVersement.tqSelectVersement;
    list.setDisplayHandler(kDateConvention, [](const DataField &field) {
        return field.isNull() ? QString() : field.asDate().toString(FormatSettings::current().qtShortDateFormat());
    });
    auto *model = qobject_cast<DataSetModel *>(MavoDBGrid1->model());
    for (const Colonne &colonne : kColonnes)
        model->setColumnTitle(QString::fromLatin1(colonne.champ), QString::fromUtf8(colonne.titre));
    // Done again at each reset of the model, because the columns come from the data set and can be
    // arranged only while it is open.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        // The data set may be going away before the window.
        const SqlDataSet *rows = DataSet();
        if (!rows || !rows->isOpen())
            return;
        const SqlDataSet &list = *rows;
        QHeaderView *header = MavoDBGrid1->horizontalHeader();
        // Everything is hidden first and the six columns are then shown, so a field added to the
        // query stays invisible until kColonnes names it.
        for (int c = 0; c < list.fieldCount(); ++c)
            MavoDBGrid1->setColumnHidden(c, true);
        int position = 0;
        for (const Colonne &colonne : kColonnes) {
            const int c = list.columnOf(QString::fromLatin1(colonne.champ));
            MavoDBGrid1->setColumnHidden(c, false);
            // The visual index is asked for again each time because a move shifts the others. With
            // fields A, B, C and the wanted order C, A: C goes from 2 to 0, which pushes A to 1,
            // where it stays.
            header->moveSection(header->visualIndex(c), position++);
        }
        MavoDBGrid1->setColumnWidth(list.columnOf(kDateConvention), 133);
        FormResize();
    });
}

bool TfrmSelectVersement::HasRow() const
{
    const SqlDataSet &list = *FVersement.tqSelectVersement;
    // The open test comes first: DataChange also runs when the list has just been closed.
    return list.isOpen() && !list.isEmpty() && !list.eof();
}

// Needs a current row, so the commands call it only after HasRow.
TVersement TfrmSelectVersement::Courant() const
{
    const SqlDataSet &list = *FVersement.tqSelectVersement;
    const auto texte = [&list](const char *champ) {
        return DataModuleHelpers::TrimRight(list.field(QString::fromLatin1(champ)).asString());
    };
    // Filled by position, in the member order of TVersement, which is not that of the grid: the
    // town comes before the postal code. Two texts swapped here would still compile.
    return {texte("ETABLISSEMENT"), texte("PATRONYME"), texte("ADRESSE1"), texte("ADRESSE2"), texte("VILLE"),
            texte("CODE_POSTAL"), list.field(kDateConvention).asDate()};
}

void TfrmSelectVersement::DataChange()
{
    const bool row = HasRow();
    for (QAction *item : {mmSelectionModify, mmselectionDelete, mmSelectionView, mmSelectionPrint})
        item->setEnabled(row);
    // The popup menu copies the main menu's states. Adding needs no row, so its state is passed on
    // as it is, while the others have just been set.
    pmAdd->setEnabled(mmSelectionAdd->isEnabled());
    pmModify->setEnabled(mmSelectionModify->isEnabled());
    pmDelete->setEnabled(mmselectionDelete->isEnabled());
    pmView->setEnabled(mmSelectionView->isEnabled());
    pmPrint->setEnabled(mmSelectionPrint->isEnabled());
    CopyCommandsToListButtons();
}

// The first host whose name begins with the text typed, whatever its case.
void TfrmSelectVersement::EdatteindreChange(const QString &text)
{
    FVersement.tqSelectVersement->locatePrefix(kPatronyme, text.left(kLargeurPatronyme));
}

void TfrmSelectVersement::Add()
{
    TVersement versement;
    // A new payment starts with today's date and its other fields at their defaults.
    versement.DateConvention = QDate::currentDate();
    // The second argument of Enregistre separates a new row (false) from the change of an existing
    // one (true).
    const auto cree = [this](const TVersement &v) { return FVersement.Enregistre(v, false); };
    if (ShowVersement(FdmMain, 0, versement, this, cree) != mrOk)
        return;
    // The key has two columns, matched in order by the first list of values; the second list is
    // the query's parameter. The code comes from the dialog, so the list returns to the payment
    // just added.
    ReopenAtKey(FVersement.tqSelectVersement, QStringLiteral("ETABLISSEMENT_ID;ETABLISSEMENT"),
                {EtabCourant, versement.Etablissement}, {EtabCourant});
}

void TfrmSelectVersement::Modify()
{
    if (!HasRow())
        return;
    TVersement versement = Courant();
    const auto modifie = [this](const TVersement &v) { return FVersement.Enregistre(v, true); };
    if (ShowVersement(FdmMain, 1, versement, this, modifie) != mrOk)
        return;
    // Uses the code as the dialog left it, not the one read before the change.
    ReopenAtKey(FVersement.tqSelectVersement, QStringLiteral("ETABLISSEMENT_ID;ETABLISSEMENT"),
                {EtabCourant, versement.Etablissement}, {EtabCourant});
}

void TfrmSelectVersement::View()
{
    if (!HasRow())
        return;
    TVersement versement = Courant();
    // Mode 2 passes no write callback, and the result is ignored since nothing has to be reloaded.
    ShowVersement(FdmMain, 2, versement, this);
}

void TfrmSelectVersement::Delete()
{
    if (!HasRow())
        return;
    // Copied before the question, so the establishment confirmed and the one deleted are the same.
    const QString hote = Courant().Etablissement;
    if (MessageDlgVek(QStringLiteral("Confirmer la suppression du versement forfaitaire de l'établissement %1 ?")
                          .arg(hote),
                      mkConfirmation, mbYes | mbNo, 0, mbNo)
        != mrYes)
        return;
    // The list is reloaded only when the deletion answers true; otherwise it keeps its rows and
    // its position.
    if (FVersement.Supprime(hote))
        ReopenAtFirstRow(FVersement.tqSelectVersement, {EtabCourant});
}

void TfrmSelectVersement::Print()
{
    if (HasRow())
        FVersement.PrintLettre(Courant().Etablissement, 0);
}

void TfrmSelectVersement::Preview()
{
    // Same letter as Print; only the last argument differs, 0 there and 1 here.
    if (HasRow())
        FVersement.PrintLettre(Courant().Etablissement, 1);
}

void TfrmSelectVersement::RefreshData()
{
    SqlDataSet &list = *FVersement.tqSelectVersement;
    // The grid is frozen while the list is closed and reopened, so the empty state in between is
    // not painted.
    MavoDBGrid1->setUpdatesEnabled(false);
    list.close();
    list.setParamValues({EtabCourant});
    list.open();
    MavoDBGrid1->setUpdatesEnabled(true);
    // Clearing a search text that was not empty also runs EdatteindreChange, so this waits until
    // the list is open again.
    Edatteindre->clear();
}

void TfrmSelectVersement::FormActivate()
{
    TfrmSelect::FormActivate();
    if (!frmMain)
        return;
    // The boarding-service button and menu are shut off while this window is active;
    // FormDeactivate gives them back.
    frmMain->sbSAH->setEnabled(false);
    frmMain->mmSAH->menuAction()->setEnabled(false);
}

void TfrmSelectVersement::FormDeactivate()
{
    TfrmSelect::FormDeactivate();
    if (!frmMain)
        return;
    // Worked out afresh from GereSAH instead of restoring an earlier state, so an establishment
    // without a boarding service does not get the commands enabled.
    frmMain->sbSAH->setEnabled(FdmMain.GereSAH(EtabCourant));
    frmMain->mmSAH->menuAction()->setEnabled(frmMain->sbSAH->isEnabled());
}

void TfrmSelectVersement::closeEvent(QCloseEvent *event)
{
    TfrmSelect::closeEvent(event);
    // Closing the window does not free the module's list, so it is closed here.
    FVersement.tqSelectVersement->close();
}

void RegisterVersementWindow(TdmMain &dm, TdmVersement &versement)
{
    // The factory runs later, after this function has returned, and keeps only these pointers:
    // both modules must outlive the registration. Each run creates a new window without a parent.
    TdmMain *module = &dm;
    TdmVersement *data = &versement;
    CommandRegistry::RegisterWindow(TFenetre::Versements,
                                    [module, data] { return new TfrmSelectVersement(*module, *data); });
}
