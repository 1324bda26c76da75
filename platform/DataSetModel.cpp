/*
 * Answers a view's questions straight from the data set, keeping for itself just the titles and
 * alignments given per field. Both are stored under the upper-case field name, so they can be set
 * before the data set opens and survive its closing. A closed or destroyed data set counts as 0
 * rows and 0 columns, and data() and headerData() test their indexes against those counts before
 * they touch it.
 */
#include "DataSetModel.h"

#include "SqlDataSet.h"

DataSetModel::DataSetModel(SqlDataSet *dataSet, QObject *parent)
    : QAbstractTableModel(parent), m_dataSet(dataSet)
{
    // No rows are held here, so nothing needs updating between the two calls: the reset just makes
    // the views ask again.
    const auto reset = [this] {
        beginResetModel();
        endResetModel();
    };
    connect(dataSet, &SqlDataSet::opened, this, reset);
    connect(dataSet, &SqlDataSet::closed, this, reset);
    connect(dataSet, &SqlDataSet::rowsReset, this, reset);
    // QPointer is already null when destroyed is emitted, so views asking again after this reset
    // find an empty table, not a dangling pointer.
    connect(dataSet, &QObject::destroyed, this, reset);
}

void DataSetModel::setColumnTitle(const QString &field, const QString &title)
{
    m_titles.insert(field.toUpper(), title);
    // Without columns the last section would be -1, which is no valid range; the title is kept and
    // shows after the next opening.
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}

void DataSetModel::setColumnAlignment(const QString &field, Qt::Alignment alignment)
{
    m_alignments.insert(field.toUpper(), alignment);
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), {Qt::TextAlignmentRole});
}

int DataSetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet || !m_dataSet->isOpen() ? 0 : m_dataSet->recordCount();
}

int DataSetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() || !m_dataSet || !m_dataSet->isOpen() ? 0 : m_dataSet->fieldCount();
}

QVariant DataSetModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    const DataField field(m_dataSet, index.column(), index.row());
    switch (role) {
    case Qt::DisplayRole:
        return field.displayText();
    case Qt::TextAlignmentRole: {
        const auto given = m_alignments.constFind(field.name().toUpper());
        if (given != m_alignments.constEnd())
            return int(*given | Qt::AlignVCenter);
        const FieldKind kind = field.kind();
        const bool number = kind == FieldKind::Integer || kind == FieldKind::Decimal || kind == FieldKind::Float;
        return int((number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    }
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= columnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    const QString &name = m_dataSet->fieldInfo(section).name;
    return m_titles.value(name.toUpper(), name);
}
