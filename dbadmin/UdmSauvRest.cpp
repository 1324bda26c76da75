#include "UdmSauvRest.h"

#include "ClientMySQL.h"
#include "CodeProgramme.h"
#include "Cp1252.h"
#include "FichiersTravail.h"
#include "ScriptRestauration.h"
#include "ServerLog.h"
#include "SqlErrors.h"
#include "SqlNames.h"
#include "SupprimeBase.h"
#include "UCryptage.h"
#include "UPassword.h"
#include "UdmHistoriqueOp.h"
#include "VekError.h"
#include "WindowsPath.h"
#include "ZipArchive.h"
#include "dbf_tools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

namespace Ostrel {

namespace {

const QString kDetailSauvegarde = QStringLiteral("TdmSauvRest.Sauvegarde");
const QString kDetailRestauration = QStringLiteral("TdmSauvRest.Restauration");
const QString kDetailSuppression = QStringLiteral("TdmSauvRest.SupprimeBase");
const QString kEchecSauvegarde = QStringLiteral("Une erreur est survenue lors de la sauvegarde.");
const QString kEchecRestauration = QStringLiteral("Une erreur est survenue lors de la restauration.");
const QString kEchecSuppression = QStringLiteral("Une erreur est survenue lors de la suppression de la base.");
const QString kSauvegardeInvalide = QStringLiteral("Ostrel : La sauvegarde n'est pas valide.");
const QString kDroitsInvalides = QStringLiteral("Ostrel : La sauvegarde des droits n'est pas valide.");
const QString kDroitsRefuses = QStringLiteral("Ostrel : La sauvegarde demande plus que les droits sur sa base : ");
const QString kErreurProcessus = QStringLiteral("Ostrel : Erreur à la création du processus.");
const QString kErreurRestauration = QStringLiteral("Ostrel : Erreur lors de l'exécution de la restauration : ");
// A log of the client programs is read this far at most.
constexpr qint64 kJournalMaximal = 64 * 1024;
// The completion comment lies in the last bytes of a whole dump.
constexpr qint64 kQueueDump = 45;

// A failure of an operation: what the log says of it (and its detail when it
// is not the routine's name).
struct Echec
{
    QString journal;
    QString detail;
};

[[noreturn]] void echoue(const QString &journal, const QString &detail = {})
{
    throw Echec{journal, detail};
}

// The options of every dump, as the images have always been made.
QStringList optionsDump(const QString &base, const QString &fichier, const QString &journal)
{
    return {QStringLiteral("--add-drop-database"), QStringLiteral("--single-transaction"),
            QStringLiteral("--disable-keys"), QStringLiteral("--routines"), QStringLiteral("--quick"),
            QStringLiteral("--result-file=") + fichier, QStringLiteral("--log-error=") + journal,
            QStringLiteral("--databases"), QStringLiteral("--"), base};
}

// The client reading a script: no command reaching the files of this computer.
QStringList optionsScript()
{
    return {QStringLiteral("--batch"), QStringLiteral("--sandbox"), QStringLiteral("--local-infile=0")};
}

QString aleatoire(int length)
{
    static const char alphabet[] = "abcdefghijkmnpqrstuvwxyzACDEFGHJKLMNPQRTUVWXYZ234679";
    QString text;
    for (int i = 0; i < length; ++i)
        text += QLatin1Char(alphabet[QRandomGenerator::system()->bounded(int(sizeof(alphabet) - 1))]);
    return text;
}

} // namespace

// --- Helpers of the image format --------------------------------------------

QString MotDePasseImage(const QString &entree, const QByteArray &cle)
{
    QString chiffres = QFileInfo(entree).fileName();
    chiffres.chop(4);
    chiffres.remove(u'_');
    chiffres = chiffres.left(7);
    bool ok = false;
    const int numero = chiffres.toInt(&ok);
    if (!ok || numero < 0)
        return {};
    return DeriveMotDePasse(chiffres + LettreCleEtab(numero), cle);
}

QByteArray EncodeCommentaire(const QString &texte)
{
    QByteArray code;
    for (const char c : Cp1252::encode(texte)) {
        const auto octet = static_cast<unsigned char>(c);
        if (octet >= 128 || c == '\\')
            code += '\\' + QByteArray::number(octet).rightJustified(3, '0');
        else
            code += c;
    }
    return code;
}

QString DecodeCommentaire(const QByteArray &texte)
{
    QByteArray octets;
    for (qsizetype i = 0; i < texte.size(); ++i) {
        bool ok = false;
        const QByteArray code = texte.mid(i + 1, 3);
        const int valeur = texte[i] == '\\' && code.size() == 3 && std::all_of(code.begin(), code.end(), ::isdigit)
                               ? code.toInt(&ok)
                               : -1;
        if (ok && valeur < 256) {
            octets += char(valeur);
            i += 3;
        } else {
            octets += texte[i];
        }
    }
    return Cp1252::decode(octets);
}

QDateTime DateFichier(const QString &chemin)
{
    const QFileInfo info(chemin);
    return info.exists() ? info.lastModified() : QDateTime();
}

void RemplaceDansFichier(const QString &source, const QString &destination, const QByteArray &ancien,
                         const QByteArray &nouveau)
{
    QFile in(source);
    QFile out(destination);
    if (ancien.isEmpty() || !in.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Le fichier %1 ne peut pas être lu : %2.").arg(source, in.errorString()), source);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw FileError(QStringLiteral("Le fichier %1 ne peut pas être écrit : %2.").arg(destination, out.errorString()),
                        destination);
    QByteArray reste;
    bool ecrit = true;
    for (;;) {
        const QByteArray morceau = in.read(1 << 20);
        if (morceau.isEmpty() && in.error() != QFileDevice::NoError)
            throw FileError(QStringLiteral("Le fichier %1 ne peut pas être lu : %2.").arg(source, in.errorString()), source);
        QByteArray texte = reste + morceau;
        qsizetype debut = 0;
        for (qsizetype at = texte.indexOf(ancien); at >= 0; at = texte.indexOf(ancien, debut)) {
            ecrit = ecrit && out.write(texte.constData() + debut, at - debut) == at - debut
                    && out.write(nouveau) == nouveau.size();
            debut = at + ancien.size();
        }
        // An occurrence across two reads is found with the next one.
        const qsizetype garde = morceau.isEmpty() ? 0 : qMin<qsizetype>(ancien.size() - 1, texte.size() - debut);
        const qsizetype fin = texte.size() - garde;
        ecrit = ecrit && out.write(texte.constData() + debut, fin - debut) == fin - debut;
        reste = texte.mid(fin);
        if (morceau.isEmpty())
            break;
    }
    if (!ecrit || !out.flush())
        throw FileError(QStringLiteral("Le fichier %1 ne peut pas être écrit : %2.").arg(destination, out.errorString()),
                        destination);
}

// --- The data module ---------------------------------------------------------

TdmSauvRest::TdmSauvRest(ContexteSauvRest contexte, bool historique, QObject *owner)
    : QObject(owner), FContexte(std::move(contexte))
{
    if (historique)
        FHistorique = TdmHistoriqueOp::AcquiertHistorique();
}

TdmSauvRest::~TdmSauvRest()
{
    if (FHistorique)
        TdmHistoriqueOp::LibereHistorique(FHistorique);
}

ContexteSauvRest TdmSauvRest::ContexteBaseCourante(TdmMain &dm)
{
    ContexteSauvRest contexte;
    contexte.Admin = dm.ParametresConnexion();
    contexte.Connexion = [&dm] {
        dm.OuvreConnexion();
        return dm.MyConnection();
    };
    contexte.DossierTemp = DossierTemp;
    contexte.CleDerivation = GetCleDerivationAdmin(FichierListeBases, kMarqueurRozIroda, &contexte.CauseCle);
    if (dm.BaseCourante)
        contexte.Base = *dm.BaseCourante;
    return contexte;
}

template <class Operation>
void TdmSauvRest::Protege(const QString &detail, const QString &message, const Operation &operation)
{
    FDerniereErreur.clear();
    Echec echec;
    try {
        operation();
        return;
    } catch (const Echec &e) {
        echec = e;
    } catch (const VekError &e) {
        echec = Echec{QStringLiteral("Ostrel : ") + e.message(), {}};
    }
    FDerniereErreur = echec.journal;
    Journal::Erreur(echec.journal, echec.detail.isEmpty() ? detail : echec.detail);
    throw VekError(message);
}

QString TdmSauvRest::NomFichierTemp() const
{
    QString erreur;
    const QString nom = CreeFichierTravail(FContexte.DossierTemp, QStringLiteral(".tmp"), &erreur);
    if (nom.isEmpty())
        echoue(QStringLiteral("Ostrel : Erreur à la création du fichier temporaire."), erreur);
    return nom;
}

QString TdmSauvRest::Programme(const QString &nom, const QString &absent) const
{
    const QString chemin = ChercheProgrammeMySQL(nom);
    if (chemin.isEmpty())
        echoue(absent);
    return chemin;
}

void TdmSauvRest::VerifieMotDePasse() const
{
    if (!IsMotDePasseAdminValide(FContexte.Admin.password))
        echoue(QStringLiteral("Ostrel : Erreur lors du calcul du mot de passe."));
}

void TdmSauvRest::VerifieCle() const
{
    if (FContexte.CleDerivation.isEmpty())
        echoue(QStringLiteral("Ostrel : Erreur lors du calcul du mot de passe."), FContexte.CauseCle);
}

QString TdmSauvRest::TexteFichier(const QString &fichier) const
{
    QFile file(fichier);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.read(kJournalMaximal)).trimmed();
}

