/*
 * Wraps one libzip handle to list, change, read and extract the entries of a zip file. Additions,
 * deletions, renames and comments gather in that handle; commit() writes them and reopens the
 * file, while close() drops them. Reads and extractions go through checkEntry(), which fetches the
 * entry's data and applies the size cap, then through copyEntry(), which streams the bytes to a
 * sink. Entries are addressed by index, and a commit after a deletion can renumber them. Failures
 * end in fail(), which keeps the message for errorString().
 */
#include "ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

namespace {

constexpr zip_int64_t kChunk = 64 * 1024;
// Leaves out the file type and the setuid, setgid and sticky bits, both when a mode is stored and
// when one is applied.
constexpr quint32 kPermissionBits = 0777;

// libzip's sentences are English; the ones a user may meet get a French form.
QString frenchReason(int code, const char *libzipText)
{
    switch (code) {
    case ZIP_ER_NOZIP: return QStringLiteral("le fichier n'est pas une archive zip");
    case ZIP_ER_INCONS: return QStringLiteral("l'archive est incohérente");
    case ZIP_ER_CRC: return QStringLiteral("le contrôle d'intégrité (CRC) a échoué");
    case ZIP_ER_NOPASSWD: return QStringLiteral("un mot de passe est nécessaire");
    case ZIP_ER_WRONGPASSWD: return QStringLiteral("le mot de passe est incorrect");
    case ZIP_ER_NOENT: return QStringLiteral("le fichier n'existe pas");
    case ZIP_ER_MEMORY: return QStringLiteral("la mémoire est insuffisante");
    case ZIP_ER_ZLIB: return QStringLiteral("les données compressées sont altérées");
    case ZIP_ER_READ: return QStringLiteral("la lecture de l'archive a échoué");
    case ZIP_ER_EOF: return QStringLiteral("l'archive est tronquée");
    case ZIP_ER_COMPNOTSUPP: return QStringLiteral("la méthode de compression n'est pas prise en charge");
    case ZIP_ER_ENCRNOTSUPP: return QStringLiteral("la méthode de chiffrement n'est pas prise en charge");
    default: return QStringLiteral("erreur zip : %1").arg(QString::fromLocal8Bit(libzipText));
    }
}

// Lookups, additions and renames all encode names here; additions and renames also tell libzip the
// bytes are UTF-8, so the two must stay in step.
QByteArray nameBytes(const QString &name)
{
    return name.toUtf8();
}

} // namespace

ZipArchive::~ZipArchive()
{
    close();
}

// Returns false so that a caller can record the message and leave in one statement.
bool ZipArchive::fail(const QString &message)
{
    m_error = message;
    return false;
}

// Needs a live m_zip, and must run before the handle is discarded, since the reason is read from
// it.
bool ZipArchive::failWithLibzip(const QString &what)
{
    zip_error_t *error = zip_get_error(m_zip);
    // The two-argument arg() fills both places in one pass, so a "%2" inside a file name carried
    // by `what` is not taken for a placeholder.
    return fail(QStringLiteral("%1 : %2.").arg(what, frenchReason(zip_error_code_zip(error), zip_error_strerror(error))));
}

bool ZipArchive::open(const QString &fileName, Mode mode)
{
    close();
    m_error.clear();
    int code = 0;
    // ZIP_RDONLY makes libzip itself refuse changes to the archive; remove() and rename() rely on
    // this and do not test the mode.
    int flags = mode == Mode::Read ? ZIP_RDONLY : ZIP_CREATE;
    if (QFileInfo(fileName).isDir())
        return fail(QStringLiteral("L'archive %1 est un dossier.").arg(fileName));
    const QByteArray native = QFile::encodeName(fileName);
    // O_EXCL makes the kernel test and create the name in one step, so no other process can slip a
    // file in between. The descriptor serves only to claim the name: libzip opens the file again
    // by its path, and ZIP_TRUNCATE has it start from an empty archive instead of parsing the
    // zero-byte file.
    if (mode == Mode::CreateExclusive) {
        // The name is ours from here on: nobody else's file is ever replaced.
        const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            const QString reason = errno == EEXIST ? QStringLiteral("un fichier de ce nom existe déjà")
                                                   : QString::fromLocal8Bit(std::strerror(errno));
            return fail(QStringLiteral("L'archive %1 ne peut pas être créée : %2.").arg(fileName, reason));
        }
        ::close(fd);
        flags |= ZIP_TRUNCATE;
    }
    m_zip = zip_open(native.constData(), flags, &code);
    if (!m_zip) {
        zip_error_t error;
        zip_error_init_with_code(&error, code);
        const QString reason = frenchReason(code, zip_error_strerror(&error));
        zip_error_fini(&error);
        // m_removeUncommitted is not set yet, so close() would not remove the file just created;
        // it has to go here.
        if (mode == Mode::CreateExclusive)
            QFile::remove(fileName);
        return fail(QStringLiteral("L'archive %1 ne peut pas être ouverte : %2.").arg(fileName, reason));
    }
    // The state is recorded only once the archive is open; after a failed open m_zip is null and
    // isOpen() gives false.
    m_fileName = fileName;
    m_mode = mode;
    m_removeUncommitted = mode == Mode::CreateExclusive;
    return true;
}

