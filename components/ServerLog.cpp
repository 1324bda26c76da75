/*
 * Cleans each message, shows it to an optional recorder and sends it to a logging object on the
 * session bus. The object is made at once by Open, or asked for by ActivateAhead and taken by
 * finishOpening at the first use; both ways end in openWith, which puts the stored options on it.
 * FActive can therefore be true while FObject is still null, so the code that sends calls
 * finishOpening and then tests FObject. A lost connection ends in connectionLost, which drops the
 * object and turns the client inactive.
 */
#include "ServerLog.h"

#include "AutomationObject.h"
#include "Globales.h"
#include "MessageVek.h"

#include <QDBusPendingCall>

namespace {

// MySQL 5.0 reported a procedure's sentence as a bad value for the column F.
const QString kOldOpening = QStringLiteral("#HY000Incorrect integer value: '$*$");
const QString kOldClosing = QStringLiteral("$*$' for column 'F' at row ");
// Our procedures raise their sentence framed by this marker.
const QString kFrame = QStringLiteral("$*$");

// Expects the opening to be present, since its position is used unchecked. "#HY000Incorrect
// integer value: '$*$Compte clos$*$' for column 'F' at row 12" becomes "Compte clos"; text before
// the opening or after the row number stays.
QString filterOldWording(QString s)
{
    s.remove(s.indexOf(kOldOpening), kOldOpening.size());
    const qsizetype closing = s.indexOf(kOldClosing);
    if (closing < 0)
        return s;
    // The row number has no fixed length, so its digits are skipped one by one: both digits of
    // "12" go with the closing.
    qsizetype end = closing + kOldClosing.size();
    while (end < s.size() && s.at(end) >= QLatin1Char('0') && s.at(end) <= QLatin1Char('9'))
        ++end;
    return s.remove(closing, end - closing);
}

// A local static is built at first use, so a recorder can be set whatever the order in which the
// program's globals are initialised. All clients share it.
TServerLog::Recorder &recorder()
{
    static TServerLog::Recorder instance;
    return instance;
}

} // namespace

// The old wording is tested first because it holds the frame marker too, and the general rule
// would also match it. With the frame alone, "x $*$ Compte clos $*$ y" gives "Compte clos"; a
// message with fewer than two markers comes back unchanged.
QString FilterMessage(const QString &s)
{
    if (s.contains(kOldOpening))
        return filterOldWording(s);
    // A closing without its opening is not a procedure's message.
    if (s.contains(kOldClosing))
        return s;
    const qsizetype open = s.indexOf(kFrame);
    // The search resumes after the first marker, or it would find that same marker again and
    // return an empty sentence.
    const qsizetype close = open < 0 ? -1 : s.indexOf(kFrame, open + kFrame.size());
    if (close < 0)
        return s;
    const qsizetype start = open + kFrame.size();
    return s.mid(start, close - start).trimmed();
}

TServerLog::TServerLog(QObject *owner) : QObject(owner) {}

// Calls this class's own Close, even for a derived class, whose part is already destroyed here.
TServerLog::~TServerLog()
{
    if (FActive)
        Close();
}

// An empty function turns the recording off, as send tests it before each use.
void TServerLog::SetRecorder(Recorder value) { recorder() = std::move(value); }

void TServerLog::SetActive(bool value)
{
    if (value == FActive)
        return;
    // Set before Open, which puts it back to false when the object cannot be had.
    FActive = value;
    if (value)
        Open();
    else
        Close();
}

void TServerLog::StartServer()
{
    AutomationObject::startServer(ProgId);
}

void TServerLog::Open()
{
    if (FObject)
        return;
    openWith([] { return std::make_unique<AutomationObject>(ProgId); });
}

void TServerLog::ActivateAhead()
{
    if (FActive)
        return;
    // Holds the pending answer; no object exists yet, although the client already counts as
    // active.
    FCreating = std::make_unique<QDBusPendingCall>(AutomationObject::requestCreate(ProgId));
    FActive = true;
}

void TServerLog::finishOpening(bool sayFailure)
{
    if (!FCreating)
        return;
    // Moved out first, so that FCreating is null while the answer is awaited: a call arriving
    // meanwhile returns above, and a failed request is not taken twice.
    const std::unique_ptr<QDBusPendingCall> created = std::move(FCreating);
    openWith([&created] { return std::make_unique<AutomationObject>(ProgId, *created); }, sayFailure);
}

// An error from the creation or from any of the options has the same end: no object and an
// inactive client. The values stay in the fields, so a later opening puts them again.
void TServerLog::openWith(const std::function<std::unique_ptr<AutomationObject>()> &create, bool sayFailure)
{
    try {
        FObject = create();
        FObject->putProperty(QStringLiteral("ShowOnInsert"), FShowOnInsert);
        FObject->putProperty(QStringLiteral("InsertFirst"), FInsertFirst);
        FObject->putProperty(QStringLiteral("ShowOnError"), FShowOnError);
        // The server's file and its saving are shared by every client: a
        // client without a file of its own leaves another client's in place.
        if (!FFileName.isEmpty())
            FObject->putProperty(QStringLiteral("FileName"), FFileName);
        if (FSaveOnQuit)
            FObject->putProperty(QStringLiteral("SaveOnQuit"), FSaveOnQuit);
        // Connected after the options are put, so that a failure during the setup is told by the
        // catch below and not by connectionLost as well.
        connect(FObject.get(), &AutomationObject::vanished, this, &TServerLog::connectionLost);
        FActive = true;
    } catch (const AutomationError &) {
        FObject.reset();
        FActive = false;
        if (sayFailure)
            ShowPlainMessage(QStringLiteral("Impossible d'établir la connexion avec l'objet %1.").arg(ProgId));
    }
}