void TdmSauvRest::Execute(const QString &statement) const
{
    QSqlQuery query(FContexte.Connexion());
    if (!query.exec(statement))
        throwDatabaseError(query.lastError());
}

bool TdmSauvRest::BaseExiste() const
{
    QSqlQuery query(FContexte.Connexion());
    query.prepare(QStringLiteral("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"));
    query.addBindValue(FContexte.Base.Base);
    if (!query.exec())
        throwDatabaseError(query.lastError());
    return query.next();
}

// --- Backup ------------------------------------------------------------------

void TdmSauvRest::Sauvegarde(const QString &dossier, const QString &description)
{
    Protege(kDetailSauvegarde, kEchecSauvegarde, [&] {
        const ImageFaite image = FaitImage(dossier, description, {});
        if (!FHistorique)
            return;
        try {
            FHistorique->AjouteOperation(FContexte.Base.Base, u'B', image.Taille, description,
                                         EmplacementParDefaut(dossier), image.Chemin, image.Date);
        } catch (const VekError &e) {
            Journal::Erreur(QStringLiteral("Ostrel : Erreur lors de l'ajout de la sauvegarde à l'historique : ")
                                + e.message(),
                            kDetailSauvegarde);
        }
        FHistorique->Epuration(FContexte.Base.Base, FContexte.Base.Pref);
    });
}

