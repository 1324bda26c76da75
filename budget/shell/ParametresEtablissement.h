#pragma once
// The data of the establishment parameters dialog: the establishment's row of
// ETABLISSEMENTS edited in memory and written back in one statement, its
// attached establishments changed through their procedures, the lists the
// dialog offers and the counts that decide what may still change. It runs on
// the main connection, inside the dialog's transaction; it knows no widget.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class SqlDataSet;
class TdmMain;
struct TOptionsSAH;

class ParametresEtablissement : public QObject
{
    Q_OBJECT
public:
    ParametresEtablissement(TdmMain &dm, const QString &etab, QObject *owner = nullptr);
    ~ParametresEtablissement() override;

    const QString &Etab() const { return FEtab; }

    // --- The row (errors propagate) -------------------------------------
    // Reads the row; DatabaseError when the establishment does not exist.
    void ChargeLigne();
    bool LigneChargee() const { return !FLigne.isEmpty(); }
    QVariant Valeur(const QString &colonne) const;
    // The value as text without its trailing blanks; NULL gives "".
    QString Texte(const QString &colonne) const;
    // Changes a column the dialog edits; any other name throws DatabaseError.
    void Modifie(const QString &colonne, const QVariant &valeur);
    bool EstModifiee() const { return FModifiee; }
    // Writes the edited columns back.
    void Enregistre();
    // Forgets the edits: the row as read.
    void Annule();
    // The columns the dialog edits, in their order.
    static const QStringList &ColonnesModifiables();

    // The code of another establishment that bears this name, without regard
    // to case; empty when none does.
    QString HomonymeDe(const QString &patronyme);

    // --- Lists (errors propagate) ----------------------------------------
    SqlDataSet *tqEtabSACD;      // the attached establishments
    SqlDataSet *tqAcademies;
    SqlDataSet *qrDepartement;
    SqlDataSet *qrRegion;
    SqlDataSet *tqChapCours;     // restaurant chapters of the running year
    SqlDataSet *tqChapPrepa;     // and of the year in preparation
    void RouvreSACD();
    void OuvreListes();
    // The LIBELLE of every department or region, in label order.
    QStringList Collectivites(const QString &genre);

    // --- Counts ----------------------------------------------------------
    bool HasLignesBudgetaires(int annee);
    bool HasLignesSAH();

    // --- Procedures: their COD_ERROR; a refused call throws ----------------
    int SupportImmo(int annee);
    int AjouteSACD(const QString &numero);
    int SupprimeSACD(const QString &numero);
    int SupprimeTousSACD();
    int MetAJourSAH(const TOptionsSAH &options);

private:
    qint64 Compte(const QString &sql, const QVariantMap &params);

    TdmMain &FdmMain;
    QString FEtab;
    SqlDataSet *tqLigne;
    QHash<QString, QVariant> FLu;       // upper-case column -> value read
    QHash<QString, QVariant> FLigne;    // the same with the edits
    bool FModifiee = false;
};
