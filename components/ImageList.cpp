/*
 * Keeps pictures that all share the list's size, so that drawing needs only an index and a corner,
 * and paints the establishment picture in code.
 */
#include "ImageList.h"

#include <QPainter>

ImageList::ImageList(QSize pictureSize, QObject *owner) : QObject(owner), FSize(pictureSize) {}

int ImageList::Add(const QPixmap &picture)
{
    // Proportions are not kept: a 32 by 16 picture in a 16 by 16 list is squeezed to half its
    // width.
    FPictures.append(picture.size() == FSize
                         ? picture
                         : picture.scaled(FSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    emit Changed();
    return Count() - 1;
}

QPixmap ImageList::Picture(int index) const
{
    return index >= 0 && index < Count() ? FPictures.at(index) : QPixmap();
}

void ImageList::Draw(QPainter &painter, int x, int y, int index) const
{
    // An index of -1 thus serves as "no picture".
    if (index >= 0 && index < Count())
        painter.drawPixmap(x, y, FPictures.at(index));
}

QPixmap EtablissementPicture()
{
    QPixmap picture(16, 16);
    // A new QPixmap has undefined contents, so it is cleared before painting.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(0, 51, 153));
    painter.setBrush(QColor(102, 153, 255));
    painter.drawRect(2, 6, 11, 8);
    painter.drawLine(1, 6, 7, 1);
    painter.drawLine(7, 1, 14, 6);
    painter.fillRect(6, 10, 3, 4, Qt::white);
    return picture;
}
