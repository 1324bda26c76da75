/*
 * Turns a client's bus calls into operations on the host or on the store it holds. The file
 * commands and ClearLog run inside guarded, which sends a failure back as an error reply; the
 * properties and the messages go straight to the store. The message members differ only in the
 * type they hand to addMessage. Release leaves the end of the object to a callback, so the class
 * never deletes itself.
 */
#include "LogAutomation.h"

#include "Cp1252.h"
#include "LogServerHost.h"
#include "TypeDefs.h"
#include "VekError.h"

#include <QDBusMessage>

namespace {

// Texts are kept as the log file will hold them: what the code page cannot
// hold becomes "?" on the way in.
QString inCodePage(const QString &text)
{
    // The round trip leaves "é" as it is and turns "→" into "?".
    return Cp1252::decode(Cp1252::encode(text));
}

} // namespace

TLogApp::TLogApp(LogServerHost &host, const QString &creator, QObject *parent)
    : QObject(parent), FHost(host), FCreator(creator)
{
}

void TLogApp::guarded(const std::function<void()> &member)
{
    try {
        member();
    } catch (const VekError &error) {
        // A direct call from the program has no bus message to answer. On the bus, the error reply
        // takes the place of the ordinary empty one.
        if (calledFromDBus())
            sendErrorReply(Eventra_TLB::MemberError, error.message());
    }
}

// The user count belongs to the window and outlives a change of store; the properties below go
// with the store held now.
int TLogApp::UserCount() const { return FHost.GetUserCount(); }
bool TLogApp::ShowOnInsert() const { return FHost.Store().ShowOnInsert(); }
void TLogApp::SetShowOnInsert(bool value) { FHost.Store().SetShowOnInsert(value); }
bool TLogApp::InsertFirst() const { return FHost.Store().InsertFirst(); }
void TLogApp::SetInsertFirst(bool value) { FHost.Store().SetInsertFirst(value); }
QString TLogApp::FileName() const { return FHost.Store().FileName(); }
void TLogApp::SetFileName(const QString &value) { FHost.Store().SetFileName(value); }
bool TLogApp::SaveOnQuit() const { return FHost.Store().SaveOnQuit(); }
void TLogApp::SetSaveOnQuit(bool value) { FHost.Store().SetSaveOnQuit(value); }
bool TLogApp::ShowOnError() const { return FHost.Store().ShowOnError(); }
void TLogApp::SetShowOnError(bool value) { FHost.Store().SetShowOnError(value); }

void TLogApp::ClearLog()
{
    guarded([this] { FHost.ClearLog(); });
}

void TLogApp::OpenLog(const QString &AFileName)
{
    guarded([&] { FHost.OpenLog(AFileName); });
}

void TLogApp::SaveLog(const QString &AFileName)
{
    guarded([&] { FHost.SaveLog(AFileName); });
}

// Both members accept the call and change nothing, so UserCount does not move through them.
void TLogApp::Connect() {}
void TLogApp::Disconnect() {}

void TLogApp::addMessage(int type, const QString &msg, const QString &user, const QString &comment)
{
    // The message members are declared one-way, so there is no reply that could carry an error
    // back.
    FHost.Store().AddMsg(type, inCodePage(msg), inCodePage(user), inCodePage(comment));
}

void TLogApp::AddMsgUnknown(const QString &AMsg, const QString &AUser, const QString &AComment)
{
    addMessage(ltUnknown, AMsg, AUser, AComment);
}

void TLogApp::AddMsgInfo(const QString &AMsg, const QString &AUser, const QString &AComment)
{
    addMessage(ltInfo, AMsg, AUser, AComment);
}

void TLogApp::AddMsgError(const QString &AMsg, const QString &AUser, const QString &AComment)
{
    addMessage(ltError, AMsg, AUser, AComment);
}

void TLogApp::AddMsgSystem(const QString &AMsg, const QString &AUser, const QString &AComment)
{
    addMessage(ltSystem, AMsg, AUser, AComment);
}

void TLogApp::AddMsgWarning(const QString &AMsg, const QString &AUser, const QString &AComment)
{
    addMessage(ltWarning, AMsg, AUser, AComment);
}

void TLogApp::AddMsgUser(const QString &AMsg, const QString &AUser, const QString &AComment)
{
    addMessage(ltUser, AMsg, AUser, AComment);
}

void TLogApp::Save()
{
    guarded([this] { FHost.Store().Save(); });
}

void TLogApp::Open()
{
    guarded([this] { FHost.Store().Open(); });
}

void TLogApp::Release()
{
    // Only the client that made the object may drop it.
    if (calledFromDBus() && message().service() != FCreator) {
        sendErrorReply(Eventra_TLB::MemberError,
                       QStringLiteral("Seul le programme qui a créé cet objet peut le libérer."));
        return;
    }
    // A direct call gets here without the creator check. Nothing may touch the object after the
    // callback, as its owner may delete it there.
    if (FOnRelease)
        FOnRelease(this);
}
