/*
 * Paints a 120 by 280 gradient, then lets the caller draw over it with the same prepared painter.
 */
#include "WizardPicture.h"

#include <QLinearGradient>
#include <QPainter>

QPixmap WizardPicture(const std::function<void(QPainter &)> &drawing)
{
    QPixmap picture(120, 280);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, 0, picture.height());
    gradient.setColorAt(0, QColor(0, 51, 153));
    gradient.setColorAt(1, QColor(102, 153, 255));
    // Covers the whole picture, because a new QPixmap starts with undefined content.
    painter.fillRect(picture.rect(), gradient);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(QColor(255, 255, 255, 60));
    drawing(painter);
    return picture;
}
