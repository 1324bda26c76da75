#pragma once
// What the list windows of the budget structure (chapters, chart of
// accounts) add to the selection-window base: a grid showing chosen columns
// of the list under their titles, codes shown as their meaning; the selection
// combo over the list's record filter; the "A&tteindre" search on the key
// field; the enabling of the commands from the data module's rules on every
// change of the list; and the reloads the operations end with.

#include "StructureListData.h"
#include "Select.h"
#include "SqlDataSet.h"

#include <QList>
#include <functional>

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

    // Call once from the derived constructor, in this order.
    void SetupSelection(const QString &menuCaption, const QStringList &items);
    void SetupGrid(const QList<GridColumn> &columns);
    void SetupSearch(const QString &keyField, int keyWidth);
    // First opening, deferred, with the record filter off.
    void OpenList();

    // The list's report on the screen preview, then the list reloaded, also
    // when the report fails.
    void PrintReport(Report &report);
    // The rows the operations act on need a current row of an open list.
    bool HasRow() const { return FData->HasRow(); }
    // Deletes the current row once the user said Yes to `question`; the list
    // is then read again from its first row.
    void DeleteCurrent(const QString &question, const std::function<bool()> &remove);

    void closeEvent(QCloseEvent *event) override;

    TdmMain &FdmMain;

private:
    void DataChange();
    void ApplyColumns();
    void SearchChange(const QString &text);

    StructureListData *FData;
    SqlDataSet &FList;
    QList<GridColumn> FColumns;
    QString FKeyField;
    int FKeyWidth = 0;
};
