/*
 * Runs a SELECT over the dBase files of a folder by loading the files it names into an in-memory
 * SQL engine. PreparedStatement does the common work: it checks the folder and the statement,
 * finds the table names, loads the files and prepares the rewritten text. Two paths start from
 * there: ExecuteDbfSQL writes the rows to a temporary file and points a TQueryDBF at it, while
 * DbfQueryRows keeps the engine and steps through the rows itself. Result files are created in
 * DossierTemp, and deletion through a query's path is confined to that folder.
 */
#include "dbf_tools.h"

#include "DbfSqlEngine.h"
#include "NamedParameterSql.h"
#include "VekError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <memory>

#include <algorithm>
#include <chrono>

QString DossierTemp;

namespace {

const QString kTempFileError = QStringLiteral("erreur à la création d'un dbf temporaire");
constexpr int kTempNameAttempts = 10;
const QString kDbfExtension = QStringLiteral(".dbf");
// SQLite's in-memory table of a file: its name followed by this.
const QString kMemoryTableSuffix = QStringLiteral("__dbf");

bool isNameCharacter(QChar c)
{
    // Explicit ASCII ranges, not QChar's letter test, so an accented letter makes a table name
    // refused.
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

bool isTableName(const QString &name)
{
    return !name.isEmpty() && std::all_of(name.cbegin(), name.cend(), isNameCharacter);
}

// Where a table name begins: after a blank (statements span lines) or a quote.
bool endsTableName(QChar c)
{
    return c.isSpace() || c == u'\'' || c == u'"';
}

struct TableReferences
{
    QStringList names;      // in the order found, each once without regard to case
    QString statement;      // each "name.dbf" written "name__dbf"
};

TableReferences findTables(const QString &sql)
{
    TableReferences found;
    qsizetype copied = 0;
    for (qsizetype at = 0; (at = sql.indexOf(kDbfExtension, at, Qt::CaseInsensitive)) >= 0;) {
        const qsizetype after = at + kDbfExtension.size();
        // An extension that runs on, as in "LB.dbfx" or "LB.dbf_old", is no table. copied stays
        // where it was, so that text reaches the statement unchanged.
        if (after < sql.size() && isNameCharacter(sql[after])) {
            at = after;
            continue;
        }
        // Goes back to a blank, a quote or the start and stops at nothing else, so "../x/LB.dbf"
        // is taken whole and refused instead of being cut down to "LB". For the same reason
        // "A.dbf,B.dbf" without a blank after the comma is refused: the second name reads as
        // "A.dbf,B".
        qsizetype start = at;
        while (start > 0 && !endsTableName(sql[start - 1]))
            --start;
        const QString name = sql.mid(start, at - start);
        if (!isTableName(name))
            throw DatabaseError(QStringLiteral("La table \"%1\" n'est pas acceptée : une table est le nom d'un "
                                               "fichier dBase du dossier, fait de lettres, de chiffres et de \"_\".")
                                    .arg(sql.mid(start, after - start)));
        if (!found.names.contains(name, Qt::CaseInsensitive))
            found.names += name;
        // For "FROM LB.dbf a" this adds "FROM LB" and "__dbf"; copied then stands after the
        // extension, so the next piece starts at " a".
        found.statement += sql.mid(copied, at - copied) + kMemoryTableSuffix;
        copied = at = after;
    }
    found.statement += sql.mid(copied);
    return found;
}

// The file "name.dbf" of the folder, whatever the case of its name.
QString sourceFile(const QString &folder, const QString &name)
{
    const QString wanted = name + kDbfExtension;
    // The folder is listed instead of opening the name directly, since a case-sensitive file
    // system would miss "lb.DBF" and may hold two spellings. With two, none is picked: the choice
    // would decide silently which data is read.
    QStringList matches;
    for (const QString &entry : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.compare(wanted, Qt::CaseInsensitive) == 0)
            matches += entry;
    }
    if (matches.isEmpty())
        throw FileError(QStringLiteral("Le fichier \"%1\" est introuvable dans le dossier \"%2\".").arg(wanted, folder),
                        wanted);
    if (matches.size() > 1)
        throw FileError(QStringLiteral("Le dossier \"%1\" contient plusieurs fichiers \"%2\" qui ne diffèrent que par "
                                       "la casse : %3.").arg(folder, wanted, matches.join(QStringLiteral(", "))),
                        wanted);
    return QDir(folder).filePath(matches.first());
}

// Only a result file of the temporary folder is ever deleted.
bool isTemporaryResult(const QString &path)
{
    // Both the suffix and the folder must match, so a query pointed at a real dBase file elsewhere
    // leaves it in place. DossierTemp is tested for emptiness before it is compared, because a
    // QDir on an empty path means the current directory.
    const QFileInfo file(path);
    return !path.isEmpty() && !DossierTemp.isEmpty() && file.suffix().compare(u"tmp", Qt::CaseInsensitive) == 0
        && file.absoluteDir() == QDir(DossierTemp);
}

void removeTemporaryResult(const QString &path)
{
    if (isTemporaryResult(path))
        QFile::remove(path);
}

} // namespace

