#pragma once
// What the list windows of the budget structure (chapters, chart of
// accounts, management codes, procurement headings and forecast) add to the
// selection-window base: a grid showing chosen columns of the list under
// their titles, codes shown as their meaning; the selection combo over the
// list's record filter, with its search values and its sort when the list
// has them; the "A&tteindre" search on the key
// field; the enabling of the commands from the data module's rules on every
// change of the list; and the reloads the operations end with.

#include "StructureListData.h"
#include "Select.h"
#include "SqlDataSet.h"

#include <QList>
#include <functional>
#include <utility>

class Report;
class SqlDataSet;
class StructureListData;
class TdmMain;

class StructureListWindow : public TfrmSelect
{
    Q_OBJECT
public:
    struct GridColumn
    {
        QString field;
        QString title;
        // Empty: the field as it is; otherwise the column shows the meaning, centred.
        std::function<QString(const QString &)> meaning;
        // The column that takes the width the others leave; without one, the
        // second column does.
        bool stretched = false;
    };

    ~StructureListWindow() override;

    SqlDataSet &List() const { return FList; }
    StructureListData &ListData() const { return *FData; }
    // Reloads the list with its parameters and filter, the search cleared.
    void RefreshData() override;

protected:
    // The window owns the data module, whose list it shows and whose rules
    // it asks on every change of the list.
    StructureListWindow(TdmMain &dm, StructureListData *data, QWidget *parent);
    // The same over a data module of the program, which outlives the window.
    StructureListWindow(TdmMain &dm, StructureListData &programData, QWidget *parent);

    // Call once from the derived constructor, in this order.
    void SetupSelection(const QString &menuCaption, const QStringList &items);
    // A selection whose items but the first offer values in the search combo:
    // `values` gives the (key, text) pairs of an item; `apply` filters the
    // list on the item and the key chosen (empty when there is none).
    using SearchValues = std::function<QList<std::pair<QString, QString>>(int selection)>;
    void SetupSearchSelection(const QString &menuCaption, const QStringList &items, const SearchValues &values,
                              const std::function<void(int selection, const QString &key)> &apply);
    // The sort combo: `apply` reads the list again in the order chosen.
    void SetupSort(const QStringList &items, const std::function<void(int)> &apply);
    void SetupGrid(const QList<GridColumn> &columns);
    void SetupSearch(const QString &keyField, int keyWidth);
    // First opening, deferred, with the record filter off.
    void OpenList();

    // The list's report on the screen preview, then the list reloaded, also
    // when the report fails.
    void PrintReport(Report &report);
    // The same for a report that `preview` prepares and shows.
    void PrintReport(const std::function<void()> &preview);
    // The rows the operations act on need a current row of an open list.
    bool HasRow() const { return FData->HasRow(); }
    // Deletes the current row once the user said Yes to `question`; the list
    // is then read again from its first row.
    void DeleteCurrent(const QString &question, const std::function<bool()> &remove);

    void closeEvent(QCloseEvent *event) override;

    TdmMain &FdmMain;

private:
    StructureListWindow(TdmMain &dm, StructureListData *data, bool ownsData, QWidget *parent);
    void DataChange();
    QString SearchKey() const;
    void ApplyColumns();
    void SearchChange(const QString &text);

    StructureListData *FData;
    SqlDataSet &FList;
    QList<GridColumn> FColumns;
    QString FKeyField;
    int FKeyWidth = 0;
};