// zip_discard frees the handle without writing. Clearing both members makes a second call do
// nothing, which matters because open(), commit() and the destructor all come through here. The
// error text is left as it is.
void ZipArchive::close()
{
    if (m_zip)
        zip_discard(m_zip);
    m_zip = nullptr;
    if (m_removeUncommitted)
        QFile::remove(m_fileName);
    m_removeUncommitted = false;
}

QByteArray ZipArchive::comment() const
{
    int length = 0;
    // A comment set but not yet committed is already returned here.
    const char *text = m_zip ? zip_get_archive_comment(m_zip, &length, ZIP_FL_ENC_RAW) : nullptr;
    return text ? QByteArray(text, length) : QByteArray();
}

bool ZipArchive::setComment(const QByteArray &comment)
{
    if (!m_zip || m_mode == Mode::Read)
        return fail(QStringLiteral("Aucune archive n'est ouverte en écriture."));
    // The zip format keeps this length in 16 bits. Without the test, the cast below would turn a
    // comment of 65536 bytes into one of length 0.
    if (comment.size() > 0xFFFF)
        return fail(QStringLiteral("Le commentaire de l'archive %1 est trop long.").arg(m_fileName));
    if (zip_set_archive_comment(m_zip, comment.constData(), zip_uint16_t(comment.size())) != 0)
        return failWithLibzip(QStringLiteral("Commentaire impossible"));
    return true;
}

bool ZipArchive::setEntryComment(qint64 index, const QByteArray &comment)
{
    if (!m_zip || m_mode == Mode::Read)
        return fail(QStringLiteral("Aucune archive n'est ouverte en écriture."));
    // Same 16-bit limit as for the archive: 70000 bytes would otherwise be cast to 4464.
    if (comment.size() > 0xFFFF)
        return fail(QStringLiteral("Le commentaire de l'entrée n°%1 est trop long.").arg(index));
    if (zip_file_set_comment(m_zip, zip_uint64_t(index), comment.constData(), zip_uint16_t(comment.size()), 0) != 0)
        return failWithLibzip(QStringLiteral("Commentaire impossible"));
    return true;
}

// Needs an open archive. An index libzip cannot stat gives a default Entry, whose index of -1 is
// the sign of absence that entries() and checkEntry() test.
ZipArchive::Entry ZipArchive::entryAt(qint64 index) const
{
    Entry entry;
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(m_zip, zip_uint64_t(index), 0, &stat) != 0)
        return entry;
    entry.index = index;
    entry.name = QString::fromUtf8(stat.name);
    // libzip marks which fields it could fill. An unknown size becomes 0 and so passes the cap in
    // checkEntry(); the running count in copyEntry() then holds the limit.
    entry.size = (stat.valid & ZIP_STAT_SIZE) ? qint64(stat.size) : 0;
    entry.encrypted = (stat.valid & ZIP_STAT_ENCRYPTION_METHOD) && stat.encryption_method != ZIP_EM_NONE;
    if (stat.valid & ZIP_STAT_MTIME)
        entry.modified = QDateTime::fromSecsSinceEpoch(qint64(stat.mtime));
    zip_uint32_t commentLength = 0;
    if (const char *comment = zip_file_get_comment(m_zip, zip_uint64_t(index), &commentLength, ZIP_FL_ENC_RAW))
        entry.comment = QByteArray(comment, qsizetype(commentLength));
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    // A Unix entry keeps its st_mode in the upper 16 bits: 0x81A40000 shifted gives 0100644, and
    // the mask leaves 0644. For other systems those bits are not read and unixMode stays 0.
    if (zip_file_get_external_attributes(m_zip, zip_uint64_t(index), 0, &system, &attributes) == 0
        && system == ZIP_OPSYS_UNIX)
        entry.unixMode = (attributes >> 16) & kPermissionBits;
    return entry;
}