TQueryDBF::~TQueryDBF()
{
    close();
    removeTemporaryResult(filePath());
}

void TQueryDBF::setSql(const QString &sql)
{
    if (sql == m_sql)
        return;
    close();
    m_sql = sql;
    m_paramNames = NamedParameterSql(sql).names();
    // Rebuilt so that m_params holds no name the new text lacks. Going from ":A, :B" to ":B, :C"
    // keeps B's value, drops A's and leaves C without one.
    QHash<QString, QVariant> kept;
    for (const QString &name : std::as_const(m_paramNames)) {
        if (const auto value = m_params.constFind(name.toUpper()); value != m_params.cend())
            kept.insert(name.toUpper(), *value);
    }
    m_params = kept;
}

void TQueryDBF::setParam(const QString &name, const QVariant &value)
{
    if (!m_paramNames.contains(name, Qt::CaseInsensitive))
        throw DatabaseError(QStringLiteral("Le paramètre \"%1\" est absent de la requête sur les fichiers dBase.")
                                .arg(name));
    m_params.insert(name.toUpper(), value);
}

QVariant TQueryDBF::param(const QString &name) const
{
    return m_params.value(name.toUpper());
}

void TQueryDBF::setTablePath(const QString &folder)
{
    // Closes even when the folder is the same, so the next open runs the statement again over the
    // files as they then are.
    close();
    m_tablePath = folder;
}

void TQueryDBF::open()
{
    if (isOpen())
        return;
    // Must come before the base class opens: it leaves the query closed with its file path set to
    // the new result. When it throws, the query stays closed.
    ExecuteDbfSQL(m_tablePath, m_sql, *this);
    DbfReader::open();
}

QString TQueryDBF::description() const
{
    return m_sourceFiles.isEmpty() ? DbfReader::description() : m_sourceFiles.join(QStringLiteral(", "));
}

void TQueryDBF::releaseResult()
{
    close();
    removeTemporaryResult(filePath());
    // The path is forgotten with the file, so neither the destructor nor the next run tries to
    // delete that name again.
    setFilePath({});
}

namespace {

// The statement prepared over the folder's files it names, with its parameters;
// sources receives those files' names as spelt in their folder.
std::unique_ptr<DbfSqlEngine> PreparedStatement(const QString &tablePath, const QString &sqlText,
                                                const QHash<QString, QVariant> &paramsByUpperName,
                                                QStringList &sources)
{
    const QString folder = tablePath.trimmed();
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw FileError(QStringLiteral("Le dossier des fichiers dBase \"%1\" n'existe pas.").arg(folder), folder);
    // Done before a source file is looked for or read, so a refused statement costs no loading.
    DbfSqlEngine::requireSelect(sqlText);
    const TableReferences tables = findTables(sqlText);
    auto engine = std::make_unique<DbfSqlEngine>();
    sources.clear();
    for (const QString &name : tables.names) {
        DbfReader source(sourceFile(folder, name));
        sources << source.description();
        // A table is loaded once, under its first spelling in the text. "LB.dbf" and "lb.DBF" in
        // one statement both reach it because SQLite ignores case in table names.
        engine->loadTable(name + kMemoryTableSuffix, source);
    }
    engine->prepare(tables.statement, paramsByUpperName);
    return engine;
}

} // namespace

