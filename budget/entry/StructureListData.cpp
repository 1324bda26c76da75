/*
 * Keeps a list query, its current selection and its report in step. The report runs over a
 * pipeline on the same data set, and derived classes supply the parameters and command rules.
 */
#include "StructureListData.h"

#include "DataSetPipeline.h"
#include "DataModuleHelpers.h"
#include "SqlDataSet.h"

QString CodeMeaning(const QString &code, std::initializer_list<std::pair<QStringView, QString>> meanings,
                    const QString &otherwise)
{
    // Only trailing blanks are dropped, so "R  " matches "R", while "r" or " R" gets the fallback
    // text.
    const QString trimmed = DataModuleHelpers::TrimRight(code);
    for (const auto &[known, meaning] : meanings)
        if (trimmed == known)
            return meaning;
    return otherwise;
}

QString TexteRecettesDepenses(const QString &type)
{
    return CodeMeaning(type, {{u"R", QStringLiteral("Recettes")}, {u"D", QStringLiteral("Dépenses")}},
                       QStringLiteral("Recettes et dépenses"));
}

StructureListData::StructureListData(TdmMain &dm, SqlDataSet &list, const QStringList &keyFields, QObject *owner)
    : QObject(owner), FdmMain(dm), FList(list), FPipeline(std::make_unique<DataSetPipeline>(list))
{
    FList.setKeyFields(keyFields);
}

StructureListData::~StructureListData() = default;

void StructureListData::Selectionner(int index)
{
    FSelection = index;
    // The filter goes off before the tag changes, so it is applied afresh with the new value;
    // index 0 simply leaves it off.
    FList.setFiltered(false);
    if (index > 0) {
        FList.setTag(index);
        FList.setFiltered(true);
    }
}

void StructureListData::Ouvrir()
{
    // An open list keeps its rows and parameters; new parameters take effect only after it has
    // been closed.
    if (FList.isOpen())
        return;
    FList.setParamValues(Parametres());
    FList.open();
}

bool StructureListData::HasRow() const
{
    return FList.isOpen() && !FList.isEmpty();
}

ListReport *StructureListData::CreateReport(const QString &title, const QList<ListReport::Column> &columns,
                                            const QString &documentName, const QString &previewCaption,
                                            std::function<QString(int)> selectionText)
{
    auto *report = new ListReport(*FPipeline, title, columns, this);
    report->setDocumentName(documentName);
    report->setPreviewCaption(previewCaption);
    // Runs before each printing, so it takes the selection current at that moment, not the one at
    // creation.
    connect(report, &Report::beforePrint, this, [this, report, selectionText] {
        report->Heading = ReadBudgetHeading(FdmMain);
        report->SelectionText = selectionText(FSelection);
    });
    return report;
}