QList<ZipArchive::Entry> ZipArchive::entries() const
{
    QList<Entry> all;
    if (!m_zip)
        return all;
    // Deleted entries keep their slot until the commit, so the total counts them too. With three
    // entries and number 1 deleted, the list holds indexes 0 and 2: use Entry::index, not the
    // position in the list.
    const zip_int64_t total = zip_get_num_entries(m_zip, 0);
    for (zip_int64_t i = 0; i < total; ++i) {
        const Entry entry = entryAt(i); // a deleted entry does not stat
        if (entry.index >= 0)
            all << entry;
    }
    return all;
}

qint64 ZipArchive::indexOf(const QString &name, Qt::CaseSensitivity cs) const
{
    if (!m_zip)
        return -1;
    const zip_flags_t flags = cs == Qt::CaseInsensitive ? ZIP_FL_NOCASE : 0;
    return zip_name_locate(m_zip, nameBytes(name).constData(), flags);
}

// Last step of both addFile() and addData(), run on the index that zip_file_add returned.
bool ZipArchive::setEntryOptions(qint64 index, quint32 unixMode, const QByteArray &password)
{
    const auto at = zip_uint64_t(index);
    if (zip_set_file_compression(m_zip, at, ZIP_CM_DEFLATE, zip_uint32_t(m_level)) != 0)
        return failWithLibzip(QStringLiteral("Compression impossible"));
    // The mode may come straight from stat() with its type bits; these are masked off and S_IFREG
    // put in, so the entry is recorded as a regular file. This is the layout entryAt() reads back.
    const zip_uint32_t attributes = (S_IFREG | (unixMode & kPermissionBits)) << 16;
    if (zip_file_set_external_attributes(m_zip, at, 0, ZIP_OPSYS_UNIX, attributes) != 0)
        return failWithLibzip(QStringLiteral("Attributs impossibles"));
    if (!password.isEmpty() && zip_file_set_encryption(m_zip, at, ZIP_EM_TRAD_PKWARE, password.constData()) != 0)
        return failWithLibzip(QStringLiteral("Chiffrement impossible"));
    return true;
}

