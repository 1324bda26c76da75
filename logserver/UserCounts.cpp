/*
 * Each user has one entry in an ordered list, and a hash gives the entry's position from the
 * folded name, so finding a user needs no scan. Both must change together.
 */
#include "UserCounts.h"

void UserCounts::add(const QString &user)
{
    const QString k = key(user);
    const auto found = m_index.constFind(k);
    if (found != m_index.constEnd()) {
        ++m_entries[*found].count;
        return;
    }
    m_index.insert(k, m_entries.size());
    m_entries.append({user, 1});
}

void UserCounts::remove(const QString &user)
{
    const auto found = m_index.constFind(key(user));
    if (found == m_index.constEnd())
        return;
    const qsizetype position = *found;
    if (--m_entries[position].count > 0)
        return;
    m_entries.removeAt(position);
    // The entries after the removed one have moved down: with A, B, C, removing B leaves C at 1
    // while the index still says 2.
    reindex();
}

void UserCounts::clear()
{
    m_entries.clear();
    m_index.clear();
}

int UserCounts::countOf(const QString &user) const
{
    const auto found = m_index.constFind(key(user));
    return found == m_index.constEnd() ? 0 : m_entries[*found].count;
}

void UserCounts::reindex()
{
    m_index.clear();
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        m_index.insert(key(m_entries[i].name), i);
}
