#pragma once
// The small exception family of the programs. The data layer throws these;
// the handler where the user acted catches, logs, shows the message and rolls back.

#include <QString>
#include <stdexcept>

class VekError : public std::runtime_error
{
public:
    explicit VekError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    // The French sentence meant for the user and the log.
    const QString &message() const noexcept { return m_message; }

private:
    QString m_message;
};

// A file or folder that cannot be read, written, created or renamed.
class FileError : public VekError
{
public:
    explicit FileError(const QString &message, const QString &fileName = {})
        : VekError(message), m_fileName(fileName)
    {
    }
    const QString &fileName() const noexcept { return m_fileName; }

private:
    QString m_fileName;
};

// A text that does not read as the value expected, or a value out of range.
class ConversionError : public VekError
{
public:
    using VekError::VekError;
};

// A database statement refused by the server or the driver.
class DatabaseError : public VekError
{
public:
    explicit DatabaseError(const QString &message, int nativeError = 0)
        : VekError(message), m_nativeError(nativeError)
    {
    }
    // The server's error number (1045, 1049, 1644 ...); 0 when the driver gave none.
    int nativeError() const noexcept { return m_nativeError; }

private:
    int m_nativeError;
};

// A registry key or value that cannot be opened, read or written as asked.
class RegistryError : public VekError
{
public:
    using VekError::VekError;
};
