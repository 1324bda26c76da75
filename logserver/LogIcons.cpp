/*
 * Draws the coloured letter badges for the message types and the tray's states. Each picture is
 * made at the first request and kept in a function-local static, so later calls return copies that
 * share it. Nothing is drawn before main has made the application object, which icons need.
 */
#include "LogIcons.h"

#include "ProgramIcon.h"
#include "TypeDefs.h"

namespace {

// The log's badges are drawn like the programs' own.
QIcon badge(const QColor &color, const QString &letter)
{
    return ProgramIcon(letter.at(0), color);
}

} // namespace

QIcon LogTypeIcon(int type)
{
    // The type number is the index, so the order here must follow the type constants.
    static const QIcon icons[kLogTypeCount] = {
        badge(QColor(128, 128, 128), QStringLiteral("?")),
        badge(QColor(30, 100, 200), QStringLiteral("i")),
        badge(QColor(200, 30, 30), QStringLiteral("×")),
        badge(QColor(40, 140, 60), QStringLiteral("U")),
        badge(QColor(110, 60, 160), QStringLiteral("S")),
        badge(QColor(230, 140, 0), QStringLiteral("!")),
    };
    return type >= 0 && type < kLogTypeCount ? icons[type] : icons[ltUnknown];
}

QIcon LogApplicationIcon()
{
    static const QIcon icon = badge(QColor(30, 100, 200), QStringLiteral("L"));
    return icon;
}

QIcon LogNoMessageIcon()
{
    static const QIcon icon = badge(QColor(160, 160, 160), QStringLiteral("L"));
    return icon;
}

QIcon LogErrorIcon()
{
    static const QIcon icon = badge(QColor(200, 30, 30), QStringLiteral("L"));
    return icon;
}
