#pragma once
// The family's zip archives, over libzip. Entries are compressed with deflate,
// at level 9 unless told otherwise, and keep the Unix mode of their file. Changes reach the file only at
// commit(), written by libzip to a temporary file beside the archive and renamed
// over it, so a failed or interrupted save leaves the earlier archive whole.
// Reading is bounded: an entry larger than the cap given is refused before its
// data is read, and counted again while it is read. Extraction is flat: an entry
// lands in the target folder under its bare name, and a name that could lead
// anywhere else ("..", "\", an absolute name) is refused. Entries may be
// encrypted with the traditional PKWARE method, which every zip reader knows.
// An archive may also be created exclusively: its file is made empty with mode
// 0600 when the archive opens, refused when anything stands at the name, and
// removed again when the archive closes without a successful commit. Comments
// are kept as the bytes given, never transcoded.
// Host paths only; failures give false and a French sentence in errorString().

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

struct zip;

class ZipArchive
{
public:
    // Update makes a new archive when the file is missing; CreateExclusive
    // makes a new archive and fails when the file exists.
    enum class Mode { Read, Update, CreateExclusive };
    static constexpr qint64 kDefaultMaxEntrySize = qint64(1) << 30;

    struct Entry
    {
        qint64 index = -1; // stable while the archive stays open
        QString name;
        qint64 size = 0;   // uncompressed
        quint32 unixMode = 0; // permission bits, 0 when the entry was not made on Unix
        bool encrypted = false;
        QByteArray comment;   // as stored
        QDateTime modified;   // local time, as zip stores it
        bool isFolder() const { return name.endsWith(u'/'); }
    };

    ZipArchive() = default;
    ~ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;

    // Closes the open archive without saving it, then opens the file.
    bool open(const QString &fileName, Mode mode);
    bool isOpen() const { return m_zip != nullptr; }
    const QString &fileName() const { return m_fileName; }
    const QString &errorString() const { return m_error; }

    // The archive's comment, as stored; set at the next commit. libzip takes
    // only ASCII or UTF-8 there (nothing marks another code page).
    QByteArray comment() const;
    bool setComment(const QByteArray &comment);

    // The entries in archive order, deleted ones left out.
    QList<Entry> entries() const;
    qsizetype count() const { return entries().size(); }
    // The index of an entry, -1 when absent; names compare without regard to case
    // unless told otherwise.
    qint64 indexOf(const QString &name, Qt::CaseSensitivity cs = Qt::CaseInsensitive) const;

    // The deflate level of the entries added from now on: 1 (fastest) to
    // kBestLevel, or kLibraryDefaultLevel, the compression library's own
    // balance of speed and size (zlib's default level; libzip alone would take 9).
    static constexpr int kLibraryDefaultLevel = 6;
    static constexpr int kBestLevel = 9;
    void setCompressionLevel(int level) { m_level = level; }

    // The file is read at commit(): it must stay until then; its entry keeps its
    // date. An entry of that name is replaced. An empty password stores the
    // entry in clear.
    bool addFile(const QString &hostFile, const QString &name, const QByteArray &password = {});
    bool addData(const QByteArray &data, const QString &name, quint32 unixMode = 0644,
                 const QByteArray &password = {});
    bool setEntryComment(qint64 index, const QByteArray &comment);
    bool remove(qint64 index);
    bool rename(qint64 index, const QString &newName);

    // Writes the changes to the file and keeps the archive open. libzip removes the
    // file of an archive left without entries.
    bool commit();
    // Forgets the changes not committed; an exclusive archive never committed
    // loses its file.
    void close();

    bool read(qint64 index, QByteArray *data, const QByteArray &password = {},
              qint64 maxSize = kDefaultMaxEntrySize);
    // Writes the entry into the folder under its bare name (see flatName), with its
    // mode when it has one, through a temporary file renamed into place; *path gets
    // the file written.
    bool extractFlat(qint64 index, const QString &folder, QString *path = nullptr,
                     const QByteArray &password = {}, qint64 maxSize = kDefaultMaxEntrySize);
    // The same under a name of the caller's (a plain file name, never a path):
    // a set whose files are known by name lands under those names whatever
    // case the zip gave them.
    bool extractAs(qint64 index, const QString &folder, const QString &fileName,
                   const QByteArray &password = {}, qint64 maxSize = kDefaultMaxEntrySize);

    // The bare name an entry is extracted under: the part after its last "/";
    // empty for a folder entry and for a name holding "\", a ".." component or a
    // drive, or starting with "/".
    static QString flatName(const QString &entryName);

private:
    bool fail(const QString &message);
    bool failWithLibzip(const QString &what);
    bool setEntryOptions(qint64 index, quint32 unixMode, const QByteArray &password);
    bool checkEntry(qint64 index, qint64 maxSize, Entry *entry);
    Entry entryAt(qint64 index) const;

    zip *m_zip = nullptr;
    QString m_fileName;
    Mode m_mode = Mode::Read;
    bool m_removeUncommitted = false; // the exclusive file made by open()
    int m_level = kBestLevel;
    QString m_error;
};
