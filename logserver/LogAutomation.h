#pragma once
// The automation object of the logging server: one per client, exposing the
// members of ILogApp on the session bus. It holds nothing of its own; every
// member acts on the store the log window holds at the time of the call.

#include "Eventra_TLB.h"

#include <QDBusContext>
#include <QObject>
#include <QString>
#include <functional>

class LogServerHost;

class TLogApp : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "Eventra.LogApp")
    Q_CLASSINFO("D-Bus Introspection", EVENTRA_ILOGAPP_INTROSPECTION)
    Q_PROPERTY(int UserCount READ UserCount)
    Q_PROPERTY(bool ShowOnInsert READ ShowOnInsert WRITE SetShowOnInsert)
    Q_PROPERTY(bool InsertFirst READ InsertFirst WRITE SetInsertFirst)
    Q_PROPERTY(QString FileName READ FileName WRITE SetFileName)
    Q_PROPERTY(bool SaveOnQuit READ SaveOnQuit WRITE SetSaveOnQuit)
    Q_PROPERTY(bool ShowOnError READ ShowOnError WRITE SetShowOnError)

public:
    // creator: the bus name of the client that asked for the object.
    TLogApp(LogServerHost &host, const QString &creator, QObject *parent = nullptr);

    QString Creator() const { return FCreator; }
    // Called when the creator releases the object.
    void SetOnRelease(std::function<void(TLogApp *)> onRelease) { FOnRelease = std::move(onRelease); }

    int UserCount() const;
    bool ShowOnInsert() const;
    void SetShowOnInsert(bool value);
    bool InsertFirst() const;
    void SetInsertFirst(bool value);
    QString FileName() const;
    void SetFileName(const QString &value);
    bool SaveOnQuit() const;
    void SetSaveOnQuit(bool value);
    bool ShowOnError() const;
    void SetShowOnError(bool value);

public slots:
    void ClearLog();
    void OpenLog(const QString &AFileName);
    void SaveLog(const QString &AFileName);
    void Connect();
    void Disconnect();
    void AddMsgUnknown(const QString &AMsg, const QString &AUser, const QString &AComment);
    void AddMsgInfo(const QString &AMsg, const QString &AUser, const QString &AComment);
    void AddMsgError(const QString &AMsg, const QString &AUser, const QString &AComment);
    void AddMsgSystem(const QString &AMsg, const QString &AUser, const QString &AComment);
    void AddMsgWarning(const QString &AMsg, const QString &AUser, const QString &AComment);
    void AddMsgUser(const QString &AMsg, const QString &AUser, const QString &AComment);
    void Save();
    void Open();
    void Release();

private:
    // Runs a member; a failure goes back to the caller as the member's error.
    void guarded(const std::function<void()> &member);
    void addMessage(int type, const QString &msg, const QString &user, const QString &comment);

    LogServerHost &FHost;
    QString FCreator;
    std::function<void(TLogApp *)> FOnRelease;
};
