#pragma once
// The family's value combo boxes: TImageComboBox draws a picture of an image
// list before each item (establishment lists); TValidComboBox completes the
// typed text with the first matching item and will not be left with a text
// that is none of its items (accounts, management codes, chapters).

#include "ImageList.h"

#include <QComboBox>
#include <QPointer>

class QAbstractItemDelegate;

class TImageComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TImageComboBox(QWidget *parent = nullptr);
    ~TImageComboBox() override;

    int ImageIndexEqual() const { return FImageIndexEqual; }
    void SetImageIndexEqual(int value);
    int ImageIndexDefault() const { return FImageIndexDefault; }
    void SetImageIndexDefault(int value);
    ImageList *Images() const { return FImageList; }
    // With a list the box draws its items itself; without one the platform does.
    void SetImageList(ImageList *value);

    // The picture drawn before item `item`: below the number of pictures,
    // ImageIndexEqual when set (not -1), else the item's own index; beyond
    // them ImageIndexDefault.
    int PictureIndex(int item) const;
    // Draws item `item` into `rect`: the picture 2 pixels from the left edge,
    // the text to its right 1 pixel below the top.
    void DrawItem(QPainter &painter, const QRect &rect, int item) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<ImageList> FImageList;
    int FImageIndexEqual = -1;
    int FImageIndexDefault = -1;
    QAbstractItemDelegate *FPlatformDelegate;
    QAbstractItemDelegate *FPictureDelegate;
};

class TValidComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit TValidComboBox(QWidget *parent = nullptr);

    bool AlwaysValid() const { return FAlwaysValid; }
    void SetAlwaysValid(bool value) { FAlwaysValid = value; }
    // Typed text is completed with the first item beginning with it, by
    // default in the same case; without completion the text stays as typed.
    void SetAutoComplete(bool value) { FAutoComplete = value; }
    void SetCompletionCase(Qt::CaseSensitivity value) { FCompletionCase = value; }
    // True when the text is one of the items, compared without regard to case.
    bool TextIsAnItem() const;

signals:
    // Once per change by the user, after the completion.
    void OnChange(QObject *sender);
    void OnExit(QObject *sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void textTyped(const QString &text);

    bool FAlwaysValid = true;
    bool FAutoComplete = true;
    Qt::CaseSensitivity FCompletionCase = Qt::CaseSensitive;
    bool FUpdating = false;
    bool FDeleting = false;
};
