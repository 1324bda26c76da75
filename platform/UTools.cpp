/*
 * Gives Windows-style helpers to a program running on a Unix host, for files, text, versions,
 * command lines, temporary names, drives and tags. Paths travel as they were written, with a drive
 * letter and backslashes or as a host path, and CheminHote turns them into host paths just before
 * the file system is called. Comparisons that ignore case mostly go through MajSansAccent, which
 * drops accents as well. Failures come back as results (false, -1, 0, an empty text or the
 * caller's default) rather than as exceptions raised here, so callers have to test them.
 */
#include "UTools.h"

#include "DriveTable.h"
#include "IniFile.h"
#include "PrivateFolder.h"
#include "Registry.h"
#include "VersionNote.h"
#include "WindowsPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <ctime>
#include <limits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxCommandLine = 1024;
const QString kDossierTempPrive = QStringLiteral("vek/Pindle");

// The leading slash alone tells the two kinds of path apart: "/tmp/a" is a host path, while "C:\a"
// and "a/b" are left to WindowsPath.
bool EstCheminHote(const QString &path)
{
    return path.startsWith(u'/');
}

bool EstSeparateur(QChar c)
{
    return c == u'\\' || c == u'/';
}

// Stops at one character, so that "/" survives, and at "C:\", which without its backslash would
// mean the drive's current folder. "C:\a\\" becomes "C:\a".
QString SansSeparateurFinal(QString path)
{
    while (path.size() > 1 && EstSeparateur(path.back()) && !path.endsWith(QLatin1String(":\\")))
        path.chop(1);
    return path;
}

// Whether a host folder is the root folder or a drive's folder, which stay.
bool EstRacineLecteur(const QString &hostPath)
{
    // Folders are compared as text below, so a final slash or a ".." must be gone first.
    const QString path = QDir::cleanPath(hostPath);
    if (path == u'/' || path == WindowsPath::root())
        return true;
    const QList<DriveTable::Drive> drives = DriveTable::drives();
    return std::any_of(drives.cbegin(), drives.cend(), [&](const DriveTable::Drive &d) { return d.hostFolder == path; });
}

// Packs a date into 32 bits: years since 1980 from bit 25, month from 21, day from 16, hour from
// 11, minute from 5, and half the seconds below. 2024-03-15 10:30:20 gives 0x586F53CA. An odd
// second is rounded down, and an invalid date, whose year reads as 0, takes the 1980 branch.
quint32 DateDos(const QDateTime &date)
{
    const QDate d = date.date();
    const QTime t = date.time();
    if (d.year() < 1980)
        return (1u << 21) | (1u << 16); // 1980-01-01, the first date the form holds
    return (quint32(d.year() - 1980) << 25) | (quint32(d.month()) << 21) | (quint32(d.day()) << 16)
        | (quint32(t.hour()) << 11) | (quint32(t.minute()) << 5) | quint32(t.second() / 2);
}

// Qt anchors the converted pattern, so the mask must fit the whole name: "*.txt" takes "A.TXT" but
// not "a.txt.bak".
QRegularExpression MasqueVersExpression(const QString &mask)
{
    // "*.*" matches every name, with or without a dot, as on Windows.
    const QString pattern = mask == QLatin1String("*.*") ? QStringLiteral("*") : mask;
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                              QRegularExpression::CaseInsensitiveOption);
}

} // namespace

// --- Sorted lists ---------------------------------------------------------------

TListCpt::TListCpt(bool caseSensitive)
    : TSortedStringList(TDuplicates::dupIgnore, caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive),
      FCaseSensitive(caseSensitive)
{
}

// Adds the amount to a key already present, else stores a new one. In a list that ignores case the
// key is kept folded, so accents merge too: "été" with 2, then "ETE" with 3, leave a single "ETE"
// with 5.
int TListCpt::Ajoute(const QString &key, qint64 amount)
{
    const QString stored = FCaseSensitive ? key : MajSansAccent(key);
    const int existing = IndexOf(stored);
    if (existing >= 0) {
        SetInteger(existing, Integer(existing) + amount);
        return existing;
    }
    return Add(stored, amount);
}

// --- File list ------------------------------------------------------------------

bool TFileEntry::TesteAttribut(int bits) const
{
    // The attributes are worked out from the host file at each call: faArchive is always there,
    // faReadOnly stands for a missing owner write right, faHidden for a name that starts with a
    // dot. One bit in common with those asked is enough for true.
    const QFileInfo info(CheminHote(Chemin()));
    int attributes = faArchive;
    if (!info.permissions().testFlag(QFile::WriteOwner))
        attributes |= faReadOnly;
    if (Nom.startsWith(u'.'))
        attributes |= faHidden;
    return (attributes & bits) != 0;
}

