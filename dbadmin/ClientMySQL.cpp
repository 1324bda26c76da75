/*
 * Finds the MySQL client programs and runs them as child processes whose account comes from a
 * short-lived option file. ClientMySQL::Execute writes that file, starts the program in a filtered
 * environment, waits for it and removes the file again, whether the program started, ended or had
 * to be killed. The fields of ResultatClient tell these outcomes apart, and the program's own
 * messages end up in the output file.
 */
#include "ClientMySQL.h"

#include "FichiersTravail.h"
#include "Globales.h"
#include "Registry.h"
#include "WindowsPath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>

namespace Ostrel {

namespace {

const QString kCleMySQL = QStringLiteral("\\SOFTWARE\\MySQL AB\\MySQL Server 5.0");

QString executable(const QString &folder, const QString &name)
{
    // An empty path would make QDir stand for the current directory, and a program lying there
    // would be taken.
    if (folder.isEmpty())
        return {};
    const QFileInfo file(QDir(folder).filePath(name));
    return file.isFile() && file.isExecutable() ? file.absoluteFilePath() : QString();
}

// The MySQL installation's folder of programs: the registry's, else the one of Program Files.
QString dossierMySQL()
{
    Registry registry(Registry::RootKey::LocalMachine);
    if (registry.openKeyReadOnly(kCleMySQL) && registry.valueExists(QStringLiteral("location"))) {
        QString location = registry.readString(QStringLiteral("location"));
        // The registry value may come with or without its final backslash; exactly one must
        // precede Bin.
        if (!location.endsWith(u'\\'))
            location += u'\\';
        const QString bin = WindowsPath::resolve(location + QStringLiteral("Bin\\"));
        if (QFileInfo(bin).isDir())
            return bin;
    }
    // Also reached when the registry names a folder that does not exist.
    const QString programFiles = WindowsPath::resolve(QStringLiteral("C:\\Program Files\\MySQL\\MySQL Server 5.0\\bin\\"));
    return QFileInfo(programFiles).isDir() ? programFiles : QString();
}

// A value of the option file, quoted; none can carry a line break into another option.
bool valeurOption(const QString &value, QString *quoted)
{
    if (value.contains(u'\n') || value.contains(u'\r'))
        return false;
    // Backslashes are doubled first; in the other order, those added before the quotes would be
    // doubled too. The value a"b\c becomes "a\"b\\c".
    QString escaped = value;
    escaped.replace(u'\\', QStringLiteral("\\\\"));
    escaped.replace(u'"', QStringLiteral("\\\""));
    *quoted = u'"' + escaped + u'"';
    return true;
}

// The client programs read their account from the environment too: the
// option file alone decides.
QProcessEnvironment environnementClient()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys())
        if (name.startsWith(QLatin1String("MYSQL")) || name.startsWith(QLatin1String("MARIADB"))
            || name.startsWith(QLatin1String("LIBMYSQL")))
            environment.remove(name);
    return environment;
}

} // namespace

QString ChercheProgrammeMySQL(const QString &name)
{
    for (const QString &found : {executable(DossierExe, name), executable(dossierMySQL(), name)})
        if (!found.isEmpty())
            return found;
    return QStandardPaths::findExecutable(name);
}

int DelaiSauvegardeMs()
{
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue("VEK_DUMP_TIMEOUT_MS", &ok);
    // An unset, non-numeric, zero or negative setting gives 600000 ms, so a dump's limit is always
    // positive.
    return ok && delay > 0 ? delay : 600000;
}

ClientMySQL::ClientMySQL(const ConnectionSettings &compte, const QString &dossier)
    : FCompte(compte), FDossier(dossier)
{
}

QString ClientMySQL::EcritFichierOptions(QString *erreur) const
{
    QString user, password, host;
    if (!valeurOption(FCompte.user, &user) || !valeurOption(FCompte.password, &password)
        || !valeurOption(FCompte.networkHost(), &host)) {
        *erreur = QStringLiteral("le compte ou le serveur contient un saut de ligne");
        return {};
    }
    const QByteArray options = QStringLiteral("[client]\nuser=%1\npassword=%2\nhost=%3\nport=%4\nprotocol=TCP\n"
                                              "default-character-set=utf8mb4\n")
                                   .arg(user, password, host)
                                   .arg(FCompte.port)
                                   .toUtf8();
    const QString file = CreeFichierTravail(FDossier, QStringLiteral(".cnf"), erreur);
    if (file.isEmpty() || EcritFichierTravail(file, options, erreur))
        return file;
    // A file that could not be written in full may already hold the password, so it does not stay
    // on disk.
    QFile::remove(file);
    return {};
}

ResultatClient ClientMySQL::Execute(const QString &programme, const QStringList &arguments, const QString &sortie,
                                    const QString &entree, int delaiMs) const
{
    ResultatClient resultat;
    const QString options = EcritFichierOptions(&resultat.erreur);
    if (options.isEmpty())
        return resultat;
    QProcess process;
    process.setProgram(programme);
    // The client programs accept --defaults-file only as their first argument, so it goes before
    // the caller's.
    process.setArguments(QStringList{QStringLiteral("--defaults-file=") + options} + arguments);
    process.setProcessEnvironment(environnementClient());
    process.setWorkingDirectory(FDossier);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The null device gives an immediate end of file, so a program that reads its input cannot
    // wait for a user.
    process.setStandardInputFile(entree.isEmpty() ? QProcess::nullDevice() : entree);
    process.setStandardOutputFile(sortie, QIODevice::Truncate);
    process.start();
    resultat.demarre = process.waitForStarted(-1);
    if (!resultat.demarre) {
        resultat.erreur = process.errorString();
        QFile::remove(options);
        return resultat;
    }
    // A false return means the time limit passed. The second wait lets the killed process end
    // before its option file is removed, and codeSortie stays at -1.
    resultat.termine = process.waitForFinished(delaiMs);
    if (!resultat.termine) {
        process.kill();
        process.waitForFinished(-1);
    } else if (process.exitStatus() == QProcess::NormalExit) {
        // After a crash, termine is true but codeSortie keeps its -1, so reussi() is still false.
        resultat.codeSortie = process.exitCode();
    }
    QFile::remove(options);
    return resultat;
}

} // namespace Ostrel
