/*
 * Maintains the registry database through one named Qt connection. EnregistreBase and
 * DesactiveBase both begin with Initialisation, which names the log file, finds the database's
 * path, connects or keeps the open connection, and on a new connection brings the structure up to
 * level and records the establishment code. Statements pass through ActiveSQL or ExecuteSQL to
 * Lance and Prepare, which log them and throw DatabaseError when the server refuses. FLog gathers
 * the lines of the whole operation in memory; the two operations write them to disk at their end,
 * after a failure too.
 */
#include "UDMSvg.h"

#include "Cp1252.h"
#include "SaveFile.h"
#include "UIbManager.h"
#include "UListAppliPelrick.h"
#include "UParamInstall.h"
#include "UTools.h"
#include "VekError.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>
#include <QUuid>
#include <QVariant>

#include <optional>

namespace {

// The INFO keys of the two rows this code keeps in INFO_VERSION: the structure's level and the
// establishment code.
const QString kVersion = QStringLiteral("VERSION");
const QString kSourceMdp = QStringLiteral("SOURCEMDP");
// The two statements take their values in opposite orders: key then value for the insert, value
// then key for the update.
const QString kInsertInfo = QStringLiteral("INSERT INTO INFO_VERSION (INFO,VALEUR) VALUES (:param0,:param1)");
const QString kUpdateInfo = QStringLiteral("UPDATE INFO_VERSION SET VALEUR=:param0 where INFO=:param1");

// The index of the IB_PASSWORD parameter of a statement, -1 when it has none.
int ParametreMotDePasse(const QString &requete)
{
    // An update names the parameter itself: "IB_PASSWORD=:param1" gives 1.
    static const QRegularExpression affectation(QStringLiteral("IB_PASSWORD\\s*=\\s*:param(\\d+)"),
                                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = affectation.match(requete);
    if (match.hasMatch())
        return match.captured(1).toInt();
    // An insert: the column's place in the list is the parameter's.
    static const QRegularExpression insertion(QStringLiteral("\\(([^)]*)\\)\\s*values"),
                                              QRegularExpression::CaseInsensitiveOption);
    // In the insert into BASES, IB_PASSWORD is the fifth column, which gives index 4 and so
    // ":param4". This holds only while the values list the parameters in the order of the columns.
    // An insert without a column list gives -1, so a statement that carries the password has to
    // name its column.
    const QRegularExpressionMatch colonnes = insertion.match(requete);
    if (!colonnes.hasMatch())
        return -1;
    const QStringList noms = colonnes.captured(1).split(u',');
    for (int i = 0; i < noms.size(); ++i)
        if (noms[i].trimmed().compare(QLatin1String("IB_PASSWORD"), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Four digits with leading zeros: 3 gives "0003". The fixed width lets CheckVersion compare levels
// as text, up to 9999.
QString Niveau(int numero)
{
    return QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0'));
}

} // namespace

// --- Log ------------------------------------------------------------------------------------

void TDMSvgLog::NommeFichier(const QString &lecteur)
{
    // The name stays empty when the folder cannot be made, and Enregistre then writes nothing.
    NomFichier.clear();
    const QString dossier = CheminHote(lecteur + QStringLiteral("\\WinTmp\\QOB_Svg\\"));
    if (!QDir().mkpath(dossier))
        return;
    // The names carry the time: the newest sort last. Two operations in one
    // millisecond must not share a file.
    QDateTime moment = QDateTime::currentDateTime();
    QString nom;
    do {
        nom = QDir(dossier).filePath(QStringLiteral("DMSvg") + moment.toString(QStringLiteral("yyyyMMddhhmmsszzz"))
                                     + QStringLiteral(".log"));
        moment = moment.addMSecs(1);
    } while (QFileInfo::exists(nom));
    NomFichier = nom;
}

void TDMSvgLog::Enregistre() const
{
    if (NomFichier.isEmpty())
        return;
    SaveFileContent(NomFichier, Cp1252::encode(join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
    // The list is read after the save, so the new file counts among those kept. Once sorted, the
    // oldest comes first: with 12 files the loop runs twice and drops the two oldest.
    TFileList journaux(QFileInfo(NomFichier).path(), faAnyFile, QStringLiteral("DMSvg*.log"));
    journaux.Lit(false);
    journaux.Trie();
    while (journaux.Count() > kFichiersGardes)
        journaux.Supprime(0);
}

void TDMSvgLog::Vide()
{
    clear();
    NomFichier.clear();
}

// --- Data module -----------------------------------------------------------------------------

TDMSvg::TDMSvg()
    : FConnexion(QStringLiteral("DMSvg-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
      FPatchs{QStringLiteral("create table INFO_VERSION (     INFO         VARCHAR(30)            not null,     "
                             "VALEUR       VARCHAR(30)                    ,     constraint PK_INFO_VERSION primary "
                             "key (INFO) )"),
              QStringLiteral("alter table BASES     add     USE_WINTMP   CHAR"),
              QStringLiteral("update BASES set    USE_WINTMP='O' where  UPPER(CHEMIN) like "
                             "'%VEK2003\\BDD\\VEK.GDB'")}
{
    // Qt keeps connections in a table global to the program; the unique name gives each object its
    // own, so that closing one does not disturb another.
    QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), FConnexion);
}

TDMSvg::~TDMSvg()
{
    // Qt expects no query or database handle to be in use when a connection is removed. The
    // methods here keep theirs local, and a query obtained from ActiveSQL must be gone before this
    // object is.
    Deconnecte();
    QSqlDatabase::removeDatabase(FConnexion);
}

bool TDMSvg::Connecte() const
{
    // The false argument matters: by default, looking a connection up also opens it.
    return QSqlDatabase::database(FConnexion, false).isOpen();
}

void TDMSvg::Deconnecte()
{
    QSqlDatabase::database(FConnexion, false).close();
}

QString TDMSvg::NiveauRequis() const
{
    // The size of the list is the level: three patches give "0003". A patch's place is its number,
    // so a new one goes at the end and those already there keep their order.
    return Niveau(int(FPatchs.size()));
}

QSqlQuery TDMSvg::Prepare(const QString &nom, const QString &requete, const QStringList &valeurs)
{
    FLog << nom + requete;
    QSqlQuery query(QSqlDatabase::database(FConnexion, false));
    FLog << QStringLiteral("  Fermeture de la Query");
    FLog << QStringLiteral("  Affectation de la requête");
    if (!query.prepare(requete))
        throw DatabaseError(query.lastError().text(), query.lastError().nativeErrorCode().toInt());
    const bool aucun = valeurs.isEmpty() || (valeurs.size() == 1 && valeurs.first() == QLatin1String(kAucunParametre));
    // Only the log line is masked; the value bound below is the real one.
    const int secret = ParametreMotDePasse(requete);
    for (int i = 0; !aucun && i < valeurs.size(); ++i) {
        FLog << QStringLiteral("  Params[%1]=").arg(i) + (i == secret ? QStringLiteral("********") : valeurs[i]);
        // An empty value is an empty string, never NULL, which no "=" would match again.
        query.bindValue(QStringLiteral(":param%1").arg(i), valeurs[i].isNull() ? QStringLiteral("") : valeurs[i]);
    }
    return query;
}

QSqlQuery TDMSvg::Lance(const QString &nom, const QString &requete, const QStringList &valeurs, const QString &avant,
                        const QString &apres)
{
    QSqlQuery query = Prepare(nom, requete, valeurs);
    // Written before the execution, so in the log of a refused statement this line appears without
    // the closing one.
    FLog << avant;
    if (!query.exec())
        throw DatabaseError(query.lastError().text(), query.lastError().nativeErrorCode().toInt());
    FLog << apres;
    return query;
}

QSqlQuery TDMSvg::ActiveSQL(const QString &requete, const QStringList &valeurs)
{
    // The query comes back executed but placed before its first row: the caller has to call next()
    // before reading a value.
    return Lance(QStringLiteral("ActiveSQL"), requete, valeurs, QStringLiteral(" Activation de la requête"),
                 QStringLiteral(" Requête activée"));
}

void TDMSvg::ExecuteSQL(const QString &requete, const QStringList &valeurs)
{
    // The query returned is dropped at once, which releases the statement.
    Lance(QStringLiteral("ExecuteSQL"), requete, valeurs, QStringLiteral(" Execution de la requête"),
          QStringLiteral(" Requête exécutée"));
}

bool TDMSvg::CheckVersion()
{
    // Without the table or without its row the level stays "0000", and AppliquePatchs starts at
    // the first patch.
    FNiveau = QStringLiteral("0000");
    try {
        QSqlQuery query = ActiveSQL(QStringLiteral("SELECT VALEUR FROM   INFO_VERSION WHERE  INFO=:param0"), {kVersion});
        if (query.next())
            FNiveau = query.value(0).toString();
    } catch (const VekError &) {
        return false; // no INFO_VERSION yet
    }
    // A database at a higher level than required passes too: "0004" is accepted where "0003" is
    // expected.
    return FNiveau >= NiveauRequis();
}

bool TDMSvg::AppliquePatchs()
{
    try {
        // The current level is also the index of the next patch: from "0001" the loop starts at
        // index 1, the second patch, and records "0002".
        for (int index = StrToIntVal(FNiveau); index < FPatchs.size(); ++index) {
            const QString niveau = Niveau(index + 1);
            FLog << QStringLiteral("Application du patch ") + niveau;
            ExecuteSQL(FPatchs[index], {QLatin1String(kAucunParametre)});
            // The first patch creates INFO_VERSION, so the version row has to be inserted; later
            // patches find it there and update it.
            if (index == 0)
                ExecuteSQL(kInsertInfo, {kVersion, niveau});
            else
                ExecuteSQL(kUpdateInfo, {niveau, kVersion});
            // Moves on only when the patch and its record have both succeeded, so after a failure
            // the message of Initialisation gives the last level reached.
            FNiveau = niveau;
            FLog << QStringLiteral("Patch ") + niveau + QStringLiteral(" appliqué");
        }
    } catch (const VekError &e) {
        FLog << e.message();
        return false;
    }
    return true;
}

void TDMSvg::RegisterSourceMDP(const QString &code)
{
    try {
        // Tells a missing row, which needs an insert, from a row whose value is empty, which needs
        // an update.
        std::optional<QString> enregistre;
        {
            // The inner block ends the select before the same table is written.
            QSqlQuery query =
                ActiveSQL(QStringLiteral("SELECT INFO,VALEUR FROM INFO_VERSION WHERE INFO=:param0"), {kSourceMdp});
            if (query.next())
                enregistre = query.value(1).toString();
        }
        if (!enregistre)
            ExecuteSQL(kInsertInfo, {kSourceMdp, code});
        else if (*enregistre != code)
            ExecuteSQL(kUpdateInfo, {code, kSourceMdp});
    } catch (const VekError &e) {
        // A failure here goes to the log only, and the registration continues.
        FLog << QStringLiteral("Echec procédure RegisterSourceMDP :\r\n") + e.message();
    }
}

void TDMSvg::Connecte(const TParamInstall &param)
{
    // This handle shares the connection registered under FConnexion, so what is set on it holds
    // for the later lookups by name.
    QSqlDatabase db = QSqlDatabase::database(FConnexion, false);
    db.setDatabaseName(AdresseServeurIB(FPathGDB));
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(MotDePasseSysdba(param));
    // The character set of the connection is given to the server when it opens, so it has to be
    // set before open().
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=ISO8859_1"));
    FLog << QStringLiteral("Lancement de la connexion");
    if (!db.open()) {
        FLog << QStringLiteral("Exception lié à la connexion");
        FLog << db.lastError().text();
        // The caller's message names the database; the driver's own text is only in the log.
        throw DatabaseError(QStringLiteral("Impossible de se connecter à la base de données\r\n") + FPathGDB,
                            db.lastError().nativeErrorCode().toInt());
    }
    FLog << QStringLiteral("Connecté");
}

void TDMSvg::Initialisation(const TParamInstall &param)
{
    // The file name goes with the lines, so a failure before NommeFichier leaves no file to write
    // and cannot overwrite the previous operation's log.
    FLog.Vide();
    FLog << QStringLiteral("Lancement de la procédure Initialisation");
    FLog << QStringLiteral("Identification de l'unité où est installé la base de données");
    const TLecteurReseau *unite = param.UniteFichier();
    if (!unite)
        throw VekError(QStringLiteral("Unité de la base de données \"QOB_SVG.GDB\" indéterminé"));
    FLog.NommeFichier(unite->Lettre);
    const QString chemin = unite->GetCheminIB(QLatin1String(kFichierRegistre));
    FLog << QStringLiteral("TmpPathGDB = ") + chemin;
    // The connection outlives an operation. When the path is the same the call ends here, without
    // a version check, patches or RegisterSourceMDP; another path closes the connection first.
    if (Connecte()) {
        FLog << QStringLiteral("déjà connecté, on vérifie que c'est à la bonne base de données");
        if (chemin == FPathGDB) {
            FLog << QStringLiteral("C'est la même base de données ") + chemin;
            return;
        }
        FLog << QStringLiteral("Base de données différente, FPathGDB=") + FPathGDB + QStringLiteral(", déconnexion");
        Deconnecte();
        FLog << QStringLiteral("déconnecté");
    }
    FLog << QStringLiteral("Mémorisation du chemin à la base de données courante");
    // Has to come before Connecte, which takes the address from FPathGDB.
    FPathGDB = chemin;
    FLog << QStringLiteral("FPathGDB=") + FPathGDB;
    FLog << QStringLiteral("Connexion à la base de données");
    Connecte(param);
    FLog << QStringLiteral("Lancement du CheckVersion");
    if (!CheckVersion()) {
        FLog << QStringLiteral("Lancement des patchs");
        if (!AppliquePatchs())
            throw VekError(QStringLiteral("La mise à niveau de la base de données QOB_SVG.GDB a échoué\r\n\r\n"
                                          "  - niveau actuel :")
                           + FNiveau + QStringLiteral("\r\n  - niveau requis :") + NiveauRequis());
    }
    FLog << QStringLiteral("CheckVersion effectué");
    FLog << QStringLiteral("Lancement du RegisterSourceMDP");
    // Comes after the patches because it writes to INFO_VERSION, which the first of them creates.
    RegisterSourceMDP(param.SourceMDP);
}

void TDMSvg::EnregistreBase(const TParamInstall &param, const TAppliPelrick &appli, bool useWintmp,
                            const QString &motDePasse, const QString &utilisateur, const QString &nomEnregistrement,
                            const QString &codeEts)
{
    try {
        Initialisation(param);
        // Without a group the name is a null string, which Prepare binds as an empty one, so the
        // searches by "=" still find the row.
        const QString groupe = appli.Groupe ? appli.Groupe->Nom : QString();
        const QString groupeLong = DoubleApostrophes(appli.Groupe ? appli.Groupe->GetNomLong() : QString());
        // The group, the module and the database are each handled alike: a search by key, then an
        // insert or an update. Registering the same database again therefore refreshes its rows
        // instead of adding others.
        bool existe = ActiveSQL(QStringLiteral("select GROUPE from   GROUPES where  GROUPE=:param0"), {groupe}).next();
        // No columns are named, so the values must follow the order of the table's columns.
        if (!existe)
            ExecuteSQL(QStringLiteral("insert into GROUPES values (:param0,:param1)"), {groupe, groupeLong});
        else
            ExecuteSQL(QStringLiteral("update GROUPES set    NOMLONG=:param0 where  GROUPE=:param1"),
                       {groupeLong, groupe});

        const QString appliLong = DoubleApostrophes(appli.NomLong);
        existe = ActiveSQL(QStringLiteral("select APPLI from   MODULES where  APPLI=:param0 and    GROUPE=:param1"),
                           {appli.Nom, groupe})
                     .next();
        if (!existe)
            ExecuteSQL(QStringLiteral("insert into MODULES values (:param0,:param1,:param2)"),
                       {appli.Nom, appliLong, groupe});
        else
            ExecuteSQL(QStringLiteral("update MODULES set    NOMLONG=:param0 where  APPLI=:param1 and    "
                                      "GROUPE=:param2"),
                       {appliLong, appli.Nom, groupe});

        // The code is kept only when the database's path contains it: with "012", the path
        // "F:\BDD\012\VEK.GDB" gives "012" and "F:\BDD\VEK.GDB" gives an empty string. The result
        // is part of the key used below, in the search and the update alike.
        const QString etab = !EstVide(codeEts) && nomEnregistrement.contains(codeEts) ? codeEts : QString();
        // The column USE_WINTMP comes from the second patch, so Initialisation has to run before
        // the statements that fill it.
        const QString wintmp = useWintmp ? QStringLiteral("O") : QString();
        existe = ActiveSQL(QStringLiteral("select BASE_ID,ACTIF from   BASES where  APPLI=:param0 and    ETAB=:param1 "
                                          "and    upper(CHEMIN)=upper(:param2)"),
                           {appli.Nom, etab, nomEnregistrement})
                     .next();
        // For a known database the update also sets ACTIF back to NULL, which undoes the "N" of an
        // earlier DesactiveBase.
        if (!existe)
            ExecuteSQL(QStringLiteral("insert into BASES (APPLI,ETAB,CHEMIN,IB_USER,IB_PASSWORD,USE_WINTMP) values "
                                      "(:param0,:param1,:param2,:param3,:param4,:param5)"),
                       {appli.Nom, etab, nomEnregistrement, utilisateur, motDePasse, wintmp});
        else
            ExecuteSQL(QStringLiteral("update BASES set    ACTIF=NULL, IB_USER=:param0, IB_PASSWORD=:param1, "
                                      "USE_WINTMP=:param2 where  APPLI=:param3 and    ETAB=:param4 and    "
                                      "upper(CHEMIN)=upper(:param5)"),
                       {utilisateur, motDePasse, wintmp, appli.Nom, etab, nomEnregistrement});
    } catch (...) {
        // Saves the steps up to the failure, then passes the same exception on to the caller.
        FLog.Enregistre();
        throw;
    }
    FLog.Enregistre();
}

void TDMSvg::DesactiveBase(const TParamInstall &param, const QString &nomEnregistrement)
{
    try {
        Initialisation(param);
        // Only the path is compared, without regard to case, so the rows of every application and
        // establishment with this path are marked. A path that is not registered changes no row
        // and is not an error.
        ExecuteSQL(QStringLiteral("update BASES set    ACTIF=:param0 where  upper(CHEMIN)=upper(:param1)"),
                   {QStringLiteral("N"), nomEnregistrement});
    } catch (const VekError &e) {
        FLog << e.message(); // the removal goes on
    }
    FLog.Enregistre();
}