bool ZipArchive::addFile(const QString &hostFile, const QString &name, const QByteArray &password)
{
    if (!m_zip || m_mode == Mode::Read)
        return fail(QStringLiteral("Aucune archive n'est ouverte en écriture."));
    // Tested now because the content is read only at commit(), where a missing or unreadable file
    // would fail the whole save instead of this one call.
    const QFileInfo info(hostFile);
    if (!info.isFile() || !info.isReadable())
        return fail(QStringLiteral("Le fichier %1 ne peut pas être lu.").arg(hostFile));
    zip_source_t *source = zip_source_file(m_zip, QFile::encodeName(hostFile).constData(), 0, 0);
    if (!source)
        return failWithLibzip(QStringLiteral("Le fichier %1 ne peut pas être ajouté").arg(hostFile));
    const zip_int64_t index = zip_file_add(m_zip, nameBytes(name).constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    // libzip takes the source over only when the add succeeds; after a failure it is still ours to
    // free.
    if (index < 0) {
        zip_source_free(source);
        return failWithLibzip(QStringLiteral("Le fichier %1 ne peut pas être ajouté").arg(hostFile));
    }
    struct stat status {};
    // stat() follows links, so a link is stored with the mode of the file it leads to.
    const quint32 mode = ::stat(QFile::encodeName(hostFile).constData(), &status) == 0 ? status.st_mode : 0644;
    return setEntryOptions(index, mode, password);
}

bool ZipArchive::addData(const QByteArray &data, const QString &name, quint32 unixMode, const QByteArray &password)
{
    if (!m_zip || m_mode == Mode::Read)
        return fail(QStringLiteral("Aucune archive n'est ouverte en écriture."));
    // libzip reads the buffer at commit(), when the caller's data may be gone, hence the copy. It
    // comes from malloc because the last argument of zip_source_buffer hands it to libzip, which
    // releases it with free(). At least one byte is asked for, since malloc(0) may return null and
    // would look like a lack of memory.
    void *copy = std::malloc(size_t(qMax<qsizetype>(data.size(), 1)));
    if (!copy)
        return fail(QStringLiteral("La mémoire est insuffisante pour l'entrée %1.").arg(name));
    std::memcpy(copy, data.constData(), size_t(data.size()));
    zip_source_t *source = zip_source_buffer(m_zip, copy, zip_uint64_t(data.size()), 1);
    if (!source) {
        // Without a source nobody else owns the copy. Once the source exists, zip_source_free
        // releases both, so the branch below must not free the copy again.
        std::free(copy);
        return failWithLibzip(QStringLiteral("L'entrée %1 ne peut pas être ajoutée").arg(name));
    }
    const zip_int64_t index = zip_file_add(m_zip, nameBytes(name).constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        return failWithLibzip(QStringLiteral("L'entrée %1 ne peut pas être ajoutée").arg(name));
    }
    return setEntryOptions(index, unixMode, password);
}

bool ZipArchive::remove(qint64 index)
{
    // A negative index, such as the -1 of indexOf(), turns into a huge unsigned number that libzip
    // refuses as out of range.
    if (!m_zip || zip_delete(m_zip, zip_uint64_t(index)) != 0)
        return m_zip ? failWithLibzip(QStringLiteral("Suppression impossible")) : fail(QStringLiteral("Aucune archive n'est ouverte."));
    return true;
}

bool ZipArchive::rename(qint64 index, const QString &newName)
{
    if (!m_zip || zip_file_rename(m_zip, zip_uint64_t(index), nameBytes(newName).constData(), ZIP_FL_ENC_UTF_8) != 0)
        return m_zip ? failWithLibzip(QStringLiteral("Renommage en %1 impossible").arg(newName))
                     : fail(QStringLiteral("Aucune archive n'est ouverte."));
    return true;
}

bool ZipArchive::commit()
{
    if (!m_zip)
        return fail(QStringLiteral("Aucune archive n'est ouverte."));
    // When zip_close fails the handle stays valid: its error can still be read, and it must still
    // be discarded. When it succeeds the handle is already freed, so m_zip is only set to null.
    if (zip_close(m_zip) != 0) {
        failWithLibzip(QStringLiteral("L'archive %1 ne peut pas être enregistrée").arg(m_fileName));
        // Both values are copied first: close() clears the flag, and open() clears the message. An
        // exclusive archive is not reopened, because close() has just removed its file.
        const QString error = m_error;
        const bool exclusive = m_removeUncommitted;
        close();
        if (!exclusive)
            open(m_fileName, m_mode); // back to what the file holds
        m_error = error;
        return false;
    }
    m_zip = nullptr;
    // Must be cleared before open(), which begins with close() and would otherwise delete the
    // archive just written.
    m_removeUncommitted = false;
    // An exclusive archive goes on in Update mode, as CreateExclusive would now fail on its own
    // file. The result is that of the reopening.
    return open(m_fileName, m_mode == Mode::Read ? Mode::Read : Mode::Update);
}

bool ZipArchive::checkEntry(qint64 index, qint64 maxSize, Entry *entry)
{
    if (!m_zip)
        return fail(QStringLiteral("Aucune archive n'est ouverte."));
    *entry = entryAt(index);
    if (entry->index < 0)
        return fail(QStringLiteral("L'entrée n°%1 n'existe pas dans l'archive %2.").arg(index).arg(m_fileName));
    // This is the size the archive declares; the real one is known only while the data is
    // unpacked.
    if (entry->size > maxSize)
        return fail(QStringLiteral("L'entrée %1 de l'archive %2 dépasse la taille admise (%3 octets).")
                        .arg(entry->name, m_fileName).arg(maxSize));
    return true;
}

namespace {

// Copies an entry's data to `sink` by chunks, stopping past maxSize.
template <class Sink>
QString copyEntry(zip_file_t *file, qint64 maxSize, const Sink &sink)
{
    QByteArray chunk(kChunk, Qt::Uninitialized);
    qint64 total = 0;
    for (;;) {
        // Returns an empty text on success. libzip checks the CRC when it reaches the end of the
        // data, so an error can come after the sink has received every byte: callers must throw
        // away what they got when a text comes back.
        const zip_int64_t read = zip_fread(file, chunk.data(), zip_uint64_t(chunk.size()));
        if (read < 0) {
            zip_error_t *error = zip_file_get_error(file);
            return frenchReason(zip_error_code_zip(error), zip_error_strerror(error));
        }
        if (read == 0)
            return {};
        total += read;
        // Tested before the sink is called, so it never receives more than maxSize bytes. With a
        // cap of 100000, a first chunk of 65536 passes, and a second one of the same size brings
        // the total to 131072 and is refused unwritten. Exactly maxSize is accepted.
        if (total > maxSize)
            return QStringLiteral("taille admise dépassée");
        if (!sink(chunk.constData(), read))
            return QStringLiteral("écriture impossible");
    }
}

} // namespace

bool ZipArchive::read(qint64 index, QByteArray *data, const QByteArray &password, qint64 maxSize)
{
    Entry entry;
    if (!checkEntry(index, maxSize, &entry))
        return false;
    // A null password makes libzip report an encrypted entry as needing one.
    zip_file_t *file = zip_fopen_index_encrypted(m_zip, zip_uint64_t(index), 0,
                                                 password.isEmpty() ? nullptr : password.constData());
    if (!file)
        return failWithLibzip(QStringLiteral("L'entrée %1 ne peut pas être lue").arg(entry.name));
    data->clear();
    const QString problem = copyEntry(file, maxSize, [data](const char *bytes, qint64 size) {
        data->append(bytes, size);
        return true;
    });
    zip_fclose(file);
    if (!problem.isEmpty()) {
        // Drops the partial content; *data is left untouched only when the failure comes before
        // the copy starts.
        data->clear();
        return fail(QStringLiteral("L'entrée %1 ne peut pas être lue : %2.").arg(entry.name, problem));
    }
    return true;
}

bool ZipArchive::extractFlat(qint64 index, const QString &folder, QString *path, const QByteArray &password,
                             qint64 maxSize)
{
    Entry entry;
    if (!checkEntry(index, maxSize, &entry))
        return false;
    // The entry is looked up here for its name; extractAs() repeats the check for itself.
    const QString bare = flatName(entry.name);
    if (bare.isEmpty())
        return fail(QStringLiteral("L'entrée « %1 » de l'archive %2 n'a pas un nom de fichier admis : elle n'est pas "
                                   "extraite.").arg(entry.name, m_fileName));
    if (!extractAs(index, folder, bare, password, maxSize))
        return false;
    if (path)
        *path = QDir(folder).filePath(bare);
    return true;
}

bool ZipArchive::extractAs(qint64 index, const QString &folder, const QString &fileName, const QByteArray &password,
                           qint64 maxSize)
{
    Entry entry;
    if (!checkEntry(index, maxSize, &entry))
        return false;
    // A name that flatName() returns unchanged is a single component, so the target stays directly
    // inside the folder.
    if (fileName.isEmpty() || flatName(fileName) != fileName)
        return fail(QStringLiteral("Le nom « %1 » n'est pas un nom de fichier admis : l'entrée %2 n'est pas extraite.")
                        .arg(fileName, entry.name));
    const QString target = QDir(folder).filePath(fileName);
    zip_file_t *file = zip_fopen_index_encrypted(m_zip, zip_uint64_t(index), 0,
                                                 password.isEmpty() ? nullptr : password.constData());
    if (!file)
        return failWithLibzip(QStringLiteral("L'entrée %1 ne peut pas être lue").arg(entry.name));
    // Written to a temporary file renamed into place; a link planted at the target goes
    // first, since the rename would write through it.
    if (QFileInfo(target).isSymLink() && !QFile::remove(target)) {
        zip_fclose(file);
        return fail(QStringLiteral("Le lien %1 ne peut pas être remplacé.").arg(target));
    }
    QSaveFile out(target);
    QString problem;
    // Unbuffered: a short write (a full disk) shows in the count, where
    // QSaveFile's own flush would let commit() succeed on a cut file.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        problem = out.errorString();
    else
        problem = copyEntry(file, maxSize, [&out](const char *bytes, qint64 size) { return out.write(bytes, size) == size; });
    zip_fclose(file);
    if (problem.isEmpty()) {
        // Entries without a Unix mode would otherwise give a file nobody may open.
        const quint32 mode = entry.unixMode ? entry.unixMode : 0644;
        // The mode is set on the temporary file, before the commit, so the final name never shows
        // with other permissions. fchmod is not subject to the umask.
        if (::fchmod(out.handle(), mode & kPermissionBits) != 0 || !out.commit())
            problem = out.errorString();
    }
    if (!problem.isEmpty()) {
        // The temporary file is dropped and a regular file already at the target keeps its
        // content.
        out.cancelWriting();
        // Said by the entry's name: the folder is the program's work folder,
        // nothing the user chose.
        return fail(QStringLiteral("L'entrée %1 ne peut pas être extraite : %2.").arg(entry.name, problem));
    }
    return true;
}

QString ZipArchive::flatName(const QString &entryName)
{
    if (entryName.isEmpty() || entryName.startsWith(u'/') || entryName.contains(u'\\') || entryName.endsWith(u'/'))
        return {};
    if (entryName.size() >= 2 && entryName[1] == u':')
        return {};
    // "DATA/Sub/x.txt" gives "x.txt". A ".." is refused as a whole component wherever it stands,
    // while "a..b" is an ordinary name.
    const QStringList parts = entryName.split(u'/');
    if (parts.contains(QStringLiteral("..")) || parts.last() == u'.')
        return {};
    return parts.last();
}
