/*
 * Builds a fixed-size dialog with the application's icon, title, version and credits above one OK
 * button, and runs it modally over the active window. The constructor creates the widgets first,
 * then nests them in layouts, and freezes the size last, once there is a finished layout to
 * measure.
 */
#include "About.h"

#include "ApplicationTitle.h"
#include "Globales.h"
#include "Tools.h"
#include "UBoutonsVek.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>
#include <memory>

TfrmAbout::TfrmAbout(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("A propos"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    SetFormFont(this, PoliceEcran);

    auto *icon = new QLabel(this);
    // Without an application icon the picture would stay empty, so the style's computer icon takes
    // its place.
    const QIcon appIcon = QApplication::windowIcon().isNull()
                              ? style()->standardIcon(QStyle::SP_ComputerIcon)
                              : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(48, 48));

    ProductName = new QLabel(ApplicationTitle(), this);
    QFont bold = ProductName->font();
    bold.setBold(true);
    // Relative to the label's current font: 9 points become 11.
    bold.setPointSize(bold.pointSize() + 2);
    ProductName->setFont(bold);
    Version = new QLabel(QStringLiteral("Version %1 du %2").arg(VersionApplication, DateVersion), this);
    Copyright = new QLabel(QStringLiteral("Vek"), this);
    Comments = new QLabel(QStringLiteral("Auteur : Vornax"), this);

    auto *texts = new QVBoxLayout;
    for (QLabel *label : {ProductName, Version, Copyright, Comments})
        texts->addWidget(label);
    auto *top = new QHBoxLayout;
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addSpacing(12);
    top->addLayout(texts);

    OKButton = new TBoutonOK(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(buttons);
    // sizeHint() measures only what the layouts already hold, so this has to stay last.
    setFixedSize(sizeHint());
}

int ShowAbout()
{
    // The active window may be null, which leaves the dialog without a parent. With a parent, the
    // unique_ptr still deletes it on return; otherwise it would live as long as that window.
    auto about = std::make_unique<TfrmAbout>(QApplication::activeWindow());
    return about->exec();
}
