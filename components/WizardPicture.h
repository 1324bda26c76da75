#pragma once
// The picture on the left of the family's wizards: the family's blue, dark at
// the top and light at the bottom, and the wizard's own drawing on it in
// white (a 2-pixel pen, a light veil as brush, antialiased).

#include <QPixmap>
#include <functional>

class QPainter;

QPixmap WizardPicture(const std::function<void(QPainter &)> &drawing);
