/*
 * Paints a blue gradient, three database cylinders stacked from top to bottom, and the program's
 * name under them. One painter goes through the whole drawing, so paint order decides what covers
 * what. Places and sizes follow the size asked, except the outline width and the smallest font
 * size.
 */
#include "Illustration.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace Ostrel {

namespace {

// One database: a cylinder of the given box.
void cylindre(QPainter &painter, const QRectF &box, const QColor &color)
{
    const qreal lid = box.height() * 0.22;
    QPainterPath body;
    body.moveTo(box.left(), box.top() + lid / 2);
    body.lineTo(box.left(), box.bottom() - lid / 2);
    // Qt counts angles anticlockwise from three o'clock, so the arc leaves the left edge and
    // passes through the bottom to the right edge.
    body.arcTo(QRectF(box.left(), box.bottom() - lid, box.width(), lid), 180, 180);
    body.lineTo(box.right(), box.top() + lid / 2);
    body.closeSubpath();
    QLinearGradient shade(box.topLeft(), box.topRight());
    shade.setColorAt(0, color.darker(130));
    shade.setColorAt(0.45, color.lighter(135));
    shade.setColorAt(1, color.darker(150));
    painter.setPen(QPen(color.darker(200), 1.2));
    painter.setBrush(shade);
    painter.drawPath(body);
    painter.setBrush(color.lighter(150));
    painter.drawEllipse(QRectF(box.left(), box.top(), box.width(), lid));
}

} // namespace

QPixmap ImageBases(const QSize &size)
{
    QPixmap image(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient band(0, 0, 0, size.height());
    band.setColorAt(0, QColor(24, 62, 120));
    band.setColorAt(1, QColor(70, 130, 190));
    // A new pixmap's pixels are undefined, so the band has to cover all of it.
    painter.fillRect(image.rect(), band);

    const qreal width = size.width() * 0.5;
    const qreal height = width * 0.5;
    const qreal left = (size.width() - width) / 2;
    qreal top = size.height() * 0.18;
    for (const QColor &color : {QColor(236, 180, 60), QColor(90, 180, 110), QColor(200, 90, 80)}) {
        cylindre(painter, QRectF(left, top, width, height), color);
        // The step is shorter than a cylinder, whose lid thus covers the foot of the one above: at
        // 150 x 330, heights of 37.5 start 31.9 apart.
        top += height * 0.85;
    }
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(std::max(12, size.width() / 7));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, size.height() * 0.78, size.width(), size.height() * 0.2), Qt::AlignCenter,
                     QStringLiteral("Ostrel"));
    return image;
}

} // namespace Ostrel
