/*
 * Each button's id in FGroup is its position in FButtons, which lets ItemIndex return the checked
 * id directly, -1 when there is none. Clicked comes from idClicked, which a change made in code
 * does not emit.
 */
#include "RadioGroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>
#include <QVBoxLayout>

TRadioGroup::TRadioGroup(const QString &caption, const QStringList &items, QWidget *parent)
    : QGroupBox(caption, parent), FGroup(new QButtonGroup(this))
{
    auto *layout = new QVBoxLayout(this);
    for (const QString &text : items) {
        auto *button = new QRadioButton(text, this);
        FGroup->addButton(button, int(FButtons.size()));
        FButtons.append(button);
        layout->addWidget(button);
    }
    connect(FGroup, &QButtonGroup::idClicked, this, &TRadioGroup::Clicked);
}

int TRadioGroup::ItemIndex() const
{
    return FGroup->checkedId();
}

void TRadioGroup::SetItemIndex(int index)
{
    if (index >= 0 && index < Count()) {
        FButtons.at(index)->setChecked(true);
        return;
    }
    // An exclusive group keeps one button checked: lift the rule to clear it.
    FGroup->setExclusive(false);
    for (QRadioButton *button : FButtons)
        button->setChecked(false);
    FGroup->setExclusive(true);
}

void TRadioGroup::SetColumns(int columns)
{
    if (columns < 1 || FButtons.isEmpty())
        return;
    // A widget takes no second layout while it has one. The buttons belong to the group box, so
    // they outlive the old layout.
    delete layout();
    auto *grid = new QGridLayout(this);
    // Rounded up: five items in two columns give three rows, and item 3 starts the second column.
    const int rows = (Count() + columns - 1) / columns;
    for (int i = 0; i < Count(); ++i)
        grid->addWidget(FButtons.at(i), i % rows, i / rows);
}
