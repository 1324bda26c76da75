#pragma once
// A list of pictures of one size, shared by the controls that draw a picture
// beside an item (combo boxes, grids, list views). Controls hold it through a
// QPointer, so a list that is destroyed is simply forgotten by them.

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QSize>

class QPainter;

class ImageList : public QObject
{
    Q_OBJECT
public:
    explicit ImageList(QSize pictureSize = QSize(16, 16), QObject *owner = nullptr);

    QSize PictureSize() const { return FSize; }
    int Count() const { return int(FPictures.size()); }
    // Adds a picture, scaled to the list's size; returns its index.
    int Add(const QPixmap &picture);
    QPixmap Picture(int index) const;
    // Draws picture `index` with its top-left corner at (x, y); nothing for an index out of range.
    void Draw(QPainter &painter, int x, int y, int index) const;

signals:
    void Changed();

private:
    QSize FSize;
    QList<QPixmap> FPictures;
};

// The small school building drawn before an establishment's number in lists
// of establishments.
QPixmap EtablissementPicture();
