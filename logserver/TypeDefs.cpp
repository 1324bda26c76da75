/*
 * Holds the log messages in memory, counts them by type and user, shows the filtered ones in a
 * view, and reads and writes them as semicolon-separated Cp1252 lines. New and loaded messages
 * both enter through Append, which keeps the counts in step with the vector; Forget undoes this
 * for a deletion and Clear resets everything. The list owns the messages while the view receives
 * raw pointers, so rows must go before their messages are destroyed. A changed filter rebuilds the
 * rows through Refilter.
 */
#include "TypeDefs.h"

#include "Cp1252.h"
#include "LibTools.h"
#include "SaveFile.h"
#include "VekError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <cstdio>

namespace {

// Indexed by type number. The same names are written to the log file, so a renamed type would make
// existing lines load as "Inconnu".
const QString kTypeNames[kLogTypeCount] = {
    QStringLiteral("Inconnu"), QStringLiteral("Information"), QStringLiteral("Erreur"),
    QStringLiteral("Utilisateur"), QStringLiteral("Systeme"), QStringLiteral("Avertissement"),
};

const QString kDateFormat = QStringLiteral("dd/MM/yyyy");
const QString kDateTimeFormat = QStringLiteral("dd/MM/yyyy HH:mm:ss");

// One clock for the whole program, not one per list. While it is empty, now() uses the system
// time.
TLogList::Clock &testClock()
{
    static TLogList::Clock current;
    return current;
}

QDateTime now()
{
    return testClock() ? testClock()() : QDateTime::currentDateTime();
}

// Only a to z change: the comparisons of type and user names leave accented
// letters as they stand.
QString upperAsciiLetters(const QString &text)
{
    QString result = text;
    for (QChar &c : result)
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - 'a' + 'A');
    return result;
}

// A date typed or written as the short date format, with an optional time.
QDateTime parseFilterDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The whole text must match a format, so a day without a time fails the first two and is read
    // by the last as midnight.
    for (const char *format : {"d/M/yyyy H:m:s", "d/M/yyyy H:m", "d/M/yyyy"}) {
        const QDateTime parsed = QDateTime::fromString(trimmed, QLatin1String(format));
        if (parsed.isValid())
            return parsed;
    }
    // Empty text ends here too, which is why callers test for an empty filter first.
    throw ConversionError(QStringLiteral("« %1 » n'est pas une date correcte.").arg(text));
}

const QDateTime &earliestDate()
{
    static const QDateTime date = parseFilterDate(QStringLiteral("01/01/1900 00:00:00"));
    return date;
}

// A field that holds a line break would cut its message in two in the file.
QString oneLine(const QString &field)
{
    if (!field.contains(QLatin1Char('\n')) && !field.contains(QLatin1Char('\r')))
        return field;
    QString result = field;
    // The pair goes first, so that CR LF becomes one space and not two.
    result.replace(QLatin1String("\r\n"), QLatin1String(" "));
    result.replace(QLatin1Char('\r'), QLatin1Char(' '));
    result.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return result;
}

// A longer line is cut there, the rest of it skipped: a file of any size is
// read with memory bounded by the messages kept.
constexpr qsizetype kMaxLogLine = 64 * 1024;

// The lines of a file as the family writes them: CR LF, LF or CR alone.
class LineReader
{
public:
    // Only a reference is kept: the file must be open already and outlive the reader.
    explicit LineReader(QFile &file) : FFile(file) {}

    // False at the end of the file; throws FileError when it cannot be read.
    bool Next(QByteArray &line)
    {
        line.clear();
        // Tells an empty line from the end of the file. A last line without a line break still
        // returns true; a file ending in a line break gives no extra empty line.
        bool any = false;
        for (;;) {
            if (FPos == FBuffer.size() && !Fill())
                return any;
            // The LF of a CR LF pair is skipped at the following call, because it may lie in a
            // block not read yet. If it was the block's last byte, the loop refills before looking
            // for a line.
            if (FSkipLf) {
                FSkipLf = false;
                if (FBuffer.at(FPos) == '\n' && ++FPos == FBuffer.size())
                    continue;
            }
            any = true;
            qsizetype end = FPos;
            while (end < FBuffer.size() && FBuffer.at(end) != '\r' && FBuffer.at(end) != '\n')
                ++end;
            // Once the line is full, room is 0 and the scan goes on without storing. A line of
            // 70000 bytes keeps 65536 and loses 4464.
            const qsizetype room = kMaxLogLine - line.size();
            line.append(FBuffer.constData() + FPos, std::min(end - FPos, room));
            // No line break in this block: what was found is kept and the line continues in the
            // next one.
            if (end == FBuffer.size()) {
                FPos = end;
                continue;
            }
            FSkipLf = FBuffer.at(end) == '\r';
            FPos = end + 1;
            return true;
        }
    }

private:
    bool Fill()
    {
        FBuffer = FFile.read(64 * 1024);
        FPos = 0;
        // An empty read means either the end or a failure; only the error state tells them apart.
        if (FFile.error() != QFileDevice::NoError)
            throw FileError(QStringLiteral("Impossible de lire le journal « %1 ».").arg(FFile.fileName()), FFile.fileName());
        return !FBuffer.isEmpty();
    }

