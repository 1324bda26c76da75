/*
 * Holds the pointers to the messages shown in the list and tells the view about each change.
 * Outside a bulk update, AddRow and RemoveRow announce one row at a time; between BeginUpdate and
 * EndUpdate the changes gather under a single model reset. The model never deletes a message.
 */
#include "LogListModel.h"

#include "LogIcons.h"

namespace {

QString cellText(const TLogMessage &message, int column)
{
    switch (column) {
    case LogListModel::ColType: return LogTypeName(message.LogType);
    case LogListModel::ColMessage: return message.Msg;
    case LogListModel::ColTime: return FormatLogTime(message.Time);
    // The two-argument form fills both places in one pass, so a user name containing "%2" is left
    // as it is.
    case LogListModel::ColUser: return QStringLiteral("%1 sur %2").arg(message.User, message.Computer);
    case LogListModel::ColComment: return message.Comment;
    default: return {};
    }
}

} // namespace

LogListModel::LogListModel(QObject *parent) : QAbstractTableModel(parent) {}

int LogListModel::rowCount(const QModelIndex &parent) const
{
    // The tree view asks for the children of each row; answering 0 keeps the table flat.
    return parent.isValid() ? 0 : int(FRows.size());
}

int LogListModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant LogListModel::data(const QModelIndex &index, int role) const
{
    // An invalid index has row -1, for which MessageAt gives null.
    const TLogMessage *message = MessageAt(index.row());
    if (!message)
        return {};
    if (role == Qt::DisplayRole)
        return cellText(*message, index.column());
    if (role == Qt::DecorationRole && index.column() == ColType)
        return LogTypeIcon(message->LogType);
    return {};
}

QVariant LogListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    static const char *const captions[ColumnCount] = {
        "Type", "Message", "Date/heure", "Utilisateur/Ordinateur", "Commentaire"};
    return section >= 0 && section < ColumnCount ? QString::fromUtf8(captions[section]) : QVariant();
}

TLogMessage *LogListModel::MessageAt(int row) const
{
    return row >= 0 && row < FRows.size() ? FRows[row] : nullptr;
}

QStringList LogListModel::RowTexts(int row) const
{
    QStringList texts;
    if (const TLogMessage *message = MessageAt(row))
        for (int column = 0; column < ColumnCount; ++column)
            texts.append(cellText(*message, column));
    // A row out of range gives an empty list, not five empty cells.
    return texts;
}

void LogListModel::BeginUpdate()
{
    // Only the outermost call opens the reset; nested ones just deepen the count.
    if (FUpdateDepth++ == 0)
        beginResetModel();
}

void LogListModel::EndUpdate()
{
    // A call without its BeginUpdate is ignored, and an inner one only lowers the depth, from 2 to
    // 1 for instance.
    if (FUpdateDepth == 0 || --FUpdateDepth > 0)
        return;
    if (!FPendingRemoval.isEmpty()) {
        // One pass takes out all the marked rows. Pointers are compared and never followed, so the
        // messages may already be gone.
        FRows.removeIf([this](TLogMessage *m) { return FPendingRemoval.contains(m); });
        FPendingRemoval.clear();
    }
    endResetModel();
}

void LogListModel::ClearRows()
{
    FPendingRemoval.clear();
    // The reset is already open during a bulk update, and a second one must not start inside it.
    if (FUpdateDepth > 0) {
        FRows.clear();
        return;
    }
    beginResetModel();
    FRows.clear();
    endResetModel();
}

void LogListModel::AddRow(TLogMessage *message, bool atTop)
{
    if (FUpdateDepth > 0) {
        FPendingRemoval.remove(message);
        atTop ? FRows.prepend(message) : FRows.append(message);
        return;
    }
    const int row = atTop ? 0 : int(FRows.size());
    beginInsertRows({}, row, row);
    FRows.insert(row, message);
    endInsertRows();
}

void LogListModel::RemoveRow(TLogMessage *message)
{
    if (FUpdateDepth > 0) {
        // The row stays in FRows until the outermost EndUpdate.
        FPendingRemoval.insert(message);
        return;
    }
    const qsizetype row = FRows.indexOf(message);
    // A message without a row, one the filter keeps out for instance, changes nothing.
    if (row < 0)
        return;
    beginRemoveRows({}, int(row), int(row));
    FRows.removeAt(row);
    endRemoveRows();
}

void LogListModel::ShowLog()
{
    emit showRequested();
}
