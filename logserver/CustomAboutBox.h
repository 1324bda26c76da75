#pragma once
// The about box component: its texts and picture are properties; Execute
// shows them in a modal window.

#include <QKeySequence>
#include <QLocale>
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>

class TCustomAboutBox : public QObject
{
    Q_OBJECT
public:
    explicit TCustomAboutBox(QObject *owner = nullptr);

    QString Titre;
    QString ApplicationName;
    QString Version;
    QStringList Commentaire;
    bool PlaySound = true;
    bool ShowImage = true;
    QString SoundFile;
    QPixmap Image;
    QString Copyright;
    QStringList Secret;     // shown in place of the comment by the shortcut
    QKeySequence ShortCut;

    // True when the box was closed with "OK".
    bool Execute(QWidget *parent = nullptr);
};

class TAboutBox : public TCustomAboutBox
{
    Q_OBJECT
public:
    using TCustomAboutBox::TCustomAboutBox;
};

// "<system> <major>.<minor> (Build <n>: <distribution>)" for the running system.
QString AboutSystemLine();
// Total physical memory in kilobytes, grouped by the locale, followed by " Ko".
QString AboutMemoryText(qint64 kilobytes, const QLocale &locale = QLocale());
qint64 PhysicalMemoryKilobytes();
