#pragma once
// Number of messages per user name, names compared without regard to case.
// Users keep the order in which they first appeared since they last had no
// message, which is the order the statistics list them in.

#include <QHash>
#include <QList>
#include <QString>

struct UserCount
{
    QString name;   // the spelling seen first
    int count = 0;
};

class UserCounts
{
public:
    void add(const QString &user);
    // Takes one message away; the user disappears when none is left.
    void remove(const QString &user);
    void clear();

    const QList<UserCount> &entries() const { return m_entries; }
    int countOf(const QString &user) const;

private:
    static QString key(const QString &user) { return user.toCaseFolded(); }
    void reindex();

    QList<UserCount> m_entries;
    QHash<QString, qsizetype> m_index; // folded name -> position in m_entries
};