void TFileEntry::ChangeAttribut(int bits, bool set)
{
    // Only faReadOnly can be changed, as the other two come from the name or are constant.
    if (!(bits & faReadOnly))
        return;
    const QString path = CheminHote(Chemin());
    QFile::Permissions permissions = QFile::permissions(path);
    // The owner's right alone decides the present state. Setting read-only takes the write right
    // from everyone, while clearing it gives it back to the owner only: a file at 0664 comes back
    // as 0644.
    const bool readOnly = !permissions.testFlag(QFile::WriteOwner);
    if (set && !readOnly)
        permissions &= ~(QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther);
    else if (!set && readOnly)
        permissions |= QFile::WriteOwner | QFile::WriteUser;
    else
        return;
    QFile::setPermissions(path, permissions);
}

bool TFileEntry::SupprimeFichier()
{
    return QFile::remove(CheminHote(Chemin()));
}

TFileList::TFileList(const QString &racine, int attributs, const QString &masque)
    : FRacine(AjouteSeparateur(racine)), FAttributs(attributs), FMasque(masque)
{
}

void TFileList::Lit(bool recursif)
{
    FRecursif = recursif;
    Parcourt(FRacine);
}

// Adds the folder's matching files to the list, then one TDirEntry with their count and total
// size, then goes down into the subfolders. A folder thus precedes its subfolders in FDossiers,
// and has an entry even when no file matched.
void TFileList::Parcourt(const QString &dossier)
{
    // The folder must end with a separator, as names are appended to it directly; the constructor
    // and the recursive call both see to it.
    const QDir host(CheminHote(dossier));
    const QRegularExpression mask = MasqueVersExpression(FMasque);
    // System adds what is neither file nor folder, such as pipes, sockets and broken links.
    QDir::Filters filters = QDir::Files | QDir::System;
    if (FAttributs & faHidden)
        filters |= QDir::Hidden;
    auto *dir = new TDirEntry;
    dir->Chemin = dossier;
    QDateTime newest;
    for (const QFileInfo &info : host.entryInfoList(filters, QDir::Unsorted)) {
        if (!mask.match(info.fileName()).hasMatch())
            continue;
        auto *entry = new TFileEntry;
        entry->Dossier = dossier;
        entry->Nom = info.fileName();
        entry->Date = info.lastModified();
        entry->DateDos = DateDos(entry->Date);
        entry->Taille = info.size();
        entry->Liste = this;
        Add(entry);
        if (!newest.isValid() || entry->Date > newest)
            newest = entry->Date;
        dir->Taille += entry->Taille;
        ++dir->Nombre;
    }
    // The folder's date is that of its newest matching file, not the one on disk; with no match it
    // is the present time.
    dir->Date = newest.isValid() ? newest : QDateTime::currentDateTime();
    dir->DateDos = DateDos(dir->Date);
    FDossiers.Add(dir);
    if (!FRecursif)
        return;
    // The mask and the hidden attribute apply to files only: every real subfolder is walked,
    // whatever its name.
    for (const QFileInfo &info : host.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                                    QDir::Unsorted)) {
        // Links to folders are not followed, so a link to a parent cannot make the walk endless.
        if (!info.isSymLink())
            Parcourt(AjouteSeparateur(dossier + info.fileName()));
    }
}

void TFileList::Trie()
{
    // Only the names are compared, the folder playing no part: files of different folders end up
    // mixed together.
    Sort([](const TFileEntry &a, const TFileEntry &b) {
        return QString::localeAwareCompare(a.Nom.toLower(), b.Nom.toLower()) < 0;
    });
}

void TFileList::Supprime(int index)
{
    // The file goes first, since its path is read from the entry that Delete takes out. The entry
    // leaves the list even when the file could not be removed.
    Items(index)->SupprimeFichier();
    Delete(index);
}

// --- Strings --------------------------------------------------------------------

QChar CarMajSansAccent(QChar c)
{
    // Folds the lower-case letters listed here and plain a to z; anything else comes back
    // unchanged, an accented capital such as "É" included. One character always gives one, which
    // RemplaceTout depends on.
    switch (c.unicode()) {
    case 0xE0: case 0xE2: case 0xE4: return u'A';
    case 0xE7: return u'C';
    case 0xE8: case 0xE9: case 0xEA: case 0xEB: return u'E';
    case 0xEE: case 0xEF: return u'I';
    case 0xF4: case 0xF6: return u'O';
    case 0xF9: case 0xFB: case 0xFC: return u'U';
    default: break;
    }
    if (c >= u'a' && c <= u'z')
        return QChar(c.unicode() - 'a' + 'A');
    return c;
}

QString MajSansAccent(const QString &text)
{
    QString folded = text;
    for (QChar &c : folded)
        c = CarMajSansAccent(c);
    return folded;
}

// Only the space counts as blank, so a tab makes the text non-empty. An empty text gives true.
bool EstVide(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' '; });
}

