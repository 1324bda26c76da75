#pragma once
// Log client: sends the program's messages to the family's logging server
// "Eventra.LogApp" on the session bus.

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class AutomationObject;
class QDBusPendingCall;

// Reduces a stored procedure's error, as the database server wraps it, to the
// procedure's own sentence.
QString FilterMessage(const QString &s);

class TServerLog : public QObject
{
    Q_OBJECT
public:
    explicit TServerLog(QObject *owner = nullptr);
    ~TServerLog() override;

    static inline const QString ProgId = QStringLiteral("Eventra.LogApp");

    bool Active() const { return FActive; }
    void SetActive(bool value);
    QString User() const { return FUser; }
    void SetUser(const QString &value) { FUser = value; }
    bool ShowOnInsert() const { return FShowOnInsert; }
    void SetShowOnInsert(bool value);
    bool ShowOnError() const { return FShowOnError; }
    void SetShowOnError(bool value);
    bool InsertFirst() const { return FInsertFirst; }
    void SetInsertFirst(bool value);
    bool SaveOnQuit() const { return FSaveOnQuit; }
    void SetSaveOnQuit(bool value);
    QString FileName() const { return FFileName; }
    void SetFileName(const QString &value);

    // Starts the log server ahead of the first activation, without waiting:
    // the program goes on with its start while the server starts.
    static void StartServer();
    virtual void Open();
    // Activates the client without waiting for the server: the object is
    // asked for now and taken at the first message, option or call, which
    // says so then when it cannot be had. Active from now on.
    void ActivateAhead();
    virtual void Close();

    void AddInfo(const QString &msg, const QString &detail);
    void AddError(const QString &msg, const QString &detail);
    void AddWarning(const QString &msg, const QString &detail);
    void OpenLogFile();

    // Test seam: sees every message the program logs (after FilterMessage),
    // whether or not a server is connected. Type is "Information", "Erreur"
    // or "Avertissement".
    using Recorder = std::function<void(const QString &type, const QString &msg,
                                        const QString &user, const QString &detail)>;
    static void SetRecorder(Recorder recorder);

private:
    void send(const QString &type, const QString &method, const QString &msg, const QString &detail);
    void putBoolOption(const char *name, bool value);
    // Stores a changed option and puts it on the server while active.
    void changeBoolOption(bool &field, bool value, const char *name);
    // Runs a call on the server; a failure shows the message given, or, when
    // the server has left, deactivates the client and says so once.
    bool tryOnServer(const std::function<void()> &action, const QString &failure);
    void connectionLost();
    // Makes the object and puts the options on it; says so when it cannot.
    void openWith(const std::function<std::unique_ptr<AutomationObject>()> &create, bool sayFailure = true);
    // Takes the object asked for by ActivateAhead, once its answer is there.
    void finishOpening(bool sayFailure = true);

    std::unique_ptr<AutomationObject> FObject;
    std::unique_ptr<QDBusPendingCall> FCreating; // the Create sent ahead, not yet taken
    bool FActive = false;
    QString FUser;
    bool FShowOnInsert = false;
    bool FShowOnError = true;
    bool FInsertFirst = true;
    bool FSaveOnQuit = false;
    QString FFileName;
};

// Logging through the program's log client (GlobalServerLog); nothing is sent
// while the program has none.
namespace Journal {
void Info(const QString &msg, const QString &detail = {});
void Avertissement(const QString &msg, const QString &detail = {});
void Erreur(const QString &msg, const QString &detail = {});
} // namespace Journal
