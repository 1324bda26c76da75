/*
 * Ties the shared selection window to one list of a data module: the list's signals drive the menu
 * and button states, while the combos and search fields drive the list. A derived window calls the
 * Setup methods from its constructor, so the connections are in place before the first read. Each
 * reset of the grid's model lays the columns out anew, and deleting or printing ends with a fresh
 * read. The list belongs to the data module, so the window drops its connections and closes it on
 * the way out.
 */
#include "StructureListWindow.h"

#include "CodeTextDelegate.h"
#include "DataSetModel.h"
#include "ExpandButton.h"
#include "Globales.h"
#include "MavoDBGrid.h"
#include "MessageVek.h"
#include "Report.h"
#include "SqlDataSet.h"
#include "UdmMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>

StructureListWindow::StructureListWindow(TdmMain &dm, StructureListData *data, QWidget *parent)
    : StructureListWindow(dm, data, true, parent)
{
}

StructureListWindow::StructureListWindow(TdmMain &dm, StructureListData &programData, QWidget *parent)
    : StructureListWindow(dm, &programData, false, parent)
{
}

// The two other constructors end here and differ only in ownsData. FList refers to the module's
// own list, so the module must live as long as the window; an owned one is a child, which Qt
// deletes after this class's destructor body.
StructureListWindow::StructureListWindow(TdmMain &dm, StructureListData *data, bool ownsData, QWidget *parent)
    : TfrmSelect(parent), FdmMain(dm), FData(data), FList(data->Liste())
{
    if (ownsData)
        FData->setParent(this);
    pnStatut->hide();
    Label4->hide();
    cbTri->hide();
    cbSearch->hide();
    Label2->show();
    Edatteindre2->show();

    SetFormMode(fmReadWrite);
    mmSelectionAdd->setEnabled(!IsNomenclatureRef);
    pmAdd->setEnabled(mmSelectionAdd->isEnabled());
    // No row can be modified or deleted until DataChange has asked the data module.
    for (QAction *item : {mmSelectionModify, mmselectionDelete, pmModify, pmDelete})
        item->setEnabled(false);

    SetDataSet(&FList);
    // One line a row, as the family's grids show their lists.
    MavoDBGrid1->setWordWrap(false);
    MavoDBGrid1->verticalHeader()->setDefaultSectionSize(MavoDBGrid1->fontMetrics().height() + 6);
    connect(&FList, &SqlDataSet::opened, this, &StructureListWindow::DataChange);
    connect(&FList, &SqlDataSet::closed, this, &StructureListWindow::DataChange);
    connect(&FList, &SqlDataSet::rowsReset, this, &StructureListWindow::DataChange);
    connect(&FList, &SqlDataSet::currentRowChanged, this, &StructureListWindow::DataChange);
}

StructureListWindow::~StructureListWindow()
{
    // The list outlives the window: it no longer asks this window's rules.
    disconnect(&FList, nullptr, this, nullptr);
    // Closed after the disconnect, so that the closed signal cannot reach DataChange in a window
    // half destroyed.
    FList.close();
}

void StructureListWindow::SetupSelection(const QString &menuCaption, const QStringList &items)
{
    mmSelection->setTitle(menuCaption);
    // The base's own handler would show the search combo this list does not use.
    disconnect(cbSelection, nullptr, this, nullptr);
    cbSelection->clear();
    cbSelection->addItems(items);
    cbSelection->setCurrentIndex(0);
    cbSelection->show();
    // Connected after the combo is filled, so that filling it does not filter the list.
    connect(cbSelection, &QComboBox::currentIndexChanged, this, [this](int index) {
        Edatteindre2->clear();
        FData->Selectionner(index);
    });
}

void StructureListWindow::SetupSearchSelection(const QString &menuCaption, const QStringList &items,
                                               const SearchValues &values,
                                               const std::function<void(int, const QString &)> &apply)
{
    SetupSelection(menuCaption, items);
    // SetupSelection has just connected the plain filter; left in place, a choice would run both
    // FData->Selectionner and apply.
    disconnect(cbSelection, nullptr, this, nullptr);
    // The values are chosen, never typed.
    cbSearch->setEditable(false);
    cbSearch->hide();
    connect(cbSelection, &QComboBox::currentIndexChanged, this, [this, values, apply](int index) {
        Edatteindre2->clear();
        {
            // Clearing and filling the combo change its index; unblocked, they would call apply on
            // a half-filled combo. The one call wanted comes after this block.
            const QSignalBlocker quiet(cbSearch);
            cbSearch->clear();
            // Item 0 has no values: the search combo stays empty and hidden, and apply gets an
            // empty key. For item 2, values(2) fills the combo, its first pair is selected and
            // apply(2, that pair's key) runs.
            if (index > 0)
                for (const auto &[key, text] : values(index))
                    cbSearch->addItem(text, key);
            cbSearch->setCurrentIndex(cbSearch->count() > 0 ? 0 : -1);
        }
        cbSearch->setVisible(index > 0);
        apply(index, SearchKey());
    });
    connect(cbSearch, &QComboBox::currentIndexChanged, this,
            [this, apply] { apply(cbSelection->currentIndex(), SearchKey()); });
}

QString StructureListWindow::SearchKey() const
{
    return cbSearch->currentIndex() < 0 ? QString() : cbSearch->currentData().toString();
}

