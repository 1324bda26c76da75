/*
 * Paints the button icons in code with QPainter. The public functions pass a painting routine to
 * draw, which runs it on a fresh transparent pixmap; the tick and the arrow are shared shapes,
 * varied by offset, colour or direction. Coordinates are pixels within the glyph sizes set in the
 * header, so a changed size needs changed shapes.
 */
#include "ButtonGlyphs.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>

#include <functional>

namespace ButtonGlyphs {

namespace {

QPixmap draw(QSize size, const std::function<void(QPainter &)> &paint)
{
    QPixmap pixmap(size);
    // A new QPixmap has undefined content, so it is cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    paint(painter);
    return pixmap;
}

void checkMark(QPainter &p, const QColor &colour, qreal dx = 0, qreal dy = 0)
{
    p.setPen(QPen(colour, 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPolyline(QPolygonF({QPointF(2.5 + dx, 8.5 + dy), QPointF(6.5 + dx, 12.5 + dy), QPointF(13.5 + dx, 3.5 + dy)}));
}

void arrow(QPainter &p, bool pointsRight)
{
    // The shape points left with its tip at x = 2. Mirroring by 16 - x moves the tip to 14 and
    // keeps the arrow inside the 16-pixel square.
    QPolygonF shape({QPointF(2, 8), QPointF(8, 2), QPointF(8, 5.5), QPointF(14, 5.5),
                     QPointF(14, 10.5), QPointF(8, 10.5), QPointF(8, 14)});
    if (pointsRight) {
        for (QPointF &point : shape)
            point.setX(16 - point.x());
    }
    p.setPen(QPen(QColor(0x1f, 0x3f, 0x8f), 1));
    p.setBrush(QColor(0x4a, 0x7c, 0xd9));
    p.drawPolygon(shape);
}

// A sheet of paper with a tick: the changes are written.
void applyPicture(QPainter &p, const QColor &sheet, const QColor &edge, const QColor &tick)
{
    p.setPen(QPen(edge, 1));
    p.setBrush(sheet);
    // Half coordinates centre the one-pixel pen on whole pixels, so antialiasing does not blur the
    // edges.
    p.drawRect(QRectF(1.5, 1.5, 11, 15));
    p.setPen(QPen(edge, 1));
    // Draws text lines at 5.5, 8.5 and 11.5; the next, 14.5, is past the limit.
    for (qreal y = 5.5; y < 14; y += 3)
        p.drawLine(QPointF(3.5, y), QPointF(10.5, y));
    // The offset moves the tick's right end from (13.5, 3.5) to (18.5, 5.5), beyond the sheet's
    // edge but within the 21 by 18 picture.
    checkMark(p, tick, 5, 2);
}

} // namespace

QIcon ok()
{
    return QIcon(draw(kGlyphSize, [](QPainter &p) { checkMark(p, QColor(0x1e, 0x8c, 0x2e)); }));
}

QIcon cancel()
{
    return QIcon(draw(kGlyphSize, [](QPainter &p) {
        p.setPen(QPen(QColor(0xc6, 0x28, 0x28), 2.6, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    }));
}

QIcon help()
{
    return QIcon(draw(kGlyphSize, [](QPainter &p) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x2a, 0x5d, 0xb0));
        p.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        QFont font = p.font();
        font.setBold(true);
        // A size in pixels keeps the question mark fitted to the disc whatever the screen's font
        // resolution.
        font.setPixelSize(12);
        p.setFont(font);
        p.setPen(Qt::white);
        p.drawText(QRectF(0, 0, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
    }));
}

QIcon apply()
{
    QIcon icon;
    icon.addPixmap(draw(kApplyGlyphSize, [](QPainter &p) {
        applyPicture(p, Qt::white, QColor(0x50, 0x50, 0x50), QColor(0x1e, 0x8c, 0x2e));
    }), QIcon::Normal);
    // With no pixmap for this state, Qt would derive a greyed one from the normal picture.
    icon.addPixmap(draw(kApplyGlyphSize, [](QPainter &p) {
        applyPicture(p, QColor(0xe8, 0xe8, 0xe8), QColor(0xa0, 0xa0, 0xa0), QColor(0xa0, 0xa0, 0xa0));
    }), QIcon::Disabled);
    return icon;
}

QIcon previous()
{
    return QIcon(draw(kGlyphSize, [](QPainter &p) { arrow(p, false); }));
}

QIcon next()
{
    return QIcon(draw(kGlyphSize, [](QPainter &p) { arrow(p, true); }));
}

} // namespace ButtonGlyphs
