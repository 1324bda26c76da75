/*
 * Holds two combo boxes. The first draws its closed field in paintEvent() and its drop-down rows
 * through a delegate, both ending in DrawItem(), so that they look alike; without an image list it
 * falls back to the platform's drawing. The second completes text as the user types and checks it
 * on leaving: keyPressEvent() notes whether the key erases, textTyped() reads that note during the
 * same key press, and focusOutEvent() decides whether the leave is reported.
 */
#include "ImageComboBox.h"
#include "FocusReturn.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

// Paints the items of the drop-down list through the box's own drawing.
class PictureItemDelegate : public QStyledItemDelegate
{
public:
    explicit PictureItemDelegate(TImageComboBox *box) : QStyledItemDelegate(box), FBox(box) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        painter->save();
        painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        FBox->DrawItem(*painter, option.rect, index.row());
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // Rows grow to the picture's height but never shrink below what the text needs.
        if (FBox->Images())
            size.setHeight(std::max(size.height(), FBox->Images()->PictureSize().height()));
        return size;
    }

private:
    TImageComboBox *FBox;
};

} // namespace

// ----------------------------------------------------------- TImageComboBox

TImageComboBox::TImageComboBox(QWidget *parent)
    : QComboBox(parent), FPlatformDelegate(itemDelegate()), FPictureDelegate(new PictureItemDelegate(this))
{
}

// A list owned by the box goes with the box's children, after the box itself.
TImageComboBox::~TImageComboBox()
{
    // The QWidget destructor deletes the children when this class's members are already gone; a
    // connection still in place would then run SetImageList() on them.
    if (FImageList)
        disconnect(FImageList, nullptr, this, nullptr);
}

void TImageComboBox::SetImageIndexEqual(int value)
{
    FImageIndexEqual = value;
    update();
}

void TImageComboBox::SetImageIndexDefault(int value)
{
    FImageIndexDefault = value;
    update();
}

void TImageComboBox::SetImageList(ImageList *value)
{
    // The old list must be let go first, or its later destruction would clear the new list from
    // the box.
    if (FImageList)
        disconnect(FImageList, nullptr, this, nullptr);
    FImageList = value;
    if (FImageList) {
        connect(FImageList, &QObject::destroyed, this, [this] { SetImageList(nullptr); });
        connect(FImageList, &ImageList::Changed, this, qOverload<>(&QWidget::update));
    }
    setItemDelegate(FImageList ? FPictureDelegate : FPlatformDelegate);
    update();
}

int TImageComboBox::PictureIndex(int item) const
{
    // With 3 pictures, ImageIndexEqual 0 and ImageIndexDefault 2, items 0 to 2 get picture 0 and
    // item 5 gets picture 2.
    const int pictures = FImageList ? FImageList->Count() : 0;
    if (item < pictures)
        return FImageIndexEqual != -1 ? FImageIndexEqual : item;
    return FImageIndexDefault;
}

void TImageComboBox::DrawItem(QPainter &painter, const QRect &rect, int item) const
{
    // With rect.left() 0 and pictures 16 wide, the picture starts at 2 and the text at 2 + 16 + 2
    // = 20. The text moves right even when the item has no picture, which keeps the texts in one
    // column.
    int textLeft = rect.left() + 2;
    if (FImageList) {
        FImageList->Draw(painter, rect.left() + 2, rect.top(), PictureIndex(item));
        textLeft += FImageList->PictureSize().width() + 2;
    }
    const QRect textRect(textLeft, rect.top() + 1, rect.right() - textLeft, rect.height() - 1);
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, itemText(item));
}

void TImageComboBox::paintEvent(QPaintEvent *event)
{
    if (!FImageList) {
        QComboBox::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style gets neither text nor icon, because DrawItem() puts both into the edit field
    // afterwards.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    if (currentIndex() < 0)
        return;
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    painter.setPen(palette().color(QPalette::Text));
    DrawItem(painter, field, currentIndex());
}

// ----------------------------------------------------------- TValidComboBox

TValidComboBox::TValidComboBox(QWidget *parent) : QComboBox(parent)
{
    // This comes first because lineEdit() is null until the box is editable. The built-in
    // completer is removed so that textTyped() alone completes, and NoInsert keeps Return from
    // adding typed text to the items.
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    // textEdited, unlike textChanged, is not emitted for setText(), so text set by the program
    // raises no OnChange.
    connect(lineEdit(), &QLineEdit::textEdited, this, &TValidComboBox::textTyped);
    connect(this, &QComboBox::activated, this, [this] { emit OnChange(this); });
}

bool TValidComboBox::TextIsAnItem() const
{
    return findText(currentText(), Qt::MatchFixedString) >= 0;
}

void TValidComboBox::textTyped(const QString &text)
{
    // Erasing must be able to shorten the text: completing it again would put back what was erased.
    if (FAutoComplete && !FUpdating && !FDeleting && !text.isEmpty()) {
        // The first match in list order wins. Typing "Ab" with an item "Abel" shows "Abel" with
        // "el" selected, so the next typed letter replaces the proposed ending.
        for (int i = 0; i < count(); ++i) {
            const QString item = itemText(i);
            if (!item.startsWith(text, FCompletionCase))
                continue;
            FUpdating = true;
            lineEdit()->setText(item);
            lineEdit()->setSelection(int(text.size()), int(item.size() - text.size()));
            FUpdating = false;
            break;
        }
    }
    emit OnChange(this);
}

void TValidComboBox::keyPressEvent(QKeyEvent *event)
{
    // Set before the base handler, since the line edit emits textEdited from within it, and
    // cleared afterwards so that it covers this key only.
    FDeleting = event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete
                || event->matches(QKeySequence::Cut);
    QComboBox::keyPressEvent(event);
    FDeleting = false;
}

void TValidComboBox::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    if (FocusReturn::IsNotALeave(*event))
        return;
    // An empty text may be left. A refused text returns before OnExit, so receivers of that signal
    // do not see it while FAlwaysValid is set.
    if (FAlwaysValid && !currentText().isEmpty() && !TextIsAnItem()) {
        FocusReturn::TakeBack(this);
        return;
    }
    emit OnExit(this);
}
