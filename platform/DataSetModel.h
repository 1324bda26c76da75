#pragma once
// A read-only table model over a data set, for the grids: one column per
// field, the text each field displays (its display handler included), and a
// reset whenever the data set opens, closes or reads its rows again.

#include <QAbstractTableModel>
#include <QPointer>

class SqlDataSet;

class DataSetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DataSetModel(SqlDataSet *dataSet, QObject *parent = nullptr);

    SqlDataSet *dataSet() const { return m_dataSet; }
    // The header of a column; the field's name until one is given.
    void setColumnTitle(const QString &field, const QString &title);
    // The placement of a column's texts; numbers to the right, others to the
    // left until one is given.
    void setColumnAlignment(const QString &field, Qt::Alignment alignment);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    QPointer<SqlDataSet> m_dataSet;
    QHash<QString, QString> m_titles;   // upper-case field name
    QHash<QString, Qt::Alignment> m_alignments;
};
