#pragma once
// The staff summary of the working establishment: its list of posts, the
// writes of one post (a nature twice is refused by the table's key and said
// so), and the kind of piece B14 the establishment's results call for.
// A write that fails has been shown and logged when it answers false.

#include "Montant.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

class SqlDataSet;
class TdmMain;

struct TEmploi
{
    int Id = 0;
    QString Nature;
    QString Commentaire;
    Montant Nombre;
};

class RecapEmploisData : public QObject
{
    Q_OBJECT
public:
    explicit RecapEmploisData(TdmMain &dm, QObject *owner = nullptr);
    ~RecapEmploisData() override;

    // The posts of the establishment in EMPLOI_ID order; opened by the window.
    SqlDataSet &Liste() const { return *tqRecapEmplois; }
    QVariantList Parametres() const;
    bool HasRow() const;
    TEmploi Courant() const;

    // The nature is stored in capitals.
    bool Ajouter(const QString &Nature, const QString &Commentaire, Montant Nombre);
    bool Modifier(int Id, const QString &Nature, const QString &Commentaire, Montant Nombre);
    bool Supprimer(int Id, const QString &Nature);

    // 2 ("Pour les A.C.") once the authorities' result is recorded, else 1
    // ("Pour le C.A.") once the board's is, else 0 ("Avant le C.A.").
    int DocTypeB14();

    // Runs one write. A duplicate key warns "Cet emplois existe déjà."; any
    // other database error, or a change that finds no row when one is
    // needed, shows MessageErreur and logs it.
    bool ExecuteRequete(const QString &Requete, const QVariantMap &Params, const QString &MessageErreur,
                        bool needsRow = false);

    SqlDataSet *tqRecapEmplois;
    SqlDataSet *tqDynamicRequest;

private:
    TdmMain &FdmMain;
};
