#pragma once
// A framed group of exclusive choices read and set by position, where "no
// choice" (-1) is a state of its own: the dialogs store a code for each item
// and leave the group empty when the row's code matches none.

#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox
{
    Q_OBJECT
public:
    TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent = nullptr);

    int Count() const { return int(FButtons.size()); }
    QRadioButton *Item(int index) const { return FButtons.at(index); }
    // The chosen item, -1 when none is.
    int ItemIndex() const;
    // -1, or any index outside the items, clears the choice.
    void SetItemIndex(int index);
    // Lays the items out in that many columns, filled one after the other.
    void SetColumns(int columns);

signals:
    // The user chose an item (not emitted by SetItemIndex).
    void Clicked(int index);

private:
    QButtonGroup *FGroup;
    QList<QRadioButton *> FButtons;
};
