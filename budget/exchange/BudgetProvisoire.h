#pragma once
// The provisional budget as its editor reads and changes it: the chapters of
// the establishment's provisional lines, each chapter's accounts with the
// amount SPCALCULBUDGET gave them (spcalculprovisoire, same agreements), and
// each account's lines by management code. Every change is one statement in
// autocommit; its failure is shown and logged and answers false. Lines are
// those of EtabCourant and AnneeExercice only.

#include "Montant.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class SqlDataSet;
class TdmMain;

struct TChapitreProvisoire
{
    QString Chapitre;   // without trailing blanks
    QString Type;       // 'D' or 'R'
    QString Libelle;
};

struct TCompteProvisoire
{
    QString Compte;
    QString Libelle;
    Montant Montant_;
};

struct TLigneProvisoire
{
    QString Gestion;    // without blanks; empty for the null code
    QString Libelle;
    Montant Montant_;
};

class BudgetProvisoire : public QObject
{
    Q_OBJECT
public:
    explicit BudgetProvisoire(TdmMain &dm, QObject *owner = nullptr);
    ~BudgetProvisoire() override;

    // The agreements the amounts are computed with ('O'/'N').
    QChar Col = u'N', Aca = u'N';

    QList<TChapitreProvisoire> Chapitres();
    QList<TCompteProvisoire> Comptes(const QString &Chapitre, const QString &Type);
    QList<TLigneProvisoire> Lignes(const QString &Chapitre, const QString &Compte, const QString &Type);

    bool InsererLigne(const QString &Chapitre, const QString &Compte, const QString &Type, const QString &Code,
                      const Montant &Montant_);
    bool ModifierLigne(const QString &Chapitre, const QString &Compte, const QString &Type, const QString &NouveauCode,
                       const QString &AncienCode, const Montant &Montant_);
    bool SupprimerLigne(const QString &Chapitre, const QString &Compte, const QString &Type, const QString &Code);

    // The establishment's codes but the null one as "code - label"; when
    // adding, without the reserved codes and those the account already uses.
    QStringList Codes(const QString &Chapitre, const QString &Compte, bool Ajout);
    bool CodeExiste(const QString &Code);

    static bool CodeReserve(const QString &Code);

private:
    bool Executer(const QString &sql, const QVariantMap &params, const QString &echec);

    TdmMain &FdmMain;
};
