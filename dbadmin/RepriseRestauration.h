#pragma once
// A restore or an initialisation never loses the database it replaces, even
// when the program, its connection or the server dies half-way. Before the
// first change, the database as it stands is dumped beside the database list
// and a mark written there says what the restore is about to change: the
// database, whether it existed, the account the image runs as, and the
// application account with its grants on the database. A restore that goes
// through removes both; one that fails puts everything back from them at
// once; one cut short is put back at the program's next start, which says so.
// While a restore runs its mark is locked, so that a program started
// meanwhile leaves it alone.

#include <QChar>
#include <QDateTime>
#include <QLockFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace Ostrel {

class AccesServeur;

struct MarqueRestauration
{
    QChar operation = u'R'; // 'R' a restore, 'I' an initialisation
    QString base;
    QString libelle; // the database as the list describes it
    QString image;
    QDateTime debut;
    bool baseExistait = false;
    QString compteImage;               // the account the image's statements run as
    bool compteImageTemporaire = true; // dropped at the end; else the database's own, locked
    bool compteImageExistait = false;
    QString compteApplication;
    bool compteApplicationExistait = false;
    QStringList droitsApplication; // its grants on the database before (SHOW GRANTS lines)
};

class RepriseRestauration
{
public:
    // Dumps the database (when it exists) and writes the mark into `dossier`,
    // made private when missing. VekError when a restore of that database
    // was cut short and not yet put back, or when the copy or the mark
    // cannot be written: nothing has changed then.
    RepriseRestauration(const AccesServeur &serveur, const QString &dossier, MarqueRestauration marque);
    ~RepriseRestauration();
    RepriseRestauration(const RepriseRestauration &) = delete;
    RepriseRestauration &operator=(const RepriseRestauration &) = delete;

    // The restore went through: the mark, then the copy, go.
    void Termine();
    // Everything back as it was; the mark and the copy go once that is done.
    // When it cannot be done they stay for the next start: the cause is
    // logged and false returned.
    bool Annule();

private:
    const AccesServeur &FServeur;
    MarqueRestauration FMarque;
    QString FMarqueFichier, FCopie;
    std::unique_ptr<QLockFile> FVerrou;
};

// Puts back, as the administration account, what the restore of the mark
// changed. VekError with the cause when it cannot.
void AnnuleRestauration(const AccesServeur &serveur, const MarqueRestauration &marque, const QString &copie);

// At the program's start: every restore of `dossier` cut short, and not
// running in another program, put back. `noteHistorique` records each one
// put back in the operation history. The French sentences that tell the user.
QStringList ReprendRestaurations(const AccesServeur &serveur, const QString &dossier,
                                 const std::function<void(const MarqueRestauration &)> &noteHistorique);

// Where the marks and copies are kept: beside the database list.
QString DossierReprise(const QString &listeBases);

} // namespace Ostrel
