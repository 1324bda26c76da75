#pragma once
// The rows of the log window's list: the messages the store lets through,
// each row designating its own message whatever is deleted around it.

#include "TypeDefs.h"

#include <QAbstractTableModel>
#include <QList>
#include <QSet>

class LogListModel : public QAbstractTableModel, public TLogView
{
    Q_OBJECT
public:
    enum Column { ColType, ColMessage, ColTime, ColUser, ColComment, ColumnCount };

    explicit LogListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    TLogMessage *MessageAt(int row) const;
    // The cells of a row as the list shows them: caption, then the four columns.
    QStringList RowTexts(int row) const;

    void BeginUpdate() override;
    void EndUpdate() override;
    void ClearRows() override;
    void AddRow(TLogMessage *message, bool atTop) override;
    void RemoveRow(TLogMessage *message) override;
    void ShowLog() override;

signals:
    void showRequested();

private:
    QList<TLogMessage *> FRows;
    int FUpdateDepth = 0;
    QSet<TLogMessage *> FPendingRemoval; // rows removed during a bulk update
};
