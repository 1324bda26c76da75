#pragma once
// What the data modules of the structure lists (chapters, chart of
// accounts) share: the list query of the main data module with its selection
// filter, the current row's presence, the list report over the rows as they
// are filtered, and the enabling of the list's commands they compute.

#include "ListReport.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariantList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <utility>

class DataSetPipeline;
class SqlDataSet;
class TdmMain;

// Which commands of a list window are enabled for the current row.
struct TListCommands
{
    bool Add = false;
    bool Modify = false;
    bool Delete = false;
    bool View = false;
    bool Print = true;

    bool operator==(const TListCommands &) const = default;
};

// What a code of the database means: the text of the first entry whose code
// equals it (trailing blanks aside), `otherwise` for any other code.
QString CodeMeaning(const QString &code, std::initializer_list<std::pair<QStringView, QString>> meanings,
                    const QString &otherwise = {});
// What a receipts/expenses type shows: R, D, or both for any other code.
QString TexteRecettesDepenses(const QString &type);

class StructureListData : public QObject
{
    Q_OBJECT
public:
    ~StructureListData() override;

    SqlDataSet &Liste() const { return FList; }
    // The list query's parameters for the working establishment and year.
    virtual QVariantList Parametres() const = 0;
    // The commands the list offers on its current row.
    virtual TListCommands Commandes() = 0;
    // Opens the list with its parameters when it is closed.
    void Ouvrir();
    // Filters the list on a selection item: 0 ("Tout") shows every row, any
    // other becomes the list's Tag, which its record filter reads.
    void Selectionner(int index);
    // The list is open and stands on a row.
    bool HasRow() const;

protected:
    // `keyFields` find a row again after the list is read anew.
    StructureListData(TdmMain &dm, SqlDataSet &list, const QStringList &keyFields, QObject *owner);

    // The list's report: the establishment's header and the selection's line
    // (selectionText of the current selection) are read before each run.
    ListReport *CreateReport(const QString &title, const QList<ListReport::Column> &columns,
                             const QString &documentName, const QString &previewCaption,
                             std::function<QString(int)> selectionText);

    TdmMain &FdmMain;

private:
    SqlDataSet &FList;
    std::unique_ptr<DataSetPipeline> FPipeline;
    int FSelection = 0;
};