    QFile &FFile;
    QByteArray FBuffer;
    qsizetype FPos = 0;
    bool FSkipLf = false;
};

// The field of that number, empty when the line has fewer.
QString exactField(const QString &line, int n)
{
    // Empty fields count: in "a;;b", field 2 is "b".
    const QStringList fields = line.split(QLatin1Char(';'));
    return n < fields.size() ? fields.at(n) : QString();
}

// The date and time the file wrote, or the time of reading when it cannot be read.
QDateTime readLogTime(const QString &field)
{
    QDateTime time = QDateTime::fromString(field, kDateTimeFormat);
    // FormatLogTime leaves out the time at midnight, so a date alone is a normal value here and
    // gives the start of that day.
    if (!time.isValid())
        if (const QDate date = QDate::fromString(field, kDateFormat); date.isValid())
            time = date.startOfDay();
    return time.isValid() ? time : now();
}

// A blank line, or one holding control characters (a binary file read by
// mistake), is no message.
bool isMessageLine(const QString &line)
{
    if (line.isEmpty())
        return false;
    return std::none_of(line.cbegin(), line.cend(), [](QChar c) {
        return c.unicode() < 0x20 && c != QLatin1Char('\t');
    });
}

QString writeFailure(const QString &name)
{
    // Called after a save has failed, to find the likeliest reason from the state of the path.
    const QFileInfo info(name);
    if (!info.absoluteDir().exists())
        return QStringLiteral("Impossible d'enregistrer le journal dans « %1 » : le dossier n'existe pas.").arg(name);
    if (info.isDir())
        return QStringLiteral("Impossible d'enregistrer le journal dans « %1 » : c'est un dossier.").arg(name);
    return QStringLiteral("Impossible d'enregistrer le journal dans « %1 » : écriture refusée ou disque plein.").arg(name);
}

} // namespace

QString LogTypeName(int type)
{
    return type >= 0 && type < kLogTypeCount ? kTypeNames[type] : kTypeNames[ltUnknown];
}

int LogTypeFromName(const QString &name)
{
    // Unlisted names, the empty one included, give ltUnknown, so a damaged type field does not
    // lose the message.
    const QString wanted = upperAsciiLetters(name);
    for (int type = 0; type < kLogTypeCount; ++type)
        if (wanted == upperAsciiLetters(kTypeNames[type]))
            return type;
    return ltUnknown;
}

QString FormatLogTime(const QDateTime &time)
{
    if (time.time() == QTime(0, 0))
        return time.toString(kDateFormat);
    return time.toString(kDateTimeFormat);
}

QString LogMessageToLine(const TLogMessage &message)
{
    // This order is the file format: type, message, time, user, comment, computer, as fields 0 to
    // 5. MessageFromLine reads them by these numbers, so both must change together.
    return QStringList{LogTypeName(message.LogType), oneLine(message.Msg), FormatLogTime(message.Time),
                       oneLine(message.User), oneLine(message.Comment), oneLine(message.Computer)}
        .join(QLatin1Char(';'));
}

TLogList::TLogList(TLogView *view) : FView(view) {}

TLogList::~TLogList()
{
    // Detached first, so that nothing the list does while ending reaches the view.
    FView = nullptr;
    if (!FSaveOnQuit)
        return;
    // An exception leaving a destructor would end the program abruptly, so a failed save is only
    // reported on stderr.
    try {
        Save();
    } catch (const FileError &error) {
        // Nobody is left to show it to: the program is ending.
        const QString told = QStringLiteral("Eventra : %1 Les messages ne sont pas enregistrés.").arg(error.message());
        std::fprintf(stderr, "%s\n", told.toLocal8Bit().constData());
    }
}

