#pragma once
// The family's programs are known by a badge: their initial on a disc of
// their colour. Set as the application's icon, it is the icon of every window
// the program opens, the report previews included.

#include <QColor>
#include <QIcon>

QIcon ProgramIcon(QChar initiale, const QColor &couleur);
