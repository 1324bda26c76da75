#pragma once
// What the attached establishment's exchanges and the supporting
// establishment's share: the kinds of exchange and the status codes they
// leave, the set of files that travels, the exchange subfolder, the choices
// each wizard offers from the statuses, the checks of a received file before
// anything is written, and the unit that makes a reception all or nothing.
//
// Kinds, each the status code it leaves ('1' to '8'): 1 the entry, 4 the
// board's modification, 7 the authorities' modification (attached to
// supporting); 2, 5, 8 the agreements on them, 3 and 6 the board's and the
// authorities' results (supporting to attached).

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class SqlDataSet;
class TdmMain;

inline const QString kFichierLignes = QStringLiteral("LB.DBF");
inline const QString kFichierResultat = QStringLiteral("Result.txt");

// The zip's kind name: "Saisie", "AcSaisie", "ModifCa", ...; empty for the
// results, which travel unzipped.
QString NomTypeTransfert(int Type);
// The "Dernière action" caption of a status code; empty for an empty code.
QString LibelleStatutTransfert(const QString &Code);

// The exchange set, in the order it is written and zipped.
const QStringList &FichiersEnsembleSACD();
// The files of a kind: the whole set for the entry and the board's
// modification (1, 4), the lines alone otherwise.
QStringList FichiersDuType(int Type);

// The folder typed by the user without one trailing separator, then the
// establishment's number: where both sides put and find its files.
QString SousDossierTransfert(const QString &Dossier, const QString &Etab);

// The choices of each wizard's groups, in their order, and those the statuses
// enable. Mode 1 transfer, 0 reception.
QList<int> TypesDuGroupeSACD(int Mode);
QList<int> TypesActifsSACD(int Mode, const QString &Statut, const QString &ResultatAC);
QList<int> TypesDuGroupeSupport(int Mode);
QList<int> TypesActifsSupport(int Mode, const QString &Transfert, const QString &ResultatCA,
                              const QString &ResultatAut, bool EtabSelectionne);

// The fiscal year in preparation the zip names carry, read when a wizard
// shows; AnneeExercice when CONSTANTES cannot be read (logged).
int LitAnneeExercice(TdmMain &dm);

// A refusal of an exchange: logged as "KWEN : " and the reason, with the
// detail, and shown.
void RefusEchange(const QString &Raison, const QString &Detail);

// The set of a received zip extracted into the exchange work folder, which
// Travail gets, after the set's earlier files there are deleted. A missing
// zip gives the warning "Le fichier de transfert est introuvable en <Source>.",
// a zip refused by ExtraitEnsemble an error (RefusEchange); false then.
bool DezipperEnsemble(TdmMain &dm, const QString &Zip, const QString &Source, const QStringList &Fichiers,
                      const QString &Detail, QString &Travail);

// What a received dBase file must hold before it is taken in.
struct ControleFichier
{
    QString Fichier;            // "LB.DBF"
    QStringList Champs;         // fields the reception reads
    QString ChampEtab;          // a field every record gives as Etab; empty: none
    QString Etab;
    QString ChampAnnee;         // a field every record gives as Annee; empty: none
    int Annee = 0;
    bool NonVide = false;       // at least one record
};
// The French reason the file is refused; empty when it can be taken in.
QString ControleFichierRecu(const QString &Dossier, const ControleFichier &Controle);

// Runs a statement that returns no rows on the data set, with those of the
// parameters it names; the rows it matched. Errors propagate.
qint64 ExecuteRequete(SqlDataSet &Requete, const QString &Sql, const QVariantMap &Params);

// A reception's changes as one unit: a transaction of its own, or a savepoint
// inside a transaction its caller holds. Whatever was not validated is undone
// when the unit goes, the caller's earlier work kept.
class UniteReception
{
public:
    explicit UniteReception(TdmMain &dm);
    ~UniteReception();
    UniteReception(const UniteReception &) = delete;
    UniteReception &operator=(const UniteReception &) = delete;

    // Commits (or releases the savepoint); errors propagate.
    void Valide();

private:
    TdmMain &FdmMain;
    bool FPropre;
    bool FValidee = false;
};
