/*
 * Draws a code cell entirely by itself, passing the code through a caller's function for the text
 * and taking font and colours from the style option.
 */
#include "CodeTextDelegate.h"

#include "MavoDBGrid.h"

#include <QPainter>

CodeTextDelegate::CodeTextDelegate(Meaning meaning, Qt::Alignment alignment, QObject *parent)
    : QStyledItemDelegate(parent), FMeaning(std::move(meaning)), FAlignment(alignment)
{
}

QString CodeTextDelegate::displayText(const QVariant &value, const QLocale &) const
{
    // FMeaning must hold a function: calling an empty std::function throws.
    return FMeaning(value.toString());
}

void CodeTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const bool selected = option.state & QStyle::State_Selected;
    // The painter is shared with other cells, so its state is put back afterwards.
    painter->save();
    painter->setFont(option.font);
    painter->setBrush(option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    TMavoDBGrid::WriteCellText(*painter, option.rect, 2, 2, displayText(index.data(Qt::DisplayRole), {}), FAlignment);
    painter->restore();
}
