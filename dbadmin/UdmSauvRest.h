#pragma once
// Backup, restore and deletion of one database of the list.
//
// A backup image is a zip archive of a single encrypted entry, the SQL script
// that mariadb-dump writes for the database followed by the grants of its
// application account; the entry's comment names the database, the archive's
// comment holds the user's description. The entry's password is derived at run
// time from the entry's name with the installation's derivation key, so an image
// restores only where that key is the same.
//
// A restore is one pass: the image is read once into what it holds and
// checked (ContenuImage.h), the account's grants are checked
// (DroitsRestauration.h), a way back is put on disk (RepriseRestauration.h),
// then the image runs as an account confined to its database
// (CompteImage.h), the program's code is made again (ChargementImage.h) and
// the grants given. Nothing changes before the checks pass, and a restore
// that fails or is cut short leaves the database as it was.

#include "ChargementImage.h"
#include "ConnectionSettings.h"
#include "UdmMain.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class ZipArchive;

namespace Ostrel {

class AccesServeur;
class DroitsRestauration;
class FichiersARetirer;
class TdmHistoriqueOp;
struct CodeProgramme;
struct ContenuImage;
struct MarqueRestauration;

// One valid image found in a folder.
struct TSauvInfos
{
    QString Chemin;
    QDateTime Date;        // the entry's date
    QString Description;   // the archive's comment, decoded
};

// What the operations of one database work with.
struct ContexteSauvRest
{
    ConnectionSettings Admin;                // the server as written, the administration account
    std::function<QSqlDatabase()> Connexion; // the program's administration connection, open
    QString DossierTemp;                     // the run's work folder, with its final separator
    QByteArray CleDerivation;                // the installation's: the images' passwords
    QString CauseCle;                        // why there is none
    TListBase Base;
    QString BaseSource;                      // the database dumped when not Base.Base (an initial image)
    QString DossierReprise;                  // where a restore keeps its way back (RepriseRestauration.h)
};

// An image made.
struct ImageFaite
{
    QString Chemin;
    qint64 Taille = 0;
    QDateTime Date;        // the dump's
};

class TdmSauvRest : public QObject
{
    Q_OBJECT
public:
    // With `historique`, the shared history is taken for the module's life (made
    // when missing); VekError when it cannot be.
    TdmSauvRest(ContexteSauvRest contexte, bool historique, QObject *owner = nullptr);
    ~TdmSauvRest() override;

    // The database chosen in the main window, on the program's connection.
    static ContexteSauvRest ContexteBaseCourante(TdmMain &dm);

    // Backs the database up into `dossier` (an existing host folder), records the
    // backup and purges the old ones. VekError "Une erreur est survenue lors de la
    // sauvegarde." once the cause is logged.
    void Sauvegarde(const QString &dossier, const QString &description);
    // The image alone, named as a backup's in `dossier`, or at `image` when given;
    // the same failure.
    ImageFaite CreeImage(const QString &dossier, const QString &description, const QString &image = {});

    // Restores the database from the image. VekError "Une erreur est survenue lors
    // de la restauration." once the cause is logged.
    void Restauration(const QString &image, bool avecHistorique);
    // Told where each restore stands, as it goes.
    void SurAvancement(Avancement avancement) { FAvancement = std::move(avancement); }

    // At the program's start: the restores cut short put back, each recorded
    // in the history; the French sentences that tell the user.
    static QStringList ReprendRestaurations(TdmMain &dm);

    // True, with its information, when the file is a valid image of the database.
    bool ListeImages(const QString &chemin, TSauvInfos &infos) const;

    // Drops the database, then its account. VekError "Une erreur est survenue lors
    // de la suppression de la base." once the cause is logged.
    void SupprimeBase(const QString &base, const QString &compte);

    // Refuses, with the same error as SupprimeBase, a database or an account
    // that may never be dropped: checked before waiting for other users, since
    // no one leaving would make the deletion possible.
    void VerifieSuppression(const QString &base, const QString &compte);

    // The cause of the last failure, as logged.
    const QString &DerniereErreur() const { return FDerniereErreur; }

private:
    template <class Operation>
    void Protege(const QString &detail, const QString &message, const Operation &operation);
    void ProtegeSuppression(const std::function<void(const QSqlDatabase &)> &etape);
    AccesServeur Serveur() const;
    QString NomFichierTemp() const;
    void VerifieMotDePasse() const;
    void VerifieCle() const;
    bool BaseExiste() const;
    QString NomFichierDump() const;
    ImageFaite FaitImage(const QString &dossier, const QString &description, const QString &image);
    void AjouteDroits(const AccesServeur &serveur, const QString &dump, const QString &source) const;
    QStringList ListeDroits(const AccesServeur &serveur) const;
    void Zippe(const QString &dump, const QString &image, const QString &description) const;
    QString ExtraitScript(const QString &image, QString *description) const;
    qint64 EntreeValide(const ZipArchive &zip) const;
    // The code of the application the list names for the database; a failure
    // when this build does not carry it.
    std::optional<CodeProgramme> CodeDeLaBase() const;
    ContenuImage LitImage(const AccesServeur &serveur, const QString &script, bool codeProgramme,
                          FichiersARetirer &temporaires) const;
    MarqueRestauration Marque(const AccesServeur &serveur, const QString &image, bool initialisation,
                              bool codeProgramme, const DroitsRestauration &droits) const;
    void Charge(const AccesServeur &serveur, const ContenuImage &contenu, const MarqueRestauration &marque,
                const CodeProgramme *code, const DroitsRestauration &droits) const;
    void NoteOperation(QChar operation, qint64 taille, const QString &description, const QString &image,
                       const QDateTime &date) const;
    void Avance(EtapeRestauration etape, int fait, int total) const;
    bool EmplacementParDefaut(const QString &dossier) const;

    ContexteSauvRest FContexte;
    TdmHistoriqueOp *FHistorique = nullptr;
    QString FDerniereErreur;
    Avancement FAvancement;
};

// --- Helpers of the image format --------------------------------------------

// The password of an image's entry: its name without extension and "_", its first
// seven characters read as a number, their check letter, then the administration
// password derivation under the key. Empty when the name gives no valid code.
QString MotDePasseImage(const QString &entree, const QByteArray &cle);
// The archive comment: each byte of 128 or more, and "\", as "\" and three digits.
QByteArray EncodeCommentaire(const QString &texte);
QString DecodeCommentaire(const QByteArray &texte);
// The local last-write time of a file; invalid when it cannot be read.
QDateTime DateFichier(const QString &chemin);
// Copies the file, putting `nouveau` in place of every `ancien` (shorter than 256
// bytes), reading by chunks of 256 bytes. FileError on failure.
void RemplaceDansFichier(const QString &source, const QString &destination, const QByteArray &ancien,
                         const QByteArray &nouveau);

} // namespace Ostrel
