#pragma once
// Helpers of the windows over a data set: the emptiness test, and the fillers
// of text lists (combo box items "code - label") and of report-style list
// views (a QTreeWidget used as a flat list: caption in column 0, sub-item i in
// column i + 1). Main thread only; the list fillers let the screen repaint
// between records. Errors of the data layer reach the caller.

#include <QList>
#include <QString>
#include <QStringList>

class ImageList;
class QTreeWidget;
class QTreeWidgetItem;
class SqlDataSet;

// The item data role that holds a line's picture number.
inline constexpr int kImageIndexRole = 0x0101;
// A list view's picture list: an ImageList set as this dynamic property.
inline constexpr char kSmallImagesProperty[] = "smallImages";

// Gives the line the picture number Index and, with a picture list, its icon.
void SetItemPicture(QTreeWidgetItem *item, const ImageList *images, int index);

// An open data set is read again and left on its row; a closed one is opened,
// read and closed again.
bool TableIsEmpty(SqlDataSet &dataSet);

// One line per record, the fields' texts joined by " - " (each padded with
// blanks to its field's size unless Plain). The query is opened afresh and
// left open. The number of lines.
int QueryToStrings(SqlDataSet &query, const QStringList &fieldNames, bool plain, QStringList &strings);

// One item per record: the first field as the caption, the others as
// sub-items (integers as numbers, amounts with FormatMontant). With
// WithColumns the columns become one per field, captioned from Captions; a
// CaptionsTarget receives the captions. The number of items.
int QueryToListView(SqlDataSet &query, QTreeWidget *listView, bool withColumns, QStringList *captionsTarget,
                    const QStringList &captions, const QStringList &fieldNames);

// The same, and: a field GENERATION_AUTO shows "Oui" and gives the line
// picture 3 when it is "B4" (else nothing); with HideRepeats a column of
// RepeatColumns (1: the caption decides for the first sub-item; p > 1:
// sub-item p - 1) equal to the line before as shown is left blank.
int QueryToListViewEx(SqlDataSet &query, QTreeWidget *listView, bool withColumns, bool hideRepeats,
                      const QList<int> &repeatColumns, QStringList *captionsTarget, const QStringList &captions,
                      const QStringList &fieldNames);