// An empty text gives true as well, so a caller about to convert must test for it. A sign or a
// decimal mark gives false.
bool EstNumerique(const QString &text)
{
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString CopieGauche(const QString &text, int count)
{
    return count <= 0 ? QString() : text.left(count);
}

QString CopieDroite(const QString &text, int count)
{
    return count <= 0 ? QString() : text.right(count);
}

// Positions count from 1: ("abcdef", 2, 3) gives "bcd". A start below 1 is taken as 1 without
// shortening the count, so ("abcdef", 0, 3) gives "abc".
QString CopieMilieu(const QString &text, int start, int count)
{
    if (count <= 0)
        return {};
    return text.mid(qMax(start, 1) - 1, count);
}

// Gives the position counted from 1, and 0 for not found or an empty pattern: "ab" in "abcab"
// gives 4. Ignoring case covers A to Z only, so accented letters must match exactly.
int DernierePos(const QString &pattern, const QString &text, bool ignoreCase)
{
    if (pattern.isEmpty() || pattern.size() > text.size())
        return 0;
    auto lowerAscii = [](QString s) {
        for (QChar &c : s)
            if (c >= u'A' && c <= u'Z')
                c = QChar(c.unicode() + 32);
        return s;
    };
    const qsizetype at = ignoreCase ? lowerAscii(text).lastIndexOf(lowerAscii(pattern)) : text.lastIndexOf(pattern);
    return int(at + 1);
}

QString SupprimeCar(const QString &text, QChar c)
{
    QString result = text;
    result.remove(c);
    return result;
}

QString RemplaceTout(const QString &text, const QString &pattern, const QString &replacement, bool caseSensitive)
{
    // An empty pattern would be found at every position without moving forward, and the loop would
    // not end.
    if (pattern.isEmpty())
        return text;
    // Without case sensitivity, accents are ignored too: replacing "ETE" by "hiver" in "un été"
    // gives "un hiver". The search runs on the folded copy, and the positions found cut the
    // original, so the rest keeps its case and accents.
    const QString wanted = caseSensitive ? pattern : MajSansAccent(pattern);
    const QString searched = caseSensitive ? text : MajSansAccent(text); // same length as the text
    QString result;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = searched.indexOf(wanted, from);
        if (at < 0)
            break;
        result += text.mid(from, at - from) + replacement;
        // Goes on after the match, in the source text: the replacement is never searched, and
        // overlapping matches count once ("aaa" holds "aa" once).
        from = at + wanted.size();
    }
    return result + text.mid(from);
}

QString DoubleCar(const QString &text, QChar c)
{
    QString result;
    for (QChar ch : text) {
        result += ch;
        if (ch == c)
            result += ch;
    }
    return result;
}

QString DoubleApostrophes(const QString &text)
{
    return DoubleCar(text, u'\'');
}

// Removes everything up to the space in character order, thus tabs and line ends too, from both
// ends. A text of nothing else becomes empty, as the two bounds meet.
QString TrimCtl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] <= u' ')
        ++begin;
    while (end > begin && text[end - 1] <= u' ')
        --end;
    return text.mid(begin, end - begin);
}

QString EntreGuillemets(const QString &text)
{
    return u'"' + text + u'"';
}

// Takes the first token off the caller's text: "a ; b;c" cut at ";" returns "a" and leaves "b;c".
// The last token leaves the text empty, which is the end test for a loop; "a;" therefore yields
// one token, not a second empty one.
QString NextToken(QString &text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    QString token;
    if (at < 0) {
        token = TrimCtl(text);
        text.clear();
    } else {
        token = TrimCtl(text.left(at));
        text = TrimCtl(text.mid(at + 1));
    }
    return token;
}

// Each "@" in the word marks the place of a plural "s": 2 with "fichier@ lu@" gives "2 fichiers
// lus". 0 and 1 take the singular, as in French.
QString Pluriel(int count, const QString &word)
{
    QString written = word;
    written.replace(u'@', count >= 2 ? QStringLiteral("s") : QString());
    return EntierVersTexte(count) + u' ' + written;
}

int PlusGrand(int a, int b)
{
    return a > b ? a : b;
}

// --- Numbers --------------------------------------------------------------------

QString EntierVersTexte(qint64 value)
{
    return QString::number(value);
}

// The decimal mark is a dot whatever the locale. The width pads on the left and never cuts:
// (3.14159, 6, 2) gives two spaces and "3.14".
QString ReelVersTexte(double value, int width, int decimals)
{
    return QString::number(value, 'f', qMax(decimals, 0)).rightJustified(width, u' ');
}

namespace {

int ValeurChiffre(QChar c, int base)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - '0';
    if (base == 16 && c >= u'a' && c <= u'f')
        return c.unicode() - 'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F')
        return c.unicode() - 'A' + 10;
    return -1;
}

} // namespace

// Reads as far as it can instead of failing: "12ab" gives 12, "$1F" gives 31, and an empty text
// gives 0.
int StrToIntVal(const QString &text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i] == u' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    int base = 10;
    if (i < text.size() && text[i] == u'$') {
        base = 16;
        ++i;
    }
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const int digit = ValeurChiffre(text[i], base);
        // Tested in 64 bits before the digit is taken, so the value never leaves the range of an
        // int: "3000000000" stops at its last digit and gives 300000000.
        if (digit < 0 || value * base + digit > std::numeric_limits<int>::max())
            return int(value); // the digits read so far, without their sign
        value = value * base + digit;
    }
    return int(negative ? -value : value);
}

