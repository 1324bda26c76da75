#pragma once
// Shows a grid cell's code as what it means ("R" as "Recettes"), written as
// the family's grids write their texts: 2 pixels in from the cell's edge,
// with the column's alignment.

#include <QStyledItemDelegate>
#include <functional>

class CodeTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using Meaning = std::function<QString(const QString &code)>;

    CodeTextDelegate(Meaning meaning, Qt::Alignment alignment, QObject *parent = nullptr);

    QString displayText(const QVariant &value, const QLocale &locale) const override;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    Meaning FMeaning;
    Qt::Alignment FAlignment;
};