TLogMessage *TLogList::GetMessage(int index) const
{
    // The list keeps ownership: the pointer is valid until the message is removed, and growing the
    // vector does not move it.
    return index >= 0 && index < Count() ? FMessages[size_t(index)].get() : nullptr;
}

void TLogList::AddMsg(int type, const QString &msg, const QString &user, const QString &comment)
{
    auto message = std::make_unique<TLogMessage>();
    // LogType indexes FTypeCounts and serves as a shift, so a number out of range must not be
    // stored.
    message->LogType = static_cast<unsigned char>(type >= 0 && type < kLogTypeCount ? type : ltUnknown);
    message->Msg = msg;
    message->Time = now();
    message->User = user;
    message->Computer = NomOrdinateur();
    message->Comment = comment;
    Append(std::move(message));
}

void TLogList::Append(std::unique_ptr<TLogMessage> message)
{
    ++FTypeCounts[message->LogType];
    const int index = Count();
    // Taken before the move below, which leaves the unique_ptr empty.
    TLogMessage *added = message.get();
    FUserCounts.add(added->User);
    FMessages.push_back(std::move(message));

    // Only the type filter decides here; the user and date filters apply at
    // the next Refilter.
    if (!FView || !(FTypeFilter & (1 << added->LogType)))
        return;
    ShowMessageItem(added, index);
    // Reached only by types the filter lets through, so a hidden error does not bring the log up.
    if (FShowOnInsert || (FShowOnError && added->LogType == ltError))
        FView->ShowLog();
}

void TLogList::AddUnknown(const QString &msg, const QString &user, const QString &comment) { AddMsg(ltUnknown, msg, user, comment); }
void TLogList::AddInfo(const QString &msg, const QString &user, const QString &comment) { AddMsg(ltInfo, msg, user, comment); }
void TLogList::AddError(const QString &msg, const QString &user, const QString &comment) { AddMsg(ltError, msg, user, comment); }
void TLogList::AddUser(const QString &msg, const QString &user, const QString &comment) { AddMsg(ltUser, msg, user, comment); }
void TLogList::AddSystem(const QString &msg, const QString &user, const QString &comment) { AddMsg(ltSystem, msg, user, comment); }
void TLogList::AddWarning(const QString &msg, const QString &user, const QString &comment) { AddMsg(ltWarning, msg, user, comment); }

// One bit per type number: types 1 and 2 together are 2 + 4 = 6.
void TLogList::SetTypeFilter(int types)
{
    if (types == FTypeFilter)
        return;
    FTypeFilter = types;
    Refilter();
}

void TLogList::SetUserFilter(const QString &user)
{
    if (user == FUserFilter)
        return;
    FUserFilter = user;
    Refilter();
}

void TLogList::SetDateFilter(const QString &date)
{
    if (date == FDateFilter)
        return;
    // Parsed only for its exception: a wrong date leaves the old filter in place, and Refilter can
    // rely on the stored text being readable.
    if (!date.isEmpty())
        parseFilterDate(date);
    FDateFilter = date;
    Refilter();
}

int TLogList::TypeCount(int type) const
{
    return type >= 0 && type < kLogTypeCount ? FTypeCounts[type] : 0;
}

bool TLogList::Passes(const TLogMessage &message, const QDateTime &from) const
{
    // The start date is inclusive: a message at exactly that moment passes.
    if (!(FTypeFilter & (1 << message.LogType)) || message.Time < from)
        return false;
    return FUserFilter.isEmpty() || upperAsciiLetters(message.User) == upperAsciiLetters(FUserFilter);
}

void TLogList::Refilter()
{
    // Parsed before BeginUpdate, so an exception could not leave the view in the middle of an
    // update. Without a date filter the limit is still the year 1900, which hides anything
    // earlier.
    const QDateTime from = FDateFilter.isEmpty() ? earliestDate() : parseFilterDate(FDateFilter);
    if (!FView)
        return;
    FView->BeginUpdate();
    FView->ClearRows();
    for (int index = 0; index < Count(); ++index) {
        TLogMessage *message = FMessages[size_t(index)].get();
        // ClearRows has dropped all rows, so the flag is reset even for messages that no longer
        // pass.
        message->Shown = false;
        if (Passes(*message, from))
            ShowMessageItem(message, index);
    }
    FView->EndUpdate();
}

