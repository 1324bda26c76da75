#pragma once
// The logging server's message store: every message of every client, the
// counters by type and by user, the list filter and the options the clients
// share, and the log text file.

#include "UserCounts.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

// Type numbers are part of the file format and of the automation interface.
enum TLogType : unsigned char {
    ltUnknown = 0, ltInfo = 1, ltError = 2, ltUser = 3, ltSystem = 4, ltWarning = 5
};
constexpr int kLogTypeCount = 6;
constexpr int kAllLogTypes = (1 << kLogTypeCount) - 1;

// "Inconnu", "Information", "Erreur", "Utilisateur", "Systeme", "Avertissement".
QString LogTypeName(int type);
// The type of a name, compared after upper-casing a to z only; a name that is
// none of the six is counted as "Inconnu".
int LogTypeFromName(const QString &name);

struct TLogMessage
{
    unsigned char LogType = ltUnknown;
    QString Msg;
    QDateTime Time;      // the server's clock when the message arrived
    QString User;
    QString Computer;
    QString Comment;
    bool Shown = false;  // has a row in the list
};

// Date and time as the file and the list write them: "dd/MM/yyyy HH:mm:ss",
// the date alone at exactly midnight.
QString FormatLogTime(const QDateTime &time);
// The six fields joined by ";", nothing escaped; also what Copy puts on the clipboard.
QString LogMessageToLine(const TLogMessage &message);

// The list that shows the store's messages. The store decides which messages
// get a row; the view only keeps the rows and brings the window forward.
class TLogView
{
public:
    virtual ~TLogView() = default;
    virtual void BeginUpdate() = 0;           // rows change in bulk until EndUpdate
    virtual void EndUpdate() = 0;
    virtual void ClearRows() = 0;
    virtual void AddRow(TLogMessage *message, bool atTop) = 0;
    virtual void RemoveRow(TLogMessage *message) = 0;
    virtual void ShowLog() = 0;               // the log window, visible and in front
};

class TLogList
{
public:
    explicit TLogList(TLogView *view = nullptr);
    // Detaches from the view, then writes the file when SaveOnQuit is set; a
    // failure is told on the standard error, the one place left at the end.
    virtual ~TLogList();
    TLogList(const TLogList &) = delete;
    TLogList &operator=(const TLogList &) = delete;

    int Count() const { return int(FMessages.size()); }
    TLogMessage *GetMessage(int index) const;

    void AddMsg(int type, const QString &msg, const QString &user, const QString &comment);
    void AddUnknown(const QString &msg, const QString &user, const QString &comment);
    void AddInfo(const QString &msg, const QString &user, const QString &comment);
    void AddError(const QString &msg, const QString &user, const QString &comment);
    void AddUser(const QString &msg, const QString &user, const QString &comment);
    void AddSystem(const QString &msg, const QString &user, const QString &comment);
    void AddWarning(const QString &msg, const QString &user, const QString &comment);

    int TypeFilter() const { return FTypeFilter; }
    void SetTypeFilter(int types);
    QString UserFilter() const { return FUserFilter; }
    void SetUserFilter(const QString &user);
    QString DateFilter() const { return FDateFilter; }
    // Throws ConversionError, keeping the current filter, for a text that is no date.
    void SetDateFilter(const QString &date);

    const UserCounts &Users() const { return FUserCounts; }
    int TypeCount(int type) const;

    QString FileName() const { return FFileName; }
    void SetFileName(const QString &name) { FFileName = name; }
    bool InsertFirst() const { return FInsertFirst; }
    void SetInsertFirst(bool value) { FInsertFirst = value; }
    bool ShowOnInsert() const { return FShowOnInsert; }
    void SetShowOnInsert(bool value) { FShowOnInsert = value; }
    bool SaveOnQuit() const { return FSaveOnQuit; }
    void SetSaveOnQuit(bool value) { FSaveOnQuit = value; }
    bool ShowOnError() const { return FShowOnError; }
    void SetShowOnError(bool value) { FShowOnError = value; }

    // Rebuilds the list from the messages that pass the three filters.
    void Refilter();
    virtual void ShowMessageItem(TLogMessage *message, int index);

    void Clear();
    // -1 does nothing; an index past the end means the last message.
    void Delete(int index);
    // Removes these messages in one pass, whatever their number.
    void DeleteMessages(const QList<TLogMessage *> &messages);

    // Every message, oldest first, whatever the filter. An empty name writes
    // nothing and answers false; a file that cannot be written throws FileError
    // and leaves any previous file whole.
    bool SaveToLogFile(const QString &name) const;
    bool Save() const { return SaveToLogFile(FFileName); }
    // Replaces the messages by those of the file, each with the date, time
    // and computer of its line (the time of reading when its date cannot be
    // read; the reading computer when the line has none); a line longer than
    // 64 KiB is cut there. A missing file changes nothing, one that cannot be
    // read throws FileError and changes nothing.
    void LoadFromLogFile(const QString &name);
    void Open() { LoadFromLogFile(FFileName); }

    // Test seam: the clock that dates new messages.
    using Clock = std::function<QDateTime()>;
    static void SetClock(Clock clock);

private:
    void Append(std::unique_ptr<TLogMessage> message);
    static std::unique_ptr<TLogMessage> MessageFromLine(const QString &line);
    bool Passes(const TLogMessage &message, const QDateTime &from) const;
    void Forget(const TLogMessage &message);

    TLogView *FView;
    std::vector<std::unique_ptr<TLogMessage>> FMessages;
    int FTypeFilter = kAllLogTypes;
    QString FUserFilter;
    QString FDateFilter;
    UserCounts FUserCounts;
    int FTypeCounts[kLogTypeCount] = {};
    QString FFileName;
    bool FInsertFirst = true;
    bool FShowOnInsert = false;
    bool FSaveOnQuit = false;
    bool FShowOnError = true;
};