// Takes a comma or a dot as decimal mark: "12,5" gives 12.5. Unreadable text gives 0, and so does
// "1 234,5" because of its inner space; the result does not tell it from a true zero.
double TexteVersReel(const QString &text)
{
    QString written = TrimCtl(text);
    written.replace(u',', u'.');
    bool ok = false;
    const double value = written.toDouble(&ok);
    return ok ? value : 0.0;
}

QString TailleTexte(qint64 bytes)
{
    // Each unit is left at 900 rather than 1024, which keeps the number at three digits before its
    // decimals: 900 Ko is written "0.9 Mo", and 1536 bytes "1.5 Ko".
    const double k = double(bytes) / 1024.0;
    if (k < 10)
        return ReelVersTexte(k, 0, 1) + QStringLiteral(" Ko");
    if (k < 900)
        return ReelVersTexte(k, 0, 0) + QStringLiteral(" Ko");
    const double m = k / 1024.0;
    if (m < 900)
        return ReelVersTexte(m, 0, 1) + QStringLiteral(" Mo");
    const double g = m / 1024.0;
    if (g < 900)
        return ReelVersTexte(g, 0, 2) + QStringLiteral(" Go");
    return ReelVersTexte(g / 1024.0, 0, 3) + QStringLiteral(" To");
}

// --- Paths and versions -----------------------------------------------------------

QString AjouteSeparateur(const QString &path)
{
    // An empty path or a bare "C:" stays as it is: a separator would turn the current folder into
    // the root.
    if (path.isEmpty() || path.endsWith(u':') || EstSeparateur(path.back()))
        return path;
    return path + (EstCheminHote(path) ? u'/' : u'\\');
}

QString CheminHote(const QString &path)
{
    if (EstCheminHote(path)) {
        // A host path may have had Windows pieces added to it: "/home/u\a\..\b" becomes
        // "/home/u/b". The ".." is solved in the text alone, without looking at links.
        QString host = path;
        return QDir::cleanPath(host.replace(u'\\', u'/'));
    }
    return WindowsPath::resolve(path);
}

QString DossierDe(const QString &path)
{
    // The separator itself is dropped: "C:\a\b.txt" gives "C:\a", but "C:\b.txt" gives "C:" and
    // "/b" gives an empty text.
    const qsizetype at = qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
    return at < 0 ? QString() : path.left(at);
}