ImageFaite TdmSauvRest::CreeImage(const QString &dossier, const QString &description, const QString &image)
{
    ImageFaite faite;
    Protege(kDetailSauvegarde, kEchecSauvegarde, [&] { faite = FaitImage(dossier, description, image); });
    return faite;
}

// A file of the work folder whose name gives an image's password: a name
// that gives none would make an image in clear, which no restore accepts, so
// such a name is drawn again.
QString TdmSauvRest::NomFichierDump() const
{
    QString erreur;
    const QString nom = CreeFichierTravail(FContexte.DossierTemp, QStringLiteral(".tmp"), &erreur, [this](const QString &n) {
        return !MotDePasseImage(n, FContexte.CleDerivation).isEmpty();
    });
    if (nom.isEmpty())
        echoue(QStringLiteral("Ostrel : Erreur à la création du fichier temporaire."), erreur);
    return nom;
}

ImageFaite TdmSauvRest::FaitImage(const QString &dossier, const QString &description, const QString &image)
{
    const QString programmeDump = Programme(kProgrammeDump, QStringLiteral("Ostrel : mySQLDump non trouvé."));
    const QString client = Programme(kProgrammeClient, QStringLiteral("Ostrel : mySQL.exe non trouvé."));
    VerifieMotDePasse();
    VerifieCle();
    const TListBase &base = FContexte.Base;
    const QString source = FContexte.BaseSource.isEmpty() ? base.Base : FContexte.BaseSource;
    FichiersARetirer temporaires;
    const QString dump = temporaires << NomFichierDump();
    const QString cause = Dump(programmeDump, source, dump, true);
    if (!cause.isEmpty())
        echoue(QStringLiteral("Ostrel : Erreur lors de l'exécution de la sauvegarde : ") + cause);
    AjouteDroits(client, dump, source);

    QString aZipper = dump;
    if (source != base.Base) {
        // An initial image: the database made from the image sources bears a name of its own.
        aZipper = temporaires << NomFichierDump();
        RemplaceDansFichier(dump, aZipper, SqlNames::identifier(source).toUtf8(), SqlNames::identifier(base.Base).toUtf8());
    }
    ImageFaite faite;
    faite.Date = DateFichier(aZipper);
    faite.Chemin = !image.isEmpty() ? image
                                    : QDir(dossier).filePath(QStringLiteral("%1_%2.mbk")
                                                                 .arg(base.Pref,
                                                                      faite.Date.toString(QStringLiteral("yyyyMMdd_hhmmss"))));
    Zippe(aZipper, faite.Chemin, description);
    faite.Taille = QFileInfo(faite.Chemin).size();
    return faite;
}

// The account's grants after a whole dump, as a restore will take them back.
void TdmSauvRest::AjouteDroits(const QString &client, const QString &dump, const QString &source) const
{
    const TListBase &base = FContexte.Base;
    QStringList droits = ListeDroits(client);
    QFile fichier(dump);
    if (!fichier.open(QIODevice::ReadWrite) || !fichier.seek(qMax<qint64>(0, fichier.size() - kQueueDump))
        || !fichier.read(kQueueDump).contains(kFinDump))
        echoue(QStringLiteral("Ostrel : La sauvegarde SQL n'est pas valide."));
    if (!FiltreDroits(droits, source, base.User, base.Proc))
        echoue(kDroitsInvalides);
    if (source != base.Base) {
        droits.replaceInStrings(SqlNames::grantDatabase(source), SqlNames::grantDatabase(base.Base), Qt::CaseInsensitive);
        droits.replaceInStrings(SqlNames::identifier(source), SqlNames::identifier(base.Base), Qt::CaseInsensitive);
    }
    QByteArray ajout;
    for (const QString &ligne : droits)
        ajout += ligne.toUtf8() + "\r\n";
    if (!fichier.seek(fichier.size()) || fichier.write(ajout) != ajout.size() || !fichier.flush())
        echoue(QStringLiteral("Ostrel : Erreur lors de l'insertion des droits : ") + fichier.errorString());
}

