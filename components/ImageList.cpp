#include "ImageList.h"

#include <QPainter>

ImageList::ImageList(QSize pictureSize, QObject *owner) : QObject(owner), FSize(pictureSize) {}

int ImageList::Add(const QPixmap &picture)
{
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
    if (index >= 0 && index < Count())
        painter.drawPixmap(x, y, FPictures.at(index));
}
