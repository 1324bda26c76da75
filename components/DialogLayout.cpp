/*
 * Builds the layouts of dialogs and wizards from widgets the caller has already made;
 * WizardPageLayout relies on pages made by WizardPages.
 */
#include "DialogLayout.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

QHBoxLayout *RightAlignedButtons(std::initializer_list<QWidget *> buttons)
{
    auto *row = new QHBoxLayout;
    // The stretch takes the spare width and so pushes the buttons to the right.
    row->addStretch();
    for (QWidget *button : buttons)
        row->addWidget(button);
    return row;
}

void WizardFrame(QWidget *dialog, QWidget *picture, QWidget *pages, std::initializer_list<QWidget *> buttons)
{
    auto *top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addWidget(pages, 1);
    auto *trait = new QFrame(dialog);
    trait->setFrameShape(QFrame::HLine);
    trait->setFrameShadow(QFrame::Sunken);
    // Built on the dialog, this layout becomes its own and makes the widgets added below its
    // children.
    auto *layout = new QVBoxLayout(dialog);
    layout->addLayout(top, 1);
    layout->addWidget(trait);
    layout->addLayout(RightAlignedButtons(buttons));
}

QStackedWidget *WizardPages(QWidget *parent, int count)
{
    auto *pages = new QStackedWidget(parent);
    pages->setObjectName(QStringLiteral("nbPages"));
    for (int i = 0; i < count; ++i) {
        auto *page = new QWidget(pages);
        new QVBoxLayout(page);
        pages->addWidget(page);
    }
    return pages;
}

QVBoxLayout *WizardPageLayout(const QStackedWidget *pages, int index)
{
    // The unchecked cast needs an existing index and a page whose layout is the QVBoxLayout that
    // WizardPages gave it.
    return static_cast<QVBoxLayout *>(pages->widget(index)->layout());
}

void SetEnabled(std::initializer_list<QWidget *> controls, bool enabled)
{
    for (QWidget *control : controls)
        control->setEnabled(enabled);
}
