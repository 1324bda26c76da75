#include "LogIcons.h"

#include "TypeDefs.h"

#include <QPainter>
#include <QPixmap>

namespace {

QIcon badge(const QColor &color, const QString &letter)
{
    QIcon icon;
    for (int size : {16, 32}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(color.darker(140));
        painter.setBrush(color);
        painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
        QFont font = painter.font();
        font.setBold(true);
        font.setPixelSize(size * 11 / 16);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, letter);
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}

} // namespace

QIcon LogTypeIcon(int type)
{
    static const QIcon icons[kLogTypeCount] = {
        badge(QColor(128, 128, 128), QStringLiteral("?")),
        badge(QColor(30, 100, 200), QStringLiteral("i")),
        badge(QColor(200, 30, 30), QStringLiteral("×")),
        badge(QColor(40, 140, 60), QStringLiteral("U")),
        badge(QColor(110, 60, 160), QStringLiteral("S")),
        badge(QColor(230, 140, 0), QStringLiteral("!")),
    };
    return type >= 0 && type < kLogTypeCount ? icons[type] : icons[ltUnknown];
}

QIcon LogApplicationIcon()
{
    static const QIcon icon = badge(QColor(30, 100, 200), QStringLiteral("L"));
    return icon;
}

QIcon LogNoMessageIcon()
{
    static const QIcon icon = badge(QColor(160, 160, 160), QStringLiteral("L"));
    return icon;
}

QIcon LogErrorIcon()
{
    static const QIcon icon = badge(QColor(200, 30, 30), QStringLiteral("L"));
    return icon;
}
