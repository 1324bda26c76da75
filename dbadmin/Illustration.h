#pragma once
// The picture of the program's windows: a stack of databases on a blue band,
// drawn at the size asked.

#include <QPixmap>

namespace Ostrel {

QPixmap ImageBases(const QSize &size);

} // namespace Ostrel
