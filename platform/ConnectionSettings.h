#pragma once
// What a MySQL connection of the family is opened with. Every connection goes
// over TCP (a host "localhost" would make the driver use a Unix socket, so it
// is taken as 127.0.0.1), counts matched rows rather than changed rows (an
// UPDATE that writes a value already there still reports its row), and works
// at the repeatable-read isolation level. Qt talks utf8mb4 on the wire; the
// tables themselves are latin1 on the server.

#include <QSqlDatabase>
#include <QString>

struct ConnectionSettings
{
    QString host;
    int port = 3306;
    QString database;
    QString user;
    QString password;
    int connectTimeoutSeconds = 10;

    // The port setting shared by every program and test: VEK_DB_PORT, else 3306.
    static int portSetting();
    // A text setting from the environment, `fallback` when unset or empty.
    static QString textSetting(const char *name, const QString &fallback);

    // The host a client reaches over TCP: "localhost" (any case) or a blank
    // host is 127.0.0.1, since under that name clients go through a socket.
    QString networkHost() const;

    // Puts the settings on the connection (closed first when open).
    void applyTo(QSqlDatabase &db) const;
    // Opens the connection and sets its session; throws DatabaseError with the
    // server's number (1045, 1049 ...) when the server refuses.
    void open(QSqlDatabase &db) const;
};
