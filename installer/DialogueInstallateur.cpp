/*
 * Builds the pieces the installer's small windows share, from the parent's style and Qt's window
 * flags.
 */
#include "DialogueInstallateur.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QStyle>

QLabel *ImageInformation(QWidget *parent)
{
    auto *image = new QLabel(parent);
    const int size = parent->style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, parent);
    image->setPixmap(parent->style()->standardIcon(QStyle::SP_MessageBoxInformation, nullptr, parent).pixmap(size, size));
    image->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return image;
}

void PrepareDialogue(QDialog *dialog)
{
    dialog->setModal(true);
    // Changing the flags hides a window already shown, so call this before showing it.
    dialog->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}
