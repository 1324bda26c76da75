#pragma once
// The history of the backups and restores the program made, kept in a MySQL
// database of its own ("vek_svg", table operations) that several computers
// may share. The module has its own connection and one shared instance,
// counted by its users; it makes the history database when it is missing.
// The purge deletes an old backup's image only on the computer that made it,
// and only a real file of the image's name: the paths come from a database
// that other computers write.

#include <QChar>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

class SqlDataSet;

namespace Ostrel {

class TdmHistoriqueOp : public QObject
{
    Q_OBJECT
public:
    // Selections of OuvreListe.
    enum { ToutesOperations = 0, Sauvegardes = 1, Restaurations = 2 };
    // Backups of a database kept by the purge.
    static constexpr int kSauvegardesGardees = 30;

    // Connects, makes the history database when missing, then works on it.
    // VekError when that cannot be done.
    explicit TdmHistoriqueOp(QObject *owner = nullptr);
    ~TdmHistoriqueOp() override;

    // The shared instance, made at the first call; each call counts one user.
    static TdmHistoriqueOp *AcquiertHistorique();
    // One user less for the shared instance (freed with the last one); any
    // other module is simply freed.
    static void LibereHistorique(TdmHistoriqueOp *module);

    // The history database's name: the setting VEK_HISTORY_DATABASE (a test
    // works on a database of its own), "vek_svg" by default.
    static QString NomBase();
    // This computer's name as the rows carry it in MACHINE.
    static QString NomMachine();

    void AjouteOperation(const QString &base, QChar operation, qint64 taille, const QString &description,
                         bool empDefaut, const QString &image, const QDateTime &date);
    // The operations of the chosen database (names compared upper-cased),
    // newest first or by description.
    void OuvreListe(int selection, bool parDescription);
    // OPERATION_ID of the current row; -1 when the list is closed.
    int OperationCourante() const;
    // Makes the row of that number current, else the first row.
    void VaA(int id);
    // Keeps the last kSauvegardesGardees backups of the database (its name
    // compared with its case); older rows go, their images with them when
    // made here. Errors are logged and stop the purge.
    void Epuration(const QString &base, const QString &pref);

    // How the list window shows the list's columns.
    struct ColonneGrille
    {
        QString champ;
        QString titre;
        Qt::Alignment alignement;
        bool visible;
    };
    static const QList<ColonneGrille> &ColonnesGrille();

    SqlDataSet *qrGrilleVisu;

private:
    bool BaseExiste();
    void CreBas();
    void fermeConnexion();
    void supprimeImage(const QString &machine, const QString &image, const QString &pref);

    QString FConnectionName;
    SqlDataSet *qrBaseExiste;
    SqlDataSet *qrInsertOp;
    SqlDataSet *qrSauvegardes;
    SqlDataSet *qrDeleteOp;
    int FUtilisateurs = 0;
};

} // namespace Ostrel
