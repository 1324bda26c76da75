#include "ApplicationTitle.h"

#include <QGuiApplication>

namespace {

QString &title()
{
    static QString instance;
    return instance;
}

} // namespace

void SetApplicationTitle(const QString &value)
{
    title() = value;
    // Every title ends with the empty string: Qt appends nothing to any.
    QGuiApplication::setApplicationDisplayName(QStringLiteral(""));
}

QString ApplicationTitle()
{
    return title().isEmpty() ? QCoreApplication::applicationName() : title();
}