QString ChangeExtension(const QString &path, const QString &extension)
{
    // A dot before the last separator belongs to a folder: "C:\a.b\c" with ".txt" becomes
    // "C:\a.b\c.txt". The new extension must bring its own dot.
    const qsizetype name = qMax(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/')) + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    return (dot >= name ? path.left(dot) : path) + extension;
}

// Looks for a named version value first in the program's own note, then in the file beside it. An
// empty program name stands for the running one.
QString LitInfoVersion(const QString &valueName, const QString &program, const QString &defaultValue)
{
    const QString written = TrimCtl(program);
    QString file = written.isEmpty() ? QCoreApplication::applicationFilePath() : CheminHote(written);
    // A host program often has no extension, so "tool.exe" is also looked for as "tool".
    if (!QFileInfo(file).isFile() && written.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        file = CheminHote(written.chopped(4));
    if (!QFileInfo(file).isFile())
        return defaultValue;
    // A note that is found decides alone: a name missing from it gives the default, and the
    // ".verinfo" file is not consulted.
    if (const std::optional<QMap<QString, QString>> note = VersionNote::Lit(file)) {
        for (auto it = note->cbegin(); it != note->cend(); ++it)
            if (it.key().compare(valueName, Qt::CaseInsensitive) == 0)
                return it.value();
        return defaultValue;
    }
    // A program not ours: its version beside it.
    const QString sidecar = file + QStringLiteral(".verinfo");
    if (!QFileInfo(sidecar).isFile())
        return defaultValue;
    const IniFile info(sidecar);
    // The order matters: the first section that holds the value wins.
    for (const char *section : {"040C04E4", "040904E4"}) {
        if (info.valueExists(QLatin1String(section), valueName))
            return info.readString(QLatin1String(section), valueName);
    }
    return defaultValue;
}

QString VersionFichier(const QString &program)
{
    const QString version = LitInfoVersion(QStringLiteral("FileVersion"), program, QStringLiteral("?.?.?.?"));
    const qsizetype lastDot = version.lastIndexOf(u'.');
    return lastDot < 0 ? QString() : version.left(lastDot);
}

// Compares part by part as numbers, so "1.10" is above "1.9", and a missing part is 0, so "1.2"
// equals "1.2.0". A part that is no number ranks below one that is: "?.?.?" is below "1.0". Two
// such parts count as equal, as both read as 0.
int ComparaisonVersions(const QString &a, const QString &b)
{
    const QStringList left = a.split(u'.');
    const QStringList right = b.split(u'.');
    for (qsizetype i = 0; i < qMax(left.size(), right.size()); ++i) {
        bool okLeft = true;
        bool okRight = true;
        const qlonglong l = i < left.size() ? left[i].trimmed().toLongLong(&okLeft) : 0;
        const qlonglong r = i < right.size() ? right[i].trimmed().toLongLong(&okRight) : 0;
        if (okLeft != okRight)
            return okLeft ? 1 : -1;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

QString DescriptionFichier(const QString &program)
{
    return LitInfoVersion(QStringLiteral("FileDescription"), program, QString());
}

// --- Programs ---------------------------------------------------------------------

QStringList DecoupeLigneCommande(const QString &line)
{
    // Splits by the rules of the Windows C runtime, which LigneCommande writes for. The first word
    // is always the program; a blank line gives an empty list.
    QStringList args;
    const qsizetype n = line.size();
    auto blank = [&](qsizetype i) { return line[i] == u' ' || line[i] == u'\t'; };
    qsizetype i = 0;
    while (i < n && blank(i))
        ++i;
    if (i >= n)
        return args;
    // The program's name knows no escape: quotes only group.
    QString program;
    if (line[i] == u'"') {
        for (++i; i < n && line[i] != u'"'; ++i)
            program += line[i];
        if (i < n)
            ++i;
    } else {
        for (; i < n && !blank(i); ++i)
            program += line[i];
    }
    args << program;
    for (;;) {
        while (i < n && blank(i))
            ++i;
        if (i >= n)
            break;
        // Reached only on a non-blank character, so a bare pair of quotes still gives an argument,
        // an empty one.
        QString arg;
        bool quoted = false;
        while (i < n && (quoted || !blank(i))) {
            if (line[i] == u'\\') {
                qsizetype count = 0;
                for (; i < n && line[i] == u'\\'; ++i)
                    ++count;
                // Backslashes are plain text unless a quote follows; then each pair gives one, and
                // an odd one left over makes the quote literal. Three and a quote give one
                // backslash and a quote. After an even number the quote stays unread, and the next
                // turn takes it as opening or closing.
                const bool beforeQuote = i < n && line[i] == u'"';
                arg += QString(beforeQuote ? count / 2 : count, u'\\');
                if (beforeQuote && count % 2 == 1) {
                    arg += u'"';
                    ++i;
                }
            } else if (line[i] == u'"') {
                // Inside quotes, a doubled quote gives one quote and the quoting goes on.
                if (quoted && i + 1 < n && line[i + 1] == u'"') {
                    arg += u'"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                arg += line[i++];
            }
        }
        args << arg;
    }
    return args;
}

// The reverse of DecoupeLigneCommande: arguments written here are read back there unchanged, empty
// ones included, as these are written as a pair of quotes.
QString LigneCommande(const QStringList &words)
{
    QStringList written;
    for (qsizetype w = 0; w < words.size(); ++w) {
        const QString &word = words[w];
        const bool plain = !word.isEmpty() && !word.contains(u' ') && !word.contains(u'\t') && !word.contains(u'"');
        if (w == 0 || plain) {
            // The program's name cannot hold a quote: it is taken as it is.
            written << (plain ? word : u'"' + word + u'"');
            continue;
        }
        // Backslashes are doubled only before a quote, the quote escaped.
        QString quoted = QStringLiteral("\"");
        qsizetype backslashes = 0;
        for (const QChar c : word) {
            if (c == u'\\') {
                ++backslashes;
                continue;
            }
            // Backslashes are held back until the next character shows what they mean. For one
            // backslash before a quote, 1 * 2 + 1 = 3 are written, which the splitter reads as a
            // backslash and a literal quote.
            quoted += QString(c == u'"' ? backslashes * 2 + 1 : backslashes, u'\\');
            backslashes = 0;
            quoted += c;
        }
        // Final backslashes stand before the closing quote, so they are doubled, or the last would
        // make that quote part of the word.
        written << quoted + QString(backslashes * 2, u'\\') + u'"';
    }
    return written.join(u' ');
}

namespace {

// The host program a written name starts: a path is taken as it is; a bare name
// is looked for beside the running program, in the current folder, then in PATH.
QString ProgrammeHote(const QString &written)
{
    const bool path = written.contains(u'/') || written.contains(u'\\') || (written.size() >= 2 && written[1] == u':');
    if (path) {
        const QFileInfo info(CheminHote(written));
        // The file must exist and be executable; the empty text makes ProgrammeDe try again
        // without ".exe".
        return info.isFile() && info.isExecutable() ? info.filePath() : QString();
    }
    for (const QString &folder : {QCoreApplication::applicationDirPath(), QDir::currentPath()}) {
        const QFileInfo info(QDir(folder).filePath(written));
        if (info.isFile() && info.isExecutable())
            return info.filePath();
    }
    return QStandardPaths::findExecutable(written);
}

QString ProgrammeDe(const QString &written)
{
    QString program = ProgrammeHote(written);
    if (program.isEmpty() && written.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        program = ProgrammeHote(written.chopped(4));
    return program;
}

} // namespace

// Starts the program directly, without a shell, so ">" or "*" in the line reach it as plain text.
// False means that nothing was started, and `information` is then left alone; true says nothing of
// how the program ended.
bool ExecuteCommande(const QString &commandLine, bool wait, bool noMessages, TProcessInformation *information,
                     int showMode)
{
    Q_UNUSED(showMode) // programs started here have no window of ours to show
    const QString line = TrimCtl(commandLine);
    if (line.isEmpty() || line.size() > kMaxCommandLine)
        return false;
    const QStringList args = DecoupeLigneCommande(line);
    const QString program = ProgrammeDe(args.value(0));
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(args.mid(1));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    // A program that reads its input meets the end of file at once instead of waiting.
    process.setStandardInputFile(QProcess::nullDevice());
    TProcessInformation started;
    if (!wait) {
        if (!process.startDetached(&started.ProcessId))
            return false;
    } else {
        // Keeps the event loop running during the wait, so windows still repaint and the user can
        // act, even call this again. The state is tested before exec() because a short program may
        // end inside waitForStarted: its quit would come before the loop runs, and the loop would
        // then never stop.
        QEventLoop loop;
        QObject::connect(&process, &QProcess::finished, &loop, &QEventLoop::quit);
        process.start();
        if (!process.waitForStarted(-1))
            return false;
        started.ProcessId = process.processId();
        // Blocks the calling thread until the end, with no user events handled meanwhile.
        if (noMessages)
            process.waitForFinished(-1);
        else if (process.state() != QProcess::NotRunning)
            loop.exec();
        // A crash leaves no usable exit code, so it is given as -1.
        started.ExitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    }
    if (information)
        *information = started;
    return true;
}

int ExecuteEtAttend(const QString &commandLine, bool noMessages, int showMode)
{
    TProcessInformation information;
    // -1 is also what a crashed program gives; a caller who must tell the two apart calls
    // ExecuteCommande itself.
    if (!ExecuteCommande(commandLine, true, noMessages, &information, showMode))
        return -1;
    return information.ExitCode;
}

// --- Temporary names and folders ----------------------------------------------------

qint64 CompteurTicks()
{
    // Milliseconds on a clock that setting the date does not move. Its origin is arbitrary, so
    // only differences mean something.
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The folder is ensured again at each call, as it may have been removed since. An empty text means
// it could not be had, and callers must stop there.
QString DossierTempPrive()
{
    const QString base = QDir::tempPath();
    if (!PrivateFolder::ensure(base, kDossierTempPrive))
        return {};
    return QDir(base).filePath(kDossierTempPrive);
}

// Creates the file, empty and open to its owner only, and returns its name in the written form of
// the folder. The file stays on disk to hold the name; removing it is up to the caller.
QString FichierTemp(const QString &folder, const QString &prefix)
{
    // A separator in the prefix would put the file in another folder.
    if (prefix.contains(u'/') || prefix.contains(u'\\'))
        return {};
    // A blank folder stands for the private one. If that fails, the text stays empty through
    // AjouteSeparateur and the next test catches it.
    const QString written = AjouteSeparateur(EstVide(folder) ? DossierTempPrive() : folder);
    if (written.isEmpty())
        return {};
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = prefix + QString::number(QRandomGenerator::system()->generate(), 16).toUpper()
            + QStringLiteral(".TMP");
        // O_EXCL makes testing and taking the name one step: a name already there, even as a link,
        // is refused, and two programs cannot get the same one.
        const int fd = ::open(QFile::encodeName(CheminHote(written + name)).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
        if (fd >= 0) {
            ::close(fd);
            return written + name;
        }
        // Only a name already taken is worth another draw; a missing folder or a denied right
        // would fail each time.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

QString NouveauDossierTemp(const QString &prefix)
{
    const QString base = DossierTempPrive();
    if (base.isEmpty() || prefix.contains(u'/') || prefix.contains(u'\\') || prefix == QLatin1String(".."))
        return {};
    for (int attempt = 0; attempt < 1000; ++attempt) {
        // Adding the attempt makes the names differ within one millisecond: at 5000, the first two
        // tries give 5000 and 5001.
        const QString folder = base + u'/' + prefix + QString::number(CompteurTicks() + attempt);
        // mkdir refuses an existing name, so success means the folder is new and belongs to this
        // call.
        if (::mkdir(QFile::encodeName(folder).constData(), S_IRWXU) == 0)
            return folder;
        if (errno != EEXIST)
            return {};
    }
    return {};
}

QString DossierSysteme()
{
    const QString configured = qEnvironmentVariable("VEK_SYSTEM_FOLDER");
    return AjouteSeparateur(configured.isEmpty() ? QStringLiteral("C:\\Windows\\System32\\") : configured);
}

namespace {

void VideDossier(const QString &hostFolder, bool clearReadOnly)
{
    // Done before the listing: without the read and search rights the content could not be seen,
    // nor removed without the write right.
    if (clearReadOnly)
        QFile::setPermissions(hostFolder, QFile::permissions(hostFolder) | QFile::WriteOwner | QFile::ExeOwner
                                              | QFile::ReadOwner);
    const QDir dir(hostFolder);
    for (const QFileInfo &info :
         dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted)) {
        const QString path = info.filePath();
        // A link to a folder also answers true to isDir(), and going into it would empty a folder
        // outside the tree.
        if (!info.isSymLink() && info.isDir()) {
            VideDossier(path, clearReadOnly);
            dir.rmdir(info.fileName());
            continue;
        }
        // Links are left out, as changing their rights would change those of the file they point
        // to.
        if (clearReadOnly && !info.isSymLink())
            QFile::setPermissions(path, info.permissions() | QFile::WriteOwner);
        QFile::remove(path); // a link goes, not what it points to
    }
}

} // namespace

// Removes what it can and returns true on every path, even when something stayed; a caller who
// must know has to look at the disk afterwards.
bool SupprimeArborescence(const QString &folder, bool clearReadOnly)
{
    if (folder.isEmpty())
        return true;
    const QString host = CheminHote(SansSeparateurFinal(folder));
    const QFileInfo info(host);
    // Only the link is removed; the folder it leads to keeps its content.
    if (info.isSymLink()) {
        QFile::remove(host);
        return true;
    }
    if (!info.isDir())
        return true;
    VideDossier(host, clearReadOnly);
    // A root or drive folder is emptied but kept, as the drive would have no folder any more.
    if (!EstRacineLecteur(host))
        QDir().rmdir(host);
    return true;
}

// Removes the folder if it is empty, then climbs to its parent and does the same. For "C:\a\b\c"
// with nothing else in b, c goes, then b, then a unless it holds something. The climb ends at a
// drive, a share or the root.
bool SupprimeDossiersVides(const QString &folder)
{
    const QString written = SansSeparateurFinal(folder);
    if (written.isEmpty() || EstLecteur(written) || written == LecteurDe(written))
        return true;
    const QString host = CheminHote(written);
    if (EstRacineLecteur(host))
        return true;
    // One file at any depth keeps the folder, and that counts as success.
    TFileList files(written, faAnyFile, QStringLiteral("*.*"));
    files.Lit(true);
    if (files.Count() > 0)
        return true;
    // rmdir takes only an empty folder, so one that still holds empty subfolders is refused and
    // gives false.
    if (!QDir().rmdir(host))
        return false;
    const qsizetype cut = std::max(written.lastIndexOf(u'\\'), written.lastIndexOf(u'/'));
    // The parent's result is not passed on: the folder asked for is gone, and a parent that stays
    // is no failure.
    if (cut > 0)
        SupprimeDossiersVides(written.left(cut));
    return true;
}

// --- Drives ------------------------------------------------------------------------

void ListeLecteurs(QStringList &list, int driveType, const QString &server)
{
    list.clear();
    const QString wanted = MajSansAccent(server);
    for (const DriveTable::Drive &drive : DriveTable::drives()) {
        // Type 0 takes every type. A drive whose host folder is not there at the moment is left
        // out.
        if ((driveType != 0 && drive.type != driveType) || !QFileInfo(drive.hostFolder).isDir())
            continue;
        const QString name = QString(drive.letter) + u':';
        if (!wanted.isEmpty()) {
            // For a network drive the form is "srv:data:", so the text before the first colon is
            // the server, compared without case or accents.
            const QString form = CheminServeur(name);
            if (MajSansAccent(form.left(form.indexOf(u':'))) != wanted)
                continue;
        }
        list << name;
    }
}

bool EstLecteur(const QString &text)
{
    return text.size() == 2 && text[1] == u':';
}

QString NomUNC(const QString &path)
{
    if (!EstLecteur(path))
        return DriveTable::uncName(path);
    // A bare drive is looked up as its root folder, and the backslash added for that is taken off
    // again, so "E:" gives a name without a final backslash.
    QString expanded = DriveTable::uncName(path + u'\\');
    if (expanded.endsWith(u'\\'))
        expanded.chop(1);
    return expanded;
}

QString ServeurUNC(const QString &uncPath)
{
    // The leading backslashes are optional: "\\srv\data" and "srv\data" both give "srv".
    const QString rest = uncPath.startsWith(QLatin1String("\\\\")) ? uncPath.mid(2) : uncPath;
    const qsizetype end = rest.indexOf(u'\\');
    return end < 0 ? rest : rest.left(end);
}

// Rewrites a network path with colons after server and share: "\\srv\data\dir\f.txt" becomes
// "srv:data:\dir\f.txt", "\\srv\data" becomes "srv:data:" and "\\srv" becomes "srv:". A path
// without a network name comes back as NomUNC gave it.
QString CheminServeur(const QString &path)
{
    const QString unc = NomUNC(path);
    if (!unc.startsWith(QLatin1String("\\\\")))
        return unc;
    const QString rest = unc.mid(2);
    const qsizetype serverEnd = rest.indexOf(u'\\');
    if (serverEnd < 0)
        return rest + u':';
    const qsizetype shareEnd = rest.indexOf(u'\\', serverEnd + 1);
    const QString server = rest.left(serverEnd);
    if (shareEnd < 0)
        return server + u':' + rest.mid(serverEnd + 1) + u':';
    return server + u':' + rest.mid(serverEnd + 1, shareEnd - serverEnd - 1) + QStringLiteral(":\\")
        + rest.mid(shareEnd + 1);
}

// For a network path the share plays the part of the drive: "\\srv\data\dir" gives "\\srv\data",
// and "C:\a" gives "C:". Relative and host paths give an empty text.
QString LecteurDe(const QString &path)
{
    if (path.size() >= 2 && path[1] == u':')
        return path.left(2);
    if (!path.startsWith(QLatin1String("\\\\")))
        return {};
    const qsizetype serverEnd = path.indexOf(u'\\', 2);
    if (serverEnd < 0)
        return path;
    const qsizetype shareEnd = path.indexOf(u'\\', serverEnd + 1);
    return shareEnd < 0 ? path : path.left(shareEnd);
}

// --- Tags ------------------------------------------------------------------------

namespace {

// The name must match exactly, capitals included. On false *root is not set, so it must not be
// read.
bool RacineRegistre(const QString &name, Registry::RootKey *root)
{
    static const QList<std::pair<QString, Registry::RootKey>> roots = {
        {QStringLiteral("HKCR"), Registry::RootKey::ClassesRoot},
        {QStringLiteral("HKCU"), Registry::RootKey::CurrentUser},
        {QStringLiteral("HKLM"), Registry::RootKey::LocalMachine},
        {QStringLiteral("HKU"), Registry::RootKey::Users},
        {QStringLiteral("HKCC"), Registry::RootKey::CurrentConfig},
    };
    for (const auto &[written, key] : roots) {
        if (name == written) {
            *root = key;
            return true;
        }
    }
    return false;
}

// The registry value a tag's inside names ("HKLM\Software\Key,Value"); false
// when the root is not one of the five or the key or value is missing.
bool ValeurDeBalise(const QString &inside, QString *value)
{
    const qsizetype slash = inside.indexOf(u'\\');
    Registry::RootKey root;
    if (slash < 0 || !RacineRegistre(TrimCtl(inside.left(slash)), &root))
        return false;
    const QString keyAndName = inside.mid(slash + 1);
    // The first comma ends the key, so a key cannot hold one but a value name can. Without a comma
    // the name is empty, which in the registry means the key's default value.
    const qsizetype comma = keyAndName.indexOf(u',');
    const QString key = TrimCtl(comma < 0 ? keyAndName : keyAndName.left(comma));
    const QString name = comma < 0 ? QString() : TrimCtl(keyAndName.mid(comma + 1));
    Registry registry(root);
    // A value that exists but is empty counts as found; a missing one gives false, which
    // ExpandRegistryTags treats differently.
    if (!registry.openKeyReadOnly(u'\\' + key) || !registry.valueExists(name))
        return false;
    *value = registry.readString(name);
    return true;
}

} // namespace

// Each pass goes on after the value it inserted: a value holding a tag, its own
// included, is never expanded again.
QString ExpandRegistryTags(const QString &text)
{
    const QString opening = QStringLiteral("{reg:");
    QString done;
    QString rest = text;
    for (;;) {
        const qsizetype open = rest.indexOf(opening);
        const qsizetype close = rest.indexOf(u'}');
        if (open < 0 || close < open)
            break;
        QString value;
        // A tag that cannot be read ends the expansion: it stays in the text as written, and so do
        // those after it.
        if (!ValeurDeBalise(rest.mid(open + opening.size(), close - open - opening.size()), &value))
            break;
        QString after = rest.mid(close + 1);
        // Avoids a doubled separator where value and text meet: "C:\App\" followed by "\bin" gives
        // "C:\App\bin".
        if (!value.isEmpty() && EstSeparateur(value.back()) && after.startsWith(value.back()))
            after.remove(0, 1);
        done += rest.left(open) + value;
        rest = after;
    }
    return done + rest;
}

QString ExpandEnvTags(const QString &text)
{
    QString done;
    QString rest = text;
    for (;;) {
        const qsizetype open = rest.indexOf(QLatin1String("{%"));
        const qsizetype close = rest.indexOf(QLatin1String("%}"));
        if (open < 0 || close < open)
            break;
        // In "{%}" one "%" serves both marks, so the length comes out as -1, which mid() would
        // take as the whole rest; it is raised to 0 and the name is empty.
        const QString name = rest.mid(open + 2, qMax<qsizetype>(close - open - 2, 0));
        // An unset variable gives an empty text, so its tag vanishes, whereas an unreadable
        // registry tag stays. The search resumes after the inserted value, which is not expanded
        // in turn.
        done += rest.left(open) + (name.isEmpty() ? QString() : qEnvironmentVariable(name.toLocal8Bit().constData()));
        rest = rest.mid(close + 2);
    }
    return done + rest;
}