void TLogList::ShowMessageItem(TLogMessage *message, int /*index*/)
{
    // Callers have checked that FView is set.
    FView->AddRow(message, FInsertFirst);
    message->Shown = true;
}

void TLogList::Forget(const TLogMessage &message)
{
    // Takes back what Append counted, but leaves the message in the vector. It must run while the
    // message is still alive, as it reads its fields and gives its address to the view.
    --FTypeCounts[message.LogType];
    FUserCounts.remove(message.User);
    if (FView && message.Shown)
        FView->RemoveRow(const_cast<TLogMessage *>(&message));
}

void TLogList::Clear()
{
    // The rows go first, while the messages they point to still exist. The filters are kept.
    if (FView)
        FView->ClearRows();
    FUserCounts.clear();
    std::fill(std::begin(FTypeCounts), std::end(FTypeCounts), 0);
    FMessages.clear();
}

void TLogList::Delete(int index)
{
    if (index < 0 || FMessages.empty())
        return;
    // An index past the end removes the last message: with 3 messages, Delete(10) removes index 2.
    index = std::min(index, Count() - 1);
    Forget(*FMessages[size_t(index)]);
    FMessages.erase(FMessages.begin() + index);
}

void TLogList::DeleteMessages(const QList<TLogMessage *> &messages)
{
    if (messages.isEmpty())
        return;
    // As a set, a pointer given twice is uncounted once, and one that is not in this list is
    // ignored.
    const QSet<const TLogMessage *> doomed(messages.cbegin(), messages.cend());
    if (FView)
        FView->BeginUpdate();
    for (const auto &message : FMessages)
        if (doomed.contains(message.get()))
            Forget(*message);
    // A separate pass, because Forget needs each message before it is destroyed here.
    std::erase_if(FMessages, [&doomed](const auto &m) { return doomed.contains(m.get()); });
    if (FView)
        FView->EndUpdate();
}

bool TLogList::SaveToLogFile(const QString &name) const
{
    if (name.isEmpty())
        return false;
    // The full text is built in memory, then written in one call.
    QByteArray content;
    for (const auto &message : FMessages) {
        content += Cp1252::encode(LogMessageToLine(*message));
        content += "\r\n";
    }
    if (!SaveFileContent(name, content, nullptr, true))
        throw FileError(writeFailure(name), name);
    return true;
}

void TLogList::LoadFromLogFile(const QString &name)
{
    // A missing file is no error and leaves the present messages as they are.
    if (name.isEmpty() || !QFileInfo::exists(name))
        return;
    QFile file(name);
    if (!QFileInfo(name).isFile() || !file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Impossible de lire le journal « %1 ».").arg(name), name);
    // The whole file is read before the store changes: a failed read keeps it.
    std::vector<std::unique_ptr<TLogMessage>> read;
    LineReader reader(file);
    QByteArray bytes;
    while (reader.Next(bytes)) {
        const QString line = Cp1252::decode(bytes);
        if (isMessageLine(line))
            read.push_back(MessageFromLine(line));
    }

    if (FView)
        FView->BeginUpdate();
    Clear();
    // Going through Append rebuilds counts and rows as for new messages, so loading can also call
    // ShowLog.
    for (auto &message : read)
        Append(std::move(message));
    if (FView)
        FView->EndUpdate();
}

// The message, the user and the comment are read as ChampN reads them; the
// date and time and the computer are the file's own, so that a log opened and
// saved again keeps them.
std::unique_ptr<TLogMessage> TLogList::MessageFromLine(const QString &line)
{
    const QChar separator = QLatin1Char(';');
    auto message = std::make_unique<TLogMessage>();
    message->LogType = static_cast<unsigned char>(LogTypeFromName(ChampN(line, 0, separator)));
    message->Msg = ChampN(line, 1, separator);
    message->Time = readLogTime(exactField(line, 2));
    message->User = ChampN(line, 3, separator);
    message->Comment = ChampN(line, 4, separator);
    // With fewer than five separators the line has no computer field, and this machine's name is
    // used; a field present but empty stays empty.
    message->Computer = line.count(separator) >= 5 ? exactField(line, 5) : NomOrdinateur();
    return message;
}

void TLogList::SetClock(Clock clock)
{
    // An empty clock brings back the system time.
    testClock() = std::move(clock);
}
