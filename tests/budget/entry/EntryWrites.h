/*
 * Sets the parameters by name on a stored procedure object held by the given TdmSaisie, runs it
 * and returns its error number for the caller to check. Later calls reuse the same object, so each
 * call sets its parameters again. Writing a line also reads the global DateTravail, which must be
 * set beforehand.
 */
#pragma once
// A chapter amount and a budget line written as the budget window writes them:
// through the entry data module's SPINSERTUPDATECHAPMONT and SPINSERTUPDATELIGNES.
// Each gives the procedure's COD_ERROR.

#include "Globales.h"
#include "Montant.h"
#include "SqlStoredProc.h"
#include "UdmSaisie.h"

#include <QVariant>

inline int EcritChapMont(TdmSaisie &saisie, const QString &etab, const QString &chapitre, const QString &type,
                         Montant montant, int year, int create = 0)
{
    SqlStoredProc &sp = *saisie.spInsertUpdateChapMont;
    sp.setParam(QStringLiteral("ACREATE"), create);
    sp.setParam(QStringLiteral("AETAB"), etab);
    sp.setParam(QStringLiteral("ACHAPITRE"), chapitre);
    sp.setParam(QStringLiteral("AYEAR"), year);
    sp.setParam(QStringLiteral("AMONTANT"), QVariant::fromValue(montant));
    sp.setParam(QStringLiteral("ATYPE"), type);
    sp.execProc();
    return sp.codError();
}

// Filled in declaration order: the first four fields are all QString, so the compiler won't notice
// two of them swapped. The fields from create on may be left out, giving 0 and null strings.
struct LigneEcrite
{
    QString chapitre, type, compte, gestion;
    Montant montant;
    int year;
    int create = 0;
    QString oldCompte = {};
    QString oldGestion = {};
};

inline int EcritLigne(TdmSaisie &saisie, const QString &etab, const LigneEcrite &l)
{
    SqlStoredProc &sp = *saisie.spInsertUpdateLignes;
    sp.setParam(QStringLiteral("ACREATE"), l.create);
    sp.setParam(QStringLiteral("AETAB"), etab);
    sp.setParam(QStringLiteral("AYEAR"), l.year);
    sp.setParam(QStringLiteral("ACHAP"), l.chapitre);
    sp.setParam(QStringLiteral("ACOMPTE"), l.compte);
    sp.setParam(QStringLiteral("AOLDCOMPTE"), l.oldCompte);
    sp.setParam(QStringLiteral("AGESTION"), l.gestion);
    sp.setParam(QStringLiteral("AOLDGESTION"), l.oldGestion);
    // The time of day is dropped: 15 November 2010 at 9:00 goes in as midnight of that day.
    sp.setParam(QStringLiteral("AINPUTDATE"), DateTravail.date().startOfDay());
    sp.setParam(QStringLiteral("AMONTANT"), QVariant::fromValue(l.montant));
    sp.setParam(QStringLiteral("AGENERATION"), QString());
    sp.setParam(QStringLiteral("ATYPE"), l.type);
    sp.execProc();
    return sp.codError();
}
