#pragma once
// The requests to end that the session sends a desktop program (SIGTERM at
// logout or shutdown, SIGHUP when its terminal goes, SIGINT from a terminal),
// turned into a signal of the event loop: a program that simply died there
// would leave its work unsaved and its database marked as in use.

#include <QObject>

class QSocketNotifier;

class TerminationSignal : public QObject
{
    Q_OBJECT
public:
    // Catches SIGTERM, SIGHUP and SIGINT for as long as the object lives.
    explicit TerminationSignal(QObject *parent = nullptr);
    ~TerminationSignal() override;

    bool isActive() const { return FNotifier != nullptr; }

    // The session ends: every dialog on screen gives up as if cancelled, so
    // that the program can go through its own end.
    static void rejectOpenDialogs();

signals:
    void received(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *FNotifier = nullptr;
};
