#pragma once
// A grid over a data set: the grid shows the data set's rows through a
// DataSetModel, and the grid's current row and the data set's cursor follow
// each other both ways.

#include "SqlDataSet.h"

#include <QAbstractItemView>
#include <QObject>
#include <QPointer>

class DataSetModel;

class DataSetGridLink : public QObject
{
    Q_OBJECT
public:
    // Gives the grid a model of the data set; owned by the grid.
    DataSetGridLink(QAbstractItemView *grid, SqlDataSet *dataSet);
    ~DataSetGridLink() override;

    DataSetModel *Model() const { return FModel; }
    SqlDataSet *DataSet() const { return FDataSet; }

signals:
    // The rows were read again and the grid is back on the data set's row.
    void rowsShown();

private:
    void selectDataSetRow();
    void followGrid(int row);

    QPointer<QAbstractItemView> FGrid;
    QPointer<SqlDataSet> FDataSet;
    DataSetModel *FModel;
    bool FSyncing = false;
};