QString TdmSauvRest::Dump(const QString &programme, const QString &base, const QString &fichier, bool limite) const
{
    FichiersARetirer temporaires;
    const QString journal = temporaires << NomFichierTemp();
    const QString sortie = temporaires << NomFichierTemp();
    const ClientMySQL client(FContexte.Admin, FContexte.DossierTemp);
    const int delai = limite ? DelaiSauvegardeMs() : -1;
    const ResultatClient resultat = client.Execute(programme, optionsDump(base, fichier, journal), sortie, {}, delai);
    if (!resultat.demarre)
        echoue(kErreurProcessus, resultat.erreur);
    if (!resultat.termine)
        return QStringLiteral("le programme %1 a été arrêté au bout de %2 ms.").arg(kProgrammeDump).arg(delai);
    if (!QFileInfo::exists(journal))
        echoue(QStringLiteral("Ostrel : Fichier de log de la sauvegarde absent."));
    const QString texte = (TexteFichier(journal) + u'\n' + TexteFichier(sortie)).trimmed();
    if (!texte.isEmpty())
        return texte;
    if (resultat.codeSortie != 0)
        return QStringLiteral("le programme %1 a rendu le code %2.").arg(kProgrammeDump).arg(resultat.codeSortie);
    return {};
}

QStringList TdmSauvRest::ListeDroits(const QString &programme) const
{
    FichiersARetirer temporaires;
    const QString liste = temporaires << NomFichierTemp();
    const ClientMySQL client(FContexte.Admin, FContexte.DossierTemp);
    const ResultatClient resultat = client.Execute(
        programme,
        {QStringLiteral("--batch"), QStringLiteral("--raw"),
         QStringLiteral("--execute=SHOW GRANTS FOR ") + SqlNames::account(FContexte.Base.User) + u';'},
        liste);
    if (!resultat.demarre)
        echoue(kErreurProcessus, resultat.erreur);
    QFile file(liste);
    if (!file.open(QIODevice::ReadOnly))
        echoue(kDroitsInvalides);
    QStringList lignes;
    for (const QByteArray &ligne : file.read(kJournalMaximal * 16).split('\n'))
        lignes << QString::fromUtf8(ligne).remove(u'\r');
    return lignes;
}

void TdmSauvRest::Zippe(const QString &dump, const QString &image, const QString &description) const
{
    const QString entree = QFileInfo(dump).fileName();
    ZipArchive zip;
    const bool fait = zip.open(image, ZipArchive::Mode::CreateExclusive)
                      && zip.setComment(EncodeCommentaire(description))
                      && zip.addFile(dump, entree, MotDePasseImage(entree, FContexte.CleDerivation).toLatin1())
                      && zip.setEntryComment(zip.indexOf(entree, Qt::CaseSensitive), Cp1252::encode(FContexte.Base.Base))
                      && zip.commit();
    if (!fait) {
        const QString erreur = zip.errorString();
        zip.close(); // an image not written through goes
        echoue(QStringLiteral("Ostrel : Erreur lors de la création du fichier destination : ") + erreur);
    }
    zip.close();
}

bool TdmSauvRest::EmplacementParDefaut(const QString &dossier) const
{
    const QString parDefaut = WindowsPath::resolve(QStringLiteral("C:\\Vudurid\\Svg\\") + FContexte.Base.Base);
    return QDir::cleanPath(dossier).compare(QDir::cleanPath(parDefaut), Qt::CaseInsensitive) == 0
           && FContexte.Admin.host.toLower() != QStringLiteral("localhost");
}

// --- Restore -----------------------------------------------------------------

bool TdmSauvRest::ListeImages(const QString &chemin, TSauvInfos &infos) const
{
    ZipArchive zip;
    if (!QFileInfo(chemin).isFile() || !zip.open(chemin, ZipArchive::Mode::Read))
        return false;
    const qint64 index = EntreeValide(zip);
    if (index < 0)
        return false;
    for (const ZipArchive::Entry &entree : zip.entries())
        if (entree.index == index)
            infos = TSauvInfos{chemin, entree.modified, DecodeCommentaire(zip.comment())};
    return true;
}