void StructureListWindow::SetupSort(const QStringList &items, const std::function<void(int)> &apply)
{
    cbTri->clear();
    cbTri->addItems(items);
    cbTri->setCurrentIndex(0);
    Label4->show();
    cbTri->show();
    connect(cbTri, &QComboBox::currentIndexChanged, this, [this, apply](int index) {
        Edatteindre2->clear();
        apply(index);
    });
}

void StructureListWindow::SetupGrid(const QList<GridColumn> &columns)
{
    FColumns = columns;
    auto *model = qobject_cast<DataSetModel *>(MavoDBGrid1->model());
    for (const GridColumn &column : columns)
        model->setColumnTitle(column.field, column.title);
    // The grid follows the list's columns again each time the list is read.
    connect(model, &QAbstractItemModel::modelReset, this, &StructureListWindow::ApplyColumns);
    // This call serves a list that is already open; on a closed one ApplyColumns returns at once
    // and the next model reset does the work.
    ApplyColumns();
}

void StructureListWindow::ApplyColumns()
{
    if (!FList.isOpen())
        return;
    // Starts from nothing, so that a column whose place now holds another field keeps no setting
    // of the former one.
    for (int c = 0; c < FList.fieldCount(); ++c) {
        MavoDBGrid1->setColumnHidden(c, true);
        MavoDBGrid1->setItemDelegateForColumn(c, nullptr);
    }
    for (const GridColumn &column : FColumns) {
        if (!FList.hasField(column.field))
            continue;
        const int c = FList.field(column.field).column();
        MavoDBGrid1->setColumnHidden(c, false);
        if (column.meaning) {
            // The delegate is a child named after its field and is found again at each reset;
            // otherwise every read would add another. The view does not own it, the window does.
            auto *delegate = findChild<CodeTextDelegate *>(column.field, Qt::FindDirectChildrenOnly);
            if (!delegate) {
                delegate = new CodeTextDelegate(column.meaning, Qt::AlignHCenter, this);
                delegate->setObjectName(column.field);
            }
            MavoDBGrid1->setItemDelegateForColumn(c, delegate);
        }
        MavoDBGrid1->resizeColumnToContents(c);
        if (column.stretched)
            SetStretchedColumn(c);
    }
    FormResize();
}

void StructureListWindow::SetupSearch(const QString &keyField, int keyWidth)
{
    FKeyField = keyField;
    FKeyWidth = keyWidth;
    connect(Edatteindre2, &QLineEdit::textChanged, this, &StructureListWindow::SearchChange);
    connect(Edatteindre, &QLineEdit::textChanged, this, &StructureListWindow::SearchChange);
}

// The text, cut to the key's width, is found as the beginning of a key
// whatever its case; when no key begins so, the current row stays.
void StructureListWindow::SearchChange(const QString &text)
{
    // Typing while the list is closed does nothing. With FKeyWidth 3, the text 6061 looks for a
    // key beginning with 606.
    if (FList.isOpen() && FList.hasField(FKeyField))
        FList.locatePrefix(FKeyField, text.left(FKeyWidth));
}

void StructureListWindow::OpenList()
{
    FList.close();
    FList.setFiltered(false);
    Reopen(&FList, FData->Parametres());
}

void StructureListWindow::DataChange()
{
    const TListCommands commands = FData->Commandes();
    const std::pair<QAction *, QAction *> items[] = {{mmSelectionAdd, pmAdd},
                                                     {mmSelectionModify, pmModify},
                                                     {mmselectionDelete, pmDelete},
                                                     {mmSelectionView, pmView},
                                                     {mmSelectionPrint, pmPrint}};
    const bool states[] = {commands.Add, commands.Modify, commands.Delete, commands.View, commands.Print};
    // Each command exists as two actions. Items and states share one order, so a new command goes
    // at the same position in both, and the count 5 grows with them.
    for (int i = 0; i < 5; ++i) {
        items[i].first->setEnabled(states[i]);
        items[i].second->setEnabled(states[i]);
    }
    CopyCommandsToListButtons();
}

void StructureListWindow::DeleteCurrent(const QString &question, const std::function<bool()> &remove)
{
    // Nothing is asked when the command is disabled or no row is current. No is the default
    // button, so a hasty Enter deletes nothing.
    if (!mmselectionDelete->isEnabled() || !HasRow())
        return;
    if (MessageDlgVek(question, mkConfirmation, mbYes | mbNo, 0, mbNo) != mrYes)
        return;
    // When remove returns false, the list is not read again.
    if (remove())
        ReopenAtFirstRow(&FList, FData->Parametres());
}

void StructureListWindow::RefreshData()
{
    FList.close();
    FList.open();
    Edatteindre2->clear();
    Edatteindre->clear();
}

void StructureListWindow::PrintReport(Report &report)
{
    PrintReport([this, &report] { report.print(Report::Screen, this); });
}

void StructureListWindow::PrintReport(const std::function<void()> &preview)
{
    try {
        preview();
    } catch (const std::exception &) {
        RefreshData();
        throw;
    }
    RefreshData();
}

void StructureListWindow::closeEvent(QCloseEvent *event)
{
    TfrmSelect::closeEvent(event);
    FList.close();
}