void TServerLog::Close()
{
    // An object asked for ahead is taken, so that the server lets it go; a
    // client that never used it has nothing to be told.
    finishOpening(false);
    if (!FObject)
        return;
    // Needed even after SetActive(false): taking a pending object in finishOpening turns the flag
    // on again.
    FActive = false;
    FObject.reset();
}

void TServerLog::connectionLost()
{
    // Both the vanished signal and a failed call lead here; the first one to arrive releases the
    // object, so the second says nothing.
    if (!FObject)
        return;
    // The object may be the one signalling: it goes once the signal is over.
    FObject.release()->deleteLater();
    FActive = false;
    ShowPlainMessage(QStringLiteral("La connexion avec l'objet %1 a été interrompue : "
                                    "les messages suivants ne seront pas journalisés.").arg(ProgId));
}

// The action runs with FObject set, so the callers' lambdas use it without a test. An error from a
// server still alive shows `failure` and keeps the connection.
bool TServerLog::tryOnServer(const std::function<void()> &action, const QString &failure)
{
    finishOpening();
    if (!FObject)
        return false;
    try {
        action();
        return true;
    } catch (const AutomationError &) {
        // A call that finds the server gone has already signalled it.
        if (FObject && FObject->isAlive())
            ShowPlainMessage(failure);
        else
            connectionLost();
        return false;
    }
}

void TServerLog::putBoolOption(const char *name, bool value)
{
    // While inactive the value just waits in its field, and openWith puts it at the next opening.
    if (!FActive)
        return;
    const QString option = QLatin1String(name);
    tryOnServer([&] { FObject->putProperty(option, value); }, QStringLiteral("Impossible de modifier %1").arg(option));
}

void TServerLog::changeBoolOption(bool &field, bool value, const char *name)
{
    if (value == field)
        return;
    // Stored before the call, so an object still being awaited is opened with the new value; the
    // field keeps it even if the server refuses.
    field = value;
    putBoolOption(name, value);
}

void TServerLog::SetShowOnInsert(bool value) { changeBoolOption(FShowOnInsert, value, "ShowOnInsert"); }
void TServerLog::SetShowOnError(bool value) { changeBoolOption(FShowOnError, value, "ShowOnError"); }
void TServerLog::SetInsertFirst(bool value) { changeBoolOption(FInsertFirst, value, "InsertFirst"); }
void TServerLog::SetSaveOnQuit(bool value) { changeBoolOption(FSaveOnQuit, value, "SaveOnQuit"); }

void TServerLog::SetFileName(const QString &value)
{
    if (value == FFileName)
        return;
    FFileName = value;
    if (!FActive)
        return;
    tryOnServer(
        [&] {
            // The name goes first, since Open then works on it. An empty name is put without
            // opening anything.
            FObject->putProperty(QStringLiteral("FileName"), value);
            if (!value.isEmpty())
                FObject->call(QStringLiteral("Open"));
        },
        QStringLiteral("Impossible de modifier FileName"));
}

void TServerLog::AddInfo(const QString &msg, const QString &detail)
{
    send(QStringLiteral("Information"), QStringLiteral("AddMsgInfo"), msg, detail);
}

void TServerLog::AddError(const QString &msg, const QString &detail)
{
    send(QStringLiteral("Erreur"), QStringLiteral("AddMsgError"), msg, detail);
}

void TServerLog::AddWarning(const QString &msg, const QString &detail)
{
    send(QStringLiteral("Avertissement"), QStringLiteral("AddMsgWarning"), msg, detail);
}

void TServerLog::OpenLogFile()
{
    tryOnServer([this] { FObject->call(QStringLiteral("Open")); },
                QStringLiteral("Impossible de charger le fichier %1 dans le journal.").arg(FFileName));
}

void TServerLog::send(const QString &type, const QString &method, const QString &msg, const QString &detail)
{
    const QString filtered = FilterMessage(msg);
    // The recorder comes before any contact with the server, so it sees the message even when the
    // connection fails.
    if (recorder())
        recorder()(type, filtered, FUser, detail);
    finishOpening();
    if (!FObject)
        return;
    try {
        FObject->callNoWait(method, {filtered, FUser, detail});
    } catch (const AutomationError &) {
        // Unlike tryOnServer, any error here counts as a lost connection, without asking whether
        // the object is alive.
        connectionLost();
    }
}

namespace Journal {

void Info(const QString &msg, const QString &detail)
{
    if (GlobalServerLog)
        GlobalServerLog->AddInfo(msg, detail);
}

void Avertissement(const QString &msg, const QString &detail)
{
    if (GlobalServerLog)
        GlobalServerLog->AddWarning(msg, detail);
}

void Erreur(const QString &msg, const QString &detail)
{
    if (GlobalServerLog)
        GlobalServerLog->AddError(msg, detail);
}

} // namespace Journal