qint64 TdmSauvRest::EntreeValide(const ZipArchive &zip) const
{
    static const QRegularExpression nom(QStringLiteral("^[0-9]+_[0-9]+\\.tmp$"), QRegularExpression::CaseInsensitiveOption);
    const QList<ZipArchive::Entry> entrees = zip.entries();
    if (entrees.size() != 1)
        return -1;
    const ZipArchive::Entry &entree = entrees.first();
    if (!nom.match(entree.name).hasMatch() || !entree.encrypted
        || entree.comment != Cp1252::encode(FContexte.Base.Base))
        return -1;
    return entree.index;
}

QString TdmSauvRest::ExtraitScript(const QString &image, QString *description) const
{
    ZipArchive zip;
    if (!zip.open(image, ZipArchive::Mode::Read))
        echoue(QStringLiteral("Ostrel : Erreur lors de l'ouverture du fichier : ") + zip.errorString());
    const qint64 index = EntreeValide(zip);
    const QString motDePasse = index < 0 ? QString() : MotDePasseImage(zip.entries().first().name, FContexte.CleDerivation);
    if (motDePasse.isEmpty())
        echoue(kSauvegardeInvalide);
    *description = DecodeCommentaire(zip.comment());
    // Under a name of ours: the entry's own name is only read.
    const QString script = NomFichierTemp();
    const QFileInfo cible(script);
    if (!zip.extractAs(index, cible.absolutePath(), cible.fileName(), motDePasse.toLatin1())) {
        QFile::remove(script);
        echoue(QStringLiteral("Ostrel : Erreur lors de l'extraction : ") + zip.errorString());
    }
    return script;
}

void TdmSauvRest::Restauration(const QString &image, bool avecHistorique)
{
    Protege(kDetailRestauration, kEchecRestauration, [&] {
        const QDateTime debut = QDateTime::currentDateTime();
        const QString client = Programme(kProgrammeClient, QStringLiteral("Ostrel : mySQL.exe non trouvé."));
        const QString programmeDump = Programme(kProgrammeDump, QStringLiteral("Ostrel : mySQLDump non trouvé."));
        VerifieCle();
        const std::optional<CodeProgramme> code = CodeDeLaBase();
        FichiersARetirer temporaires;
        QString description;
        QString script = temporaires << ExtraitScript(image, &description);
        const qint64 taille = QFileInfo(image).size();
        VerifieMotDePasse();

        QString moteur;
        try {
            moteur = MoteurPremiereTable(script);
        } catch (const VekError &e) {
            echoue(QStringLiteral("Ostrel : Erreur lors de la détection du moteur de stockage : ") + e.message());
        }
        if (moteur != QStringLiteral("innodb"))
            echoue(kErreurRestauration + QStringLiteral("Moteur de stockage incorrect."));
        const FinScript fin = LitFinScript(script);
        if (fin.finDump < 0)
            echoue(kSauvegardeInvalide);
        const std::optional<QList<Droit>> droits = LitDroitsImage(fin.lignes, FContexte.Base.Base, FContexte.Base.User);
        if (!droits || (FContexte.Base.User.isEmpty() && !droits->isEmpty()))
            echoue(kDroitsInvalides);
        VerifieDroitsDemandes(*droits, code.has_value());
        // The grants are the program's to give: the client reads the dump alone.
        if (!QFile::resize(script, fin.finDump))
            echoue(QStringLiteral("Ostrel : Erreur lors de l'extraction : ") + script);
        if (FContexte.Admin.host != QStringLiteral("localhost")) {
            // Added to the dump's own mode, which keeps a key 0 as 0.
            const QString copie = temporaires << NomFichierTemp();
            try {
                RemplaceDansFichier(script, copie, QByteArrayLiteral("/*!40000 DROP DATABASE IF EXISTS"),
                                    QByteArrayLiteral("SET SESSION SQL_MODE=CONCAT(@@SESSION.SQL_MODE, "
                                                      "',NO_ENGINE_SUBSTITUTION');\n\n"
                                                      "/*!40000 DROP DATABASE IF EXISTS"));
            } catch (const VekError &e) {
                echoue(QStringLiteral("Ostrel : Erreur lors du changement de la variable SQL_MODE : ") + e.message());
            }
            QFile::remove(script);
            script = copie;
        }

        QString copieSecurite;
        if (BaseExiste()) {
            copieSecurite = temporaires << NomFichierTemp();
            const QString cause = Dump(programmeDump, FContexte.Base.Base, copieSecurite, false);
            if (!cause.isEmpty())
                echoue(QStringLiteral("Ostrel : Erreur lors de la copie de sécurité de la base : ") + cause);
        }
        try {
            ExecuteScript(client, script, *droits, code ? &*code : nullptr);
        } catch (...) {
            RetourArriere(client, copieSecurite);
            throw;
        }

        if (!avecHistorique || !FHistorique)
            return;
        try {
            FHistorique->AjouteOperation(FContexte.Base.Base, u'R', taille, description,
                                         EmplacementParDefaut(QFileInfo(image).absolutePath()), image, debut);
        } catch (const VekError &e) {
            Journal::Erreur(QStringLiteral("Ostrel : Erreur lors de l'ajout de la sauvegarde à l'historique : ")
                                + e.message(),
                            kDetailRestauration);
        }
    });
}

