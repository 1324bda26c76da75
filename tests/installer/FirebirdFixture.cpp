/*
 * Prepares a test that works against a running Firebird server. The constructor builds the drives
 * and writes a parameter file to F:, and SetUp then checks that the server is announced and the
 * file was written. Databases are created through the isql tool and read back through Qt's driver,
 * both as SYSDBA with the password derived from the parameters, so param must be filled in before
 * any of these calls.
 */
#include "FirebirdFixture.h"

#include "UIbManager.h"
#include "UParamInstall.h"
#include "WindowsPath.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace {

QString RandomLowerName()
{
    // A 64-bit number in base 36 takes at most 13 digits and letters.
    return QString::number(QRandomGenerator::global()->generate64(), 36).toLower();
}

} // namespace

FirebirdFixture::FirebirdFixture()
{
    // Lies outside the test environment's root, which is why the destructor has to remove it
    // itself.
    m_lowerRoot = QStringLiteral("/tmp/vekib-") + RandomLowerName();
    driveF = m_lowerRoot + QStringLiteral("/f");
    QDir().mkpath(driveF);
    // Written before F: is first resolved below. C: points inside the test's root, while F: is
    // declared with a network name and its files lie in driveF.
    env.writeFile(QStringLiteral("drives.ini"),
                  QByteArray("[C]\r\nType=3\r\nDossier=drives/C\r\n[F]\r\nType=4\r\nUNC=\\\\srv\\apps\r\nDossier=")
                      + driveF.toLocal8Bit() + "\r\n");
    QDir().mkpath(env.path(QStringLiteral("drives/C")));
    param = std::make_unique<TParamInstall>();
    param->SourceMDP = qEnvironmentVariable("VEK_FB_SOURCE_MDP", QStringLiteral("0750001U"));
    param->HostIBServer = QStringLiteral("127.0.0.1");
    param->HostPlateforme = QStringLiteral("LINUX");
    param->Etablissements.Add(param->SourceMDP);
    param->Unites.Lecteur(param->Unites.Ajoute(QStringLiteral("F:")))->CheminLocal = driveF;
    // The parameter file's folder is created at the host path behind F:, ahead of the write that
    // needs it.
    QDir().mkpath(QFileInfo(WindowsPath::resolve(CheminParam(QStringLiteral("F:")))).absolutePath());
    param->EcritFichier(CheminParam(QStringLiteral("F:")));
}

FirebirdFixture::~FirebirdFixture()
{
    QDir(m_lowerRoot).removeRecursively();
}

void FirebirdFixture::SetUp()
{
    // Checked here and not in the constructor, because a fatal assertion returns from its
    // function, which a constructor does not allow.
    ASSERT_TRUE(ServerAvailable()) << "VEK_FB_PORT absent : lancez le serveur Firebird (scripts/firebird.sh start).";
    // An empty FileName means the constructor's write did not succeed; Message then gives the
    // reason.
    ASSERT_FALSE(param->FileName.isEmpty()) << param->Message.toStdString();
}

bool FirebirdFixture::ServerAvailable()
{
    return !qEnvironmentVariableIsEmpty("VEK_FB_PORT");
}

QString FirebirdFixture::SysdbaPassword() const
{
    return MotDePasseSysdba(*param);
}

ToolRun FirebirdFixture::Tool(const QString &tool, const QStringList &arguments, const QByteArray &input) const
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("ISC_USER"), QStringLiteral("SYSDBA"));
    // Login and password go through the environment, so callers of Tool pass neither among the
    // arguments.
    environment.insert(QStringLiteral("ISC_PASSWORD"), SysdbaPassword());
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("/usr/bin/") + tool, arguments);
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    // A tool that crashed or could not be run properly gives -1, which a check for exit code 0
    // rejects.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAll())};
}

void FirebirdFixture::CreateDatabase(const QString &hostPath, const QString &statements) const
{
    QDir().mkpath(QFileInfo(hostPath).absolutePath());
    const QString script =
        QStringLiteral("set names ISO8859_1;\ncreate database '%1' default character set ISO8859_1;\n%2\ncommit;\n")
            .arg(AdresseIB(QString(), hostPath), statements);
    // From a file: isql drops the accented letters of its standard input.
    const QString file = env.writeFile(QStringLiteral("isql/") + QFileInfo(hostPath).fileName() + QStringLiteral(".sql"),
                                       script.toLatin1());
    const ToolRun run = Tool(QStringLiteral("isql-fb"), {QStringLiteral("-q"), QStringLiteral("-i"), file});
    ASSERT_EQ(run.exitCode, 0) << run.output.toStdString();
    // Checks the file as well as the exit code, so a script that ended without creating the
    // database at this path is caught here.
    ASSERT_TRUE(QFileInfo::exists(hostPath)) << run.output.toStdString();
}

QStringList FirebirdFixture::Rows(const QString &hostPath, const QString &select) const
{
    const QString name = QUuid::createUuid().toString();
    QStringList rows;
    {
        // The handle and the query must be gone before removeDatabase, hence the inner block.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
        db.setDatabaseName(AdresseIB(QString(), hostPath));
        db.setUserName(QStringLiteral("SYSDBA"));
        db.setPassword(SysdbaPassword());
        db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=ISO8859_1"));
        if (!db.open()) {
            // Records the failure without leaving: a fatal assertion cannot be used in a function
            // that returns a value. The caller then gets an empty list.
            ADD_FAILURE() << db.lastError().text().toStdString();
        } else {
            QSqlQuery query(db);
            if (!query.exec(select))
                ADD_FAILURE() << query.lastError().text().toStdString();
            while (query.next()) {
                QStringList columns;
                // A null is written "<null>" to tell it from an empty text, and trimming removes
                // the padding of fixed-width columns. A row holding 1, null and "AB  " reads
                // "1|<null>|AB".
                for (int i = 0; i < query.record().count(); ++i)
                    columns << (query.value(i).isNull() ? QStringLiteral("<null>") : query.value(i).toString().trimmed());
                rows << columns.join(u'|');
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return rows;
}

bool FirebirdFixture::UserExists(const QString &user) const
{
    const ToolRun run = Tool(QStringLiteral("gsec"), {QStringLiteral("-database"), AdresseIB(QString(), QStringLiteral("security.db")),
                                                      QStringLiteral("-display"), user});
    // Searched in capitals, the form in which Firebird keeps ordinary user names.
    return run.output.contains(user.toUpper());
}

QString FirebirdFixture::UniqueUser(const char *prefix)
{
    // At most eight random characters follow the prefix, which keeps the name short while runs
    // sharing a server do not collide in practice.
    return QLatin1String(prefix) + RandomLowerName().left(8).toUpper();
}
