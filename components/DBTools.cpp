/*
 * Fills text lists and flat tree views from a SqlDataSet and tells whether a data set is empty.
 * The two list view functions pass their options on to fillListView, which sets the columns,
 * empties the view and builds one item per record. QueryToStrings and fillListView move the
 * query's cursor and leave the query open, so a caller that needs its row must note it beforehand.
 */
#include "DBTools.h"

#include "Tools.h"
#include "ImageList.h"
#include "Montant.h"
#include "SqlDataSet.h"
#include "WaitCursor.h"

#include <QCoreApplication>
#include <QTreeWidget>

namespace {

const QString kGenerationAuto = QStringLiteral("GENERATION_AUTO");

// The text of a sub-item by the field's kind.
QString cellText(const DataField &field)
{
    // A null amount gives an empty cell, so that it can be told from a real zero.
    switch (field.kind()) {
    case FieldKind::Integer:
        return QString::number(field.asInteger());
    case FieldKind::Float:
        return field.isNull() ? QString() : TexteFormatMontant(Montant::fromDouble(field.value().toDouble()));
    case FieldKind::Decimal:
        return field.isNull() ? QString() : TexteFormatMontant(field.asMontant());
    default:
        return field.asString();
    }
}

// Keeps the list view from repainting while it is filled, and lets it repaint
// again on every way out.
class UpdatesSuspended
{
public:
    explicit UpdatesSuspended(QTreeWidget *view) : m_view(view) { m_view->setUpdatesEnabled(false); }
    ~UpdatesSuspended() { m_view->setUpdatesEnabled(true); }
    UpdatesSuspended(const UpdatesSuspended &) = delete;
    UpdatesSuspended &operator=(const UpdatesSuspended &) = delete;

private:
    QTreeWidget *m_view;
};

// User input is held back while events run, so no click or key reaches a window in the middle of a
// fill; timers and repaints are still served.
void letScreenRepaint() { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); }

const ImageList *smallImages(const QTreeWidget *view)
{
    // Null when the property is not set or holds another kind of object; SetItemPicture then
    // records the number without an icon.
    return qobject_cast<ImageList *>(view->property(kSmallImagesProperty).value<QObject *>());
}

struct ListOptions {
    bool extended = false;
    bool hideRepeats = false;
    QList<int> repeatColumns;
};

// Sub-item 1 is judged by the caption, which is never blanked. Other columns compare the displayed
// texts: with A, A, A the second cell is blanked and the third, compared with that blank, shows A
// again. Column 0 and negative numbers are skipped.
void blankRepeats(const QTreeWidgetItem *previous, QTreeWidgetItem *item, const QList<int> &repeatColumns)
{
    for (const int p : repeatColumns) {
        if (p == 1) {
            if (item->text(0) == previous->text(0))
                item->setText(1, QString());
        } else if (p > 1 && item->text(p) == previous->text(p)) {
            item->setText(p, QString());
        }
    }
}

int fillListView(SqlDataSet &query, QTreeWidget *view, bool withColumns, QStringList *captionsTarget,
                 const QStringList &captions, const QStringList &fieldNames, const ListOptions &options)
{
    const WaitCursor wait;
    if (withColumns) {
        view->setColumnCount(int(fieldNames.size()));
        view->setHeaderLabels(captions);
    }
    if (captionsTarget)
        *captionsTarget = captions;
    view->clear();
    letScreenRepaint();
    // Comes after the clear and the repaint, so that the user can see the old lines go before
    // painting stops.
    const UpdatesSuspended suspended(view);
    if (!query.isOpen())
        query.open();
    query.first();
    QTreeWidgetItem *previous = nullptr;
    // Without field names there is no caption to read, so the loop is skipped and the count is 0.
    while (!query.eof() && !fieldNames.isEmpty()) {
        auto *item = new QTreeWidgetItem(view);
        item->setText(0, query.field(fieldNames.first()).asString());
        for (int i = 1; i < fieldNames.size(); ++i) {
            const DataField field = query.field(fieldNames.at(i));
            QString text = cellText(field);
            if (options.extended && field.kind() == FieldKind::String
                && field.name().compare(kGenerationAuto, Qt::CaseInsensitive) == 0) {
                const bool generated = field.asString().trimmed() == QStringLiteral("B4");
                text = generated ? QStringLiteral("Oui") : QString();
                if (generated)
                    SetItemPicture(item, smallImages(view), 3);
            }
            item->setText(i, text);
        }
        if (options.hideRepeats && previous)
            blankRepeats(previous, item, options.repeatColumns);
        previous = item;
        letScreenRepaint();
        query.next();
    }
    return view->topLevelItemCount();
}

} // namespace

void SetItemPicture(QTreeWidgetItem *item, const ImageList *images, int index)
{
    item->setData(0, kImageIndexRole, index);
    if (images)
        item->setIcon(0, QIcon(images->Picture(index)));
}

bool TableIsEmpty(SqlDataSet &dataSet)
{
    if (!dataSet.isOpen()) {
        dataSet.open();
        const bool empty = dataSet.isEmpty();
        dataSet.close();
        return empty;
    }
    const SqlDataSet::Bookmark mark = dataSet.bookmark();
    dataSet.refresh();
    const bool empty = dataSet.isEmpty();
    dataSet.gotoBookmark(mark);   // a row gone meanwhile leaves the data set where the refresh put it
    return empty;
}

int QueryToStrings(SqlDataSet &query, const QStringList &fieldNames, bool plain, QStringList &strings)
{
    const WaitCursor wait;
    query.close();
    query.open();
    // Gathered apart and handed over at the end, so an exception on the way leaves the caller's
    // list as it was.
    QStringList lines;
    for (query.first(); !query.eof(); query.next()) {
        QStringList parts;
        for (const QString &name : fieldNames) {
            const DataField field = query.field(name);
            // Padding never cuts: with size 5, AB gets three blanks, while a text of 7 characters
            // stays whole and shifts the rest of its line.
            parts << (plain ? field.asString() : field.asString().leftJustified(field.size(), u' '));
        }
        lines << parts.join(QStringLiteral(" - "));
    }
    strings = lines;
    return int(lines.size());
}

int QueryToListView(SqlDataSet &query, QTreeWidget *listView, bool withColumns, QStringList *captionsTarget,
                    const QStringList &captions, const QStringList &fieldNames)
{
    return fillListView(query, listView, withColumns, captionsTarget, captions, fieldNames, ListOptions{});
}

int QueryToListViewEx(SqlDataSet &query, QTreeWidget *listView, bool withColumns, bool hideRepeats,
                      const QList<int> &repeatColumns, QStringList *captionsTarget, const QStringList &captions,
                      const QStringList &fieldNames)
{
    return fillListView(query, listView, withColumns, captionsTarget, captions, fieldNames,
                        ListOptions{true, hideRepeats, repeatColumns});
}
