#pragma once
// The layout the list reports of the budget structure share: A4 portrait,
// the establishment's header (academy, year, establishment, page, date), the
// title, the selection line and framed column heads on every page; one row
// per row of the list as it is filtered, its columns separated by rules; a
// closing line after the last row.

#include "BudgetHeading.h"
#include "Report.h"

#include <QList>

class TdmMain;

class ListReport : public Report
{
public:
    struct Column
    {
        QString title;
        double width;       // mm
        TextSource text;    // what the column prints for a row
    };

    ListReport(ReportPipeline &rows, const QString &title, const QList<Column> &columns,
               QObject *owner = nullptr);

    // A column's text: the field as it is, or what its code means.
    static TextSource FieldText(const QString &field, std::function<QString(const QString &)> meaning = {});

    // Filled before each run.
    BudgetHeading Heading;
    // The centred bold line under the title; empty for the whole list.
    QString SelectionText;

private:
    void BuildPageHeader(const QString &title, const QList<Column> &columns);
    void BuildRows(const QList<Column> &columns);
};

// The header of the budget reports for the working establishment and year.
BudgetHeading ReadBudgetHeading(TdmMain &dm);
