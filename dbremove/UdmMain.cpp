/*
 * Reads the tool's input as KEY=value lines, from the command line or from a file beside the
 * program, and carries out the database work with it. Each operation first calls OuvreConnexion,
 * which connects on first use and then keeps the connection for the object's life. Failures to
 * connect or to query come out as exceptions for the caller to report.
 */
#include "UdmMain.h"

#include "BaseUtilisee.h"
#include "ConnectionSettings.h"
#include "Cp1252.h"
#include "SqlErrors.h"
#include "SupprimeBase.h"
#include "UPassword.h"
#include "VekError.h"
#include "WaitCursor.h"

#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace Quorvix {

namespace {

constexpr int kNombreArguments = 4;

QStringList lignesDuFichier(const QString &fileName, QString *erreur)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        *erreur = QStringLiteral("Le fichier \"%1\" ne peut pas être lu : %2").arg(fileName, file.errorString());
        return {};
    }
    QString texte = Cp1252::decode(file.readAll());
    // CRLF goes first: replacing lone CRs before it would turn each CRLF into two line ends and
    // add empty lines.
    texte.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    texte.replace(u'\r', u'\n');
    return texte.split(u'\n');
}

} // namespace

// Puts .INI in place of .exe, whatever its case, or appends it when there is none: tool.EXE and
// tool both give tool.INI.
QString FichierEntrees(const QString &programPath)
{
    QString path = programPath;
    const qsizetype at = path.indexOf(QStringLiteral(".exe"), 0, Qt::CaseInsensitive);
    if (at >= 0)
        return path.replace(at, 4, QStringLiteral(".INI"));
    return path + QStringLiteral(".INI");
}

TdmMain::TdmMain(const QStringList &arguments, const QString &programPath)
    : FConnectionName(QStringLiteral("quorvix-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    if (arguments.isEmpty()) {
        FEntrees = lignesDuFichier(FichierEntrees(programPath), &FErreurEntrees);
    } else {
        // Missing arguments become empty entries, which Valeur skips for want of an equals sign;
        // arguments past the fourth are ignored.
        for (int i = 0; i < kNombreArguments; ++i)
            FEntrees << arguments.value(i);
    }
    QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), FConnectionName);
}

TdmMain::~TdmMain()
{
    {
        // The inner block ends this handle before removeDatabase, which needs the connection to be
        // no longer in use. The false argument keeps the lookup from opening it.
        QSqlDatabase db = QSqlDatabase::database(FConnectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(FConnectionName);
}

// The first line with the key wins, whatever the key's case, and only the first equals sign
// splits: SRV=a=b gives a=b. Spaces are kept, and an absent key gives an empty text.
QString TdmMain::Valeur(const QString &cle) const
{
    for (const QString &ligne : FEntrees) {
        const qsizetype egal = ligne.indexOf(u'=');
        if (egal >= 0 && ligne.left(egal).compare(cle, Qt::CaseInsensitive) == 0)
            return ligne.mid(egal + 1);
    }
    return {};
}

QSqlDatabase TdmMain::MyConnection() const
{
    return QSqlDatabase::database(FConnectionName, false);
}

void TdmMain::OuvreConnexion()
{
    QSqlDatabase db = MyConnection();
    if (db.isOpen())
        return;
    QString cause;
    const QString motDePasse = GetMotDePasseAdmin(Valeur(QStringLiteral("CHEMIN")), kMarqueurRozIroda, &cause);
    if (!IsMotDePasseAdminValide(motDePasse))
        throw DatabaseError(QStringLiteral("Mot de passe du compte %1 indisponible : %2").arg(kAdministrateur, cause));
    ConnectionSettings settings;
    settings.host = Valeur(QStringLiteral("SRV"));
    settings.port = ConnectionSettings::portSetting();
    // BaseExiste depends on this default database, as it names SCHEMATA without a prefix.
    settings.database = QStringLiteral("information_schema");
    settings.user = kAdministrateur;
    settings.password = motDePasse;
    settings.open(db);
}

bool TdmMain::BaseExiste()
{
    OuvreConnexion();
    QSqlQuery qrTravail(MyConnection());
    qrTravail.prepare(QStringLiteral("SELECT SCHEMA_NAME FROM SCHEMATA WHERE SCHEMA_NAME = :base"));
    qrTravail.bindValue(QStringLiteral(":base"), Base());
    if (!qrTravail.exec())
        throwDatabaseError(qrTravail.lastError());
    return qrTravail.next();
}

bool TdmMain::JeSuisSeul()
{
    OuvreConnexion();
    return AucuneAutreConnexion(MyConnection(), Base());
}

void TdmMain::VerifieNoms()
{
    OuvreConnexion();
    VerifieNomsSuppression(MyConnection(), Base(), Compte());
}

QString TdmMain::SupprimeBase()
{
    const WaitCursor sablier;
    OuvreConnexion();
    // The leading :: is needed: the bare name would find this member, which takes no arguments.
    return ::SupprimeBase(MyConnection(), Base(), Compte());
}

} // namespace Quorvix