void ExecuteDbfSQL(const QString &tablePath, const QString &sqlText, TQueryDBF &query)
{
    query.close();
    QStringList sources;
    // Prepared before the old result is dropped: a missing file or a bad statement throws here and
    // leaves the query closed but still pointing at its previous result.
    const std::unique_ptr<DbfSqlEngine> engine =
        PreparedStatement(tablePath, sqlText, query.paramsByUpperName(), sources);

    removeTemporaryResult(query.filePath());
    query.setFilePath({});
    // The file exists from here on but the query does not know it yet, so the handlers below must
    // delete it themselves. The path is handed over once the writing has succeeded.
    const QString result = TempDbfName();
    try {
        engine->writeResult(result);
    } catch (const ConversionError &e) {
        QFile::remove(result);
        // A value the result cannot hold is said by the files it was read from,
        // never by the temporary file nobody knows.
        QString message = e.message();
        message.replace(QStringLiteral("du fichier \"%1\"").arg(QFileInfo(result).fileName()),
                        QStringLiteral("lu dans %1").arg(sources.join(QStringLiteral(", "))));
        throw ConversionError(message);
    } catch (const VekError &) {
        QFile::remove(result);
        throw;
    }
    query.setFilePath(result);
    query.setSourceFiles(sources);
}

// Copies the folder, text and parameters, so the query may change or be destroyed afterwards, and
// it need not have been opened.
DbfQueryRows::DbfQueryRows(const TQueryDBF &query)
    : m_tablePath(query.tablePath()), m_sql(query.sql()), m_params(query.paramsByUpperName())
{
}

DbfQueryRows::~DbfQueryRows() = default;

void DbfQueryRows::open()
{
    if (isOpen())
        return;
    // Kept in a local until the fields and the count are known: isOpen looks at m_engine, so an
    // exception on the way leaves the cursor closed.
    std::unique_ptr<DbfSqlEngine> engine = PreparedStatement(m_tablePath, m_sql, m_params, m_sources);
    // Still -1 after resultFields means that no count was given; the rows are then stepped through
    // once to count them.
    int counted = -1;
    m_fields = engine->resultFields(&counted);
    m_infos.clear();
    for (const DbfField &field : std::as_const(m_fields))
        m_infos.append(field.info());
    m_count = 0;
    if (counted >= 0) {
        m_count = counted;
    } else {
        engine->rewind();
        while (engine->nextRow())
            ++m_count;
    }
    m_engine = std::move(engine);
    // Needed even after the counting loop, which leaves the engine past its last row.
    first();
}

void DbfQueryRows::close()
{
    m_engine.reset();
    // Clearing this with the engine makes eof true and keeps next and value from reaching a null
    // engine. The field lists stay filled until the next open.
    m_onRow = false;
    m_count = 0;
}

void DbfQueryRows::first()
{
    if (!m_engine)
        return;
    m_engine->rewind();
    m_onRow = m_engine->nextRow();
}

void DbfQueryRows::next()
{
    if (m_onRow)
        m_onRow = m_engine->nextRow();
}

int DbfQueryRows::columnOf(const QString &name) const
{
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QVariant DbfQueryRows::value(int column) const
{
    if (column < 0 || column >= m_fields.size())
        throw DatabaseError(QStringLiteral("La requête sur les fichiers dBase n'a pas de colonne numéro %1.")
                                .arg(column + 1));
    // Off a row a valid column gives a null QVariant, whereas a bad column number has already
    // thrown above.
    if (!m_onRow)
        return {};
    return m_engine->rowValue(column, m_fields[column]);
}

QVariant DbfQueryRows::value(const QString &name) const
{
    const int column = columnOf(name);
    if (column < 0)
        throw DatabaseError(QStringLiteral("Le champ \"%1\" est absent de la requête sur les fichiers dBase.").arg(name));
    return value(column);
}

QString DbfQueryRows::description() const
{
    // The rows are named by the files they are read from ("LB.DBF").
    return m_sources.isEmpty() ? QStringLiteral("la requête « %1 »").arg(m_sql.simplified())
                               : m_sources.join(QStringLiteral(", "));
}

QString TempDbfName()
{
    if (DossierTemp.isEmpty())
        throw FileError(kTempFileError + QStringLiteral(" : le dossier temporaire du programme n'est pas défini"));
    const QDir folder(DossierTemp);
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        // The steady clock has no fixed starting date, so these ticks merely help to make names
        // differ and cannot be read as a time of day.
        const auto ticks = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::steady_clock::now().time_since_epoch()).count();
        const QString path = folder.filePath(QStringLiteral("%1_%2.tmp")
                                                 .arg(QRandomGenerator::global()->bounded(2147483647))
                                                 .arg(quint64(ticks)));
        QFile file(path);
        // NewOnly makes the existence test and the creation one step, so two programs cannot both
        // obtain the same name. The file is closed on return and stays on disk, empty; deleting it
        // is up to the caller.
        if (file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return path;
    }
    throw FileError(kTempFileError, DossierTemp);
}
