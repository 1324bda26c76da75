#pragma once
// Docking layout of the family's forms: each child is docked to the top, the
// bottom, the left or the right of what its earlier siblings left free, or
// fills the rest, or is left where it stands. Docked children keep their own
// height (top, bottom) or width (left, right), so a control that folds itself
// to a strip only changes its own height and the layout follows.

#include <QLayout>
#include <QList>

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class AlignLayout : public QLayout
{
    Q_OBJECT
public:
    explicit AlignLayout(QWidget *parent = nullptr);
    ~AlignLayout() override;

    using QLayout::addWidget;
    void addWidget(QWidget *widget, TAlign align);
    // Docks a widget of this layout anew; a widget not yet in it is added.
    void SetAlign(QWidget *widget, TAlign align);
    TAlign Align(const QWidget *widget) const;

    // The docking layout of a widget's parent, if it has one.
    static AlignLayout *OfParent(const QWidget *widget);
    // Lays the parent out again now, after a docked child changed its own size.
    void Relayout();
    // Gives a control a new height that its parent's layout keeps: a docked
    // child is laid out again, a child of another layout gets a fixed height.
    static void SetHeight(QWidget *widget, int height);

    void addItem(QLayoutItem *item) override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    int count() const override { return int(FItems.size()); }
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Docked
    {
        QLayoutItem *item;
        TAlign align;
    };
    int indexOf(const QWidget *widget) const;
    QList<Docked> itemsDockedTo(TAlign align) const;
    QSize dockedSize(bool minimum) const;

    QList<Docked> FItems;
};
