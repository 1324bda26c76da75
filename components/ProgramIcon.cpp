/*
 * Draws the initial in white on a coloured disc, once per icon size, so that small icons are not
 * scaled down from a large one.
 */
#include "ProgramIcon.h"

#include <QPainter>
#include <QPixmap>

QIcon ProgramIcon(QChar initiale, const QColor &couleur)
{
    QIcon icon;
    for (int size : {16, 32, 48}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(couleur.darker(140));
        painter.setBrush(couleur);
        // The half-pixel inset keeps the one-pixel outline inside the pixmap.
        painter.drawEllipse(QRectF(0.5, 0.5, size - 1.0, size - 1.0));
        QFont font = painter.font();
        font.setBold(true);
        // Gives letters of 11, 22 and 33 pixels.
        font.setPixelSize(size * 11 / 16);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(pixmap.rect(), Qt::AlignCenter, QString(initiale));
        painter.end();
        icon.addPixmap(pixmap);
    }
    return icon;
}
