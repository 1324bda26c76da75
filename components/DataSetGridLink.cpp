/*
 * Keeps a grid's current row and a SqlDataSet's cursor on the same record. A cursor move reaches
 * selectDataSetRow, a move in the grid reaches followGrid, and a model reset selects the row again
 * before rowsShown is emitted. FSyncing, shared by both, stops one's change from coming back
 * through the other.
 */
#include "DataSetGridLink.h"

#include "DataSetModel.h"
#include "SqlDataSet.h"

#include <QAbstractItemView>

DataSetGridLink::DataSetGridLink(QAbstractItemView *grid, SqlDataSet *dataSet)
    : QObject(grid), FGrid(grid), FDataSet(dataSet), FModel(new DataSetModel(dataSet, this))
{
    grid->setModel(FModel);
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        selectDataSetRow();
        emit rowsShown();
    });
    connect(dataSet, &SqlDataSet::currentRowChanged, this, &DataSetGridLink::selectDataSetRow);
    // The selection model belongs to the model just set, so this connection must follow setModel.
    connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) { followGrid(current.isValid() ? current.row() : -1); });
}

DataSetGridLink::~DataSetGridLink()
{
    // The grid may still show the model while its children go.
    if (FGrid && FGrid->model() == FModel)
        FGrid->setModel(nullptr);
}

void DataSetGridLink::selectDataSetRow()
{
    if (FSyncing || !FDataSet || !FGrid)
        return;
    FSyncing = true;
    const int row = FDataSet->recNo();
    if (row >= 0 && row < FModel->rowCount())
        FGrid->setCurrentIndex(FModel->index(row, qMax(0, FGrid->currentIndex().column())));
    FSyncing = false;
}

void DataSetGridLink::followGrid(int row)
{
    if (FSyncing || !FDataSet || row < 0 || row == FDataSet->recNo())
        return;
    FSyncing = true;
    FDataSet->setRecNo(row);
    FSyncing = false;
}