namespace {

// The account a restore's script runs as: rights on its database alone, and
// on naming the definer of what it creates. Dropped in every case.
class CompteRestauration
{
public:
    explicit CompteRestauration(const std::function<void(const QString &)> &execute)
        : FExecute(execute), FNom(QStringLiteral("vekrest_") + aleatoire(12)), FMotDePasse(aleatoire(24))
    {
    }
    ~CompteRestauration()
    {
        try {
            FExecute(QStringLiteral("DROP USER IF EXISTS ") + SqlNames::account(FNom));
        } catch (const VekError &e) {
            Journal::Erreur(QStringLiteral("Ostrel : Erreur lors de la suppression du compte de restauration %1 : %2")
                                .arg(FNom, e.message()),
                            kDetailRestauration);
        }
    }
    CompteRestauration(const CompteRestauration &) = delete;
    CompteRestauration &operator=(const CompteRestauration &) = delete;

    void Cree(const QString &base) const
    {
        FExecute(QStringLiteral("CREATE USER ") + SqlNames::account(FNom) + QStringLiteral(" IDENTIFIED BY ")
                 + SqlNames::literal(FMotDePasse));
        FExecute(QStringLiteral("GRANT ALL PRIVILEGES ON ") + SqlNames::grantDatabase(base) + QStringLiteral(".* TO ")
                 + SqlNames::account(FNom));
        FExecute(QStringLiteral("GRANT SET USER ON *.* TO ") + SqlNames::account(FNom));
    }
    const QString &Nom() const { return FNom; }
    const QString &MotDePasse() const { return FMotDePasse; }

private:
    std::function<void(const QString &)> FExecute;
    QString FNom, FMotDePasse;
};

} // namespace

void TdmSauvRest::ExecuteScript(const QString &client, const QString &script, const QList<Droit> &droits,
                                const CodeProgramme *code) const
{
    const auto execute = [this](const QString &statement) { Execute(statement); };
    auto compte = std::make_unique<CompteRestauration>(execute);
    try {
        compte->Cree(FContexte.Base.Base);
    } catch (const VekError &e) {
        echoue(kErreurRestauration + QStringLiteral("le compte de restauration ne peut pas être créé : ") + e.message());
    }
    ConnectionSettings parametres = FContexte.Admin;
    parametres.user = compte->Nom();
    parametres.password = compte->MotDePasse();
    LanceScript(client, parametres, script);
    compte.reset();
    if (code)
        InstalleRoutines(client, code->Routines);
    VerifieDefinisseurs();
    RedonneDroits(client, droits, code);
}

void TdmSauvRest::LanceScript(const QString &client, const ConnectionSettings &compte, const QString &script) const
{
    FichiersARetirer temporaires;
    const QString journal = temporaires << NomFichierTemp();
    const ResultatClient resultat =
        ClientMySQL(compte, FContexte.DossierTemp).Execute(client, optionsScript(), journal, script);
    if (!resultat.demarre)
        echoue(kErreurProcessus, resultat.erreur);
    const QString texte = TexteFichier(journal);
    if (!texte.isEmpty())
        echoue(kErreurRestauration + texte);
    if (!resultat.reussi())
        echoue(kErreurRestauration + QStringLiteral("le programme %1 a rendu le code %2.").arg(kProgrammeClient)
                                         .arg(resultat.codeSortie));
}

void TdmSauvRest::LanceDansLaBase(const QString &client, const QByteArray &script) const
{
    FichiersARetirer temporaires;
    const QString fichier = temporaires << NomFichierTemp();
    const QByteArray texte = "USE " + SqlNames::identifier(FContexte.Base.Base).toUtf8() + ";\n" + script;
    QFile file(fichier);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(texte) != texte.size() || !file.flush())
        echoue(QStringLiteral("Ostrel : Erreur à l'écriture du fichier temporaire : ") + file.errorString());
    file.close();
    LanceScript(client, FContexte.Admin, fichier);
}

std::optional<CodeProgramme> TdmSauvRest::CodeDeLaBase() const
{
    const QString &application = FContexte.Base.Routines;
    if (application.isEmpty())
        return std::nullopt;
    std::optional<CodeProgramme> code = CodeDuProgramme(application);
    if (!code)
        echoue(QStringLiteral("Ostrel : Cette version ne contient pas les routines de l'application %1.").arg(application));
    return code;
}

