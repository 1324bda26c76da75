#pragma once
// What the automation objects need of the log window: the store it holds now
// (it changes when a file is opened), the window's own operations on it, and
// the count of connected users it shows.

#include <QString>

class TLogList;

class LogServerHost
{
public:
    virtual ~LogServerHost() = default;
    virtual TLogList &Store() = 0;
    // These three throw FileError when a file cannot be read or written.
    virtual void ClearLog() = 0;
    virtual void OpenLog(const QString &fileName) = 0;
    virtual void SaveLog(const QString &fileName) = 0;
    virtual int GetUserCount() const = 0;
    virtual void SetUserCount(int count) = 0;
};
