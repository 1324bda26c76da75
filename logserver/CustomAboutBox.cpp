/*
 * Runs the modal about box and puts facts about the machine into words: kernel name and version,
 * distribution, memory. Execute hands the component itself to the form, starts the sound, then
 * blocks until the window closes. The free functions keep no state, so each call computes its
 * answer afresh.
 */
#include "CustomAboutBox.h"

#include "fAboutBox.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QSysInfo>
#include <unistd.h>

namespace {

// No sound library ships with the program: the desktop's player runs on its own.
void playWithoutWaiting(const QString &soundFile)
{
    // The first player found on the PATH is used; with neither installed the box opens silently.
    for (const char *player : {"paplay", "aplay"}) {
        const QString program = QStandardPaths::findExecutable(QString::fromLatin1(player));
        if (!program.isEmpty()) {
            QProcess::startDetached(program, {soundFile});
            return;
        }
    }
}

} // namespace

TCustomAboutBox::TCustomAboutBox(QObject *owner) : QObject(owner) {}

bool TCustomAboutBox::Execute(QWidget *parent)
{
    TfrmAboutBox form(*this, parent);
    if (PlaySound && !SoundFile.isEmpty())
        playWithoutWaiting(SoundFile);
    return form.exec() == QDialog::Accepted;
}

QString AboutSystemLine()
{
    QString name = QSysInfo::kernelType();
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    // The third number is optional: "6.8.0-45-generic" gives 6, 8 and 0, while "6.8" leaves group
    // 3 empty, which toInt turns into 0.
    const QRegularExpressionMatch version =
        QRegularExpression(QStringLiteral("^(\\d+)\\.(\\d+)(?:\\.(\\d+))?")).match(QSysInfo::kernelVersion());
    if (!version.hasMatch())
        return name;
    const int major = version.captured(1).toInt();
    const int minor = version.captured(2).toInt();
    const int build = version.captured(3).toInt();
    const QString distribution = QSysInfo::prettyProductName();
    if (distribution.isEmpty())
        return QStringLiteral("%1 %2.%3 (Build %4)").arg(name).arg(major).arg(minor).arg(build);
    return QStringLiteral("%1 %2.%3 (Build %4: %5)").arg(name).arg(major).arg(minor).arg(build).arg(distribution);
}

QString AboutMemoryText(qint64 kilobytes, const QLocale &locale)
{
    QLocale grouped = locale;
    // The C locale leaves group separators out by default; clearing the option on a copy gives
    // "16,384" there too.
    grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
    return grouped.toString(kilobytes) + QStringLiteral(" Ko");
}

qint64 PhysicalMemoryKilobytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf answers -1 on failure, hence the tests and the 0. A page of 4096 bytes counts as 4.
    return pages > 0 && pageSize > 0 ? qint64(pages) * (pageSize / 1024) : 0;
}