// The image's routines and triggers give way to the application's: every one
// of the database is dropped, then the application's script makes them again
// as the administration account, which defines them.
void TdmSauvRest::InstalleRoutines(const QString &client, const QByteArray &routines) const
{
    const QString base = SqlNames::identifier(FContexte.Base.Base);
    QStringList suppressions;
    try {
        QSqlQuery query(FContexte.Connexion());
        query.prepare(QStringLiteral("SELECT ROUTINE_TYPE, ROUTINE_NAME FROM information_schema.ROUTINES "
                                     "WHERE ROUTINE_SCHEMA = :b UNION ALL SELECT 'TRIGGER', TRIGGER_NAME "
                                     "FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = :b"));
        query.bindValue(QStringLiteral(":b"), FContexte.Base.Base);
        if (!query.exec())
            throwDatabaseError(query.lastError());
        static const QStringList genres{QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"), QStringLiteral("TRIGGER")};
        while (query.next()) {
            const QString genre = query.value(0).toString();
            if (!genres.contains(genre))
                throw VekError(QStringLiteral("%1 %2 n'est pas une routine que l'application remplace.")
                                   .arg(genre, query.value(1).toString()));
            suppressions << QStringLiteral("DROP %1 %2.%3").arg(genre, base, SqlNames::identifier(query.value(1).toString()));
        }
        for (const QString &suppression : suppressions)
            Execute(suppression);
    } catch (const VekError &e) {
        echoue(QStringLiteral("Ostrel : Erreur lors du remplacement des routines de la base : ") + e.message());
    }
    LanceDansLaBase(client, routines);
}

void TdmSauvRest::VerifieDefinisseurs() const
{
    QSqlQuery query(FContexte.Connexion());
    if (!query.exec(QStringLiteral("SELECT CURRENT_USER()")) || !query.next())
        throwDatabaseError(query.lastError());
    const QString administrateur = query.value(0).toString();
    query.prepare(QStringLiteral(
        "SELECT 'La routine', ROUTINE_NAME, DEFINER FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = :b "
        "UNION ALL SELECT 'Le déclencheur', TRIGGER_NAME, DEFINER FROM information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = :b "
        "UNION ALL SELECT 'La vue', TABLE_NAME, DEFINER FROM information_schema.VIEWS WHERE TABLE_SCHEMA = :b "
        "UNION ALL SELECT 'L''événement', EVENT_NAME, DEFINER FROM information_schema.EVENTS WHERE EVENT_SCHEMA = :b"));
    query.bindValue(QStringLiteral(":b"), FContexte.Base.Base);
    if (!query.exec())
        throwDatabaseError(query.lastError());
    while (query.next())
        if (query.value(2).toString() != administrateur)
            echoue(kErreurRestauration + QStringLiteral("%1 %2 a pour définisseur %3 et non le compte d'administration %4.")
                                             .arg(query.value(0).toString(), query.value(1).toString(),
                                                  query.value(2).toString(), administrateur));
}

std::optional<QStringList> TdmSauvRest::DroitsDuCompte() const
{
    QSqlQuery query(FContexte.Connexion());
    query.prepare(QStringLiteral("SELECT 1 FROM mysql.user WHERE User = ? AND Host = '%'"));
    query.addBindValue(FContexte.Base.User);
    if (!query.exec())
        throwDatabaseError(query.lastError());
    if (!query.next())
        return std::nullopt;
    if (!query.exec(QStringLiteral("SHOW GRANTS FOR ") + SqlNames::account(FContexte.Base.User)))
        throwDatabaseError(query.lastError());
    QStringList lignes;
    while (query.next())
        lignes << query.value(0).toString();
    return lignes;
}

// Before anything is changed: what the image asks beyond its database must be
// the account's already, and the account must be left rights on the database
// (the image's, its own, or the application's rule).
void TdmSauvRest::VerifieDroitsDemandes(const QList<Droit> &droits, bool regleApplication) const
{
    const QString &compte = FContexte.Base.User;
    if (compte.isEmpty())
        return;
    std::optional<QStringList> actuels;
    try {
        actuels = DroitsDuCompte();
    } catch (const VekError &e) {
        echoue(QStringLiteral("Ostrel : Erreur lors de la lecture des droits du compte : ") + e.message());
    }
    const QString raison = DemandeEnTrop(droits, actuels, compte);
    if (!raison.isEmpty())
        echoue(kDroitsRefuses + raison);
    if (!regleApplication && !DonneDroitsSurBase(droits) && !(actuels && DroitSurBase(*actuels, FContexte.Base.Base)))
        echoue(QStringLiteral("Ostrel : La sauvegarde ne donne aucun droit sur la base au compte %1, qui n'en a pas : "
                              "l'application ne pourrait plus s'y connecter.")
                   .arg(compte));
}

// The account serves every database of the server: an existing one keeps its
// password and its grants elsewhere; only its grants on this database become
// the image's. A missing one is made with the image's password hash. An image
// without grants on its database leaves the account its own there, or gives
// it the application's rule when it has none.
void TdmSauvRest::RedonneDroits(const QString &client, const QList<Droit> &droits, const CodeProgramme *code) const
{
    if (FContexte.Base.User.isEmpty())
        return;
    const QString compte = SqlNames::account(FContexte.Base.User);
    const bool imageDonne = DonneDroitsSurBase(droits);
    bool detenus = false;
    try {
        const std::optional<QStringList> actuels = DroitsDuCompte();
        detenus = actuels && DroitSurBase(*actuels, FContexte.Base.Base);
        if (!actuels) {
            for (const Droit &droit : droits)
                if (droit.objet == Droit::Objet::Serveur)
                    Execute(QStringLiteral("CREATE USER ") + compte + QStringLiteral(" IDENTIFIED BY PASSWORD ")
                            + SqlNames::literal(droit.empreinte));
        } else if (imageDonne && detenus) {
            Execute(QStringLiteral("REVOKE ALL PRIVILEGES ON ") + SqlNames::grantDatabase(FContexte.Base.Base)
                    + QStringLiteral(".* FROM ") + compte);
        }
        // What lies beyond the database was checked as held already; a
        // routine the application's code no longer has takes no grant.
        for (const Droit &droit : droits)
            if (droit.objet != Droit::Objet::Serveur && droit.objet != Droit::Objet::TableRoutines
                && (!code || RoutineExiste(droit)))
                Execute(TexteDroit(droit, FContexte.Base.Base, FContexte.Base.User));
    } catch (const VekError &e) {
        echoue(QStringLiteral("Ostrel : Erreur lors de la restauration des droits : ") + e.message());
    }
    if (!imageDonne && !detenus && code)
        LanceDansLaBase(client, "SET @vek_app_user = " + SqlNames::literal(FContexte.Base.User).toUtf8() + ";\n"
                                    + code->Droits);
}

bool TdmSauvRest::RoutineExiste(const Droit &droit) const
{
    if (droit.objet != Droit::Objet::Procedure && droit.objet != Droit::Objet::Fonction)
        return true;
    QSqlQuery query(FContexte.Connexion());
    query.prepare(QStringLiteral("SELECT 1 FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = ? "
                                 "AND ROUTINE_NAME = ? AND ROUTINE_TYPE = ?"));
    query.addBindValue(FContexte.Base.Base);
    query.addBindValue(droit.routine);
    query.addBindValue(droit.objet == Droit::Objet::Procedure ? QStringLiteral("PROCEDURE") : QStringLiteral("FUNCTION"));
    if (!query.exec())
        throwDatabaseError(query.lastError());
    return query.next();
}

void TdmSauvRest::RetourArriere(const QString &client, const QString &copie) const
{
    try {
        Execute(QStringLiteral("DROP DATABASE IF EXISTS ") + SqlNames::identifier(FContexte.Base.Base));
        if (copie.isEmpty())
            return;
        FichiersARetirer temporaires;
        const QString journal = temporaires << NomFichierTemp();
        const ResultatClient resultat = ClientMySQL(FContexte.Admin, FContexte.DossierTemp)
                                            .Execute(client, optionsScript(), journal, copie);
        const QString texte = TexteFichier(journal);
        if (!resultat.reussi() || !texte.isEmpty())
            throw VekError(texte.isEmpty() ? resultat.erreur : texte);
    } catch (const VekError &e) {
        Journal::Erreur(QStringLiteral("Ostrel : Erreur lors du retour de la base à son état antérieur : ") + e.message(),
                        kDetailRestauration);
    } catch (const Echec &e) {
        Journal::Erreur(QStringLiteral("Ostrel : Erreur lors du retour de la base à son état antérieur : ") + e.journal,
                        kDetailRestauration);
    }
}

// --- Deletion ----------------------------------------------------------------

void TdmSauvRest::ProtegeSuppression(const std::function<void(const QSqlDatabase &)> &etape)
{
    Protege(kDetailSuppression, kEchecSuppression, [&] {
        VerifieMotDePasse();
        try {
            etape(FContexte.Connexion());
        } catch (const VekError &e) {
            echoue(QStringLiteral("Ostrel : Erreur lors de la suppression : ") + e.message());
        }
    });
}

void TdmSauvRest::VerifieSuppression(const QString &base, const QString &compte)
{
    ProtegeSuppression([&](const QSqlDatabase &admin) { VerifieNomsSuppression(admin, base, compte); });
}

void TdmSauvRest::SupprimeBase(const QString &base, const QString &compte)
{
    ProtegeSuppression([&](const QSqlDatabase &admin) {
        const QString compteConserve = ::SupprimeBase(admin, base, compte);
        if (!compteConserve.isEmpty())
            Journal::Avertissement(QStringLiteral("Ostrel : ") + compteConserve, kDetailSuppression);
    });
}

} // namespace Ostrel
