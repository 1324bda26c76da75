#pragma once
// The shared-charges allocation of the working establishment: the
// real-estate headings it is made of, the rows already written, the open
// credits of a heading for the fiscal year, and the save of every row as one
// whole: either all rows are written or none is, and the caller learns which.

#include "Montant.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class SqlDataSet;
class SqlStoredProc;
class TdmMain;

// One row of the allocation: a real-estate heading, or 'G', the totals.
struct TLigneCharges
{
    static constexpr int kEtablissements = 4;   // the support and three others
    QString Chapitre;
    Montant Participations[kEtablissements];
};

class ChargesCommunesData : public QObject
{
    Q_OBJECT
public:
    static inline const QString kLigneG = QStringLiteral("G");

    explicit ChargesCommunesData(TdmMain &dm, QObject *owner = nullptr);
    ~ChargesCommunesData() override;

    // The distinct CHAPITRE_IMMO of the real-estate reference chapters, in
    // code order, without trailing blanks.
    QStringList Rubriques();
    // The rows written for the establishment (the main data module's
    // tqChargesCommunes, closed again) and the agreement date of the first;
    // the date stays as given when there is none.
    QList<TLigneCharges> LignesEnregistrees(const QString &Etab, QDateTime &DateConvention);
    // The chapter amounts of the fiscal year whose chapter belongs to the
    // heading; 0 when the query fails.
    Montant Credits_ouverts(const QString &Etab, const QString &Chap);
    // Writes the rows in their order in one transaction: a heading row with
    // its open credits, the 'G' row with the total of the heading rows before
    // it. A refusal or a failure rolls every row back, logs, shows "Erreur de
    // création de la ventilation des charges communes" and answers false.
    bool Enregistrer(const QList<TLigneCharges> &Lignes, const QDateTime &DateConvention);

    SqlStoredProc *spInsertUpdateChargesCommunes;
    SqlDataSet *tqGetCredit_ouverts;
    SqlDataSet *tqChapImmo;

private:
    // One row through the procedure: its COD_ERROR.
    int EcritLigne(const TLigneCharges &Ligne, const QDateTime &DateConvention, Montant Credits);

    TdmMain &FdmMain;
};
