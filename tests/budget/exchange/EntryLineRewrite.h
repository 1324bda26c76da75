#pragma once
// A budget line as the entry's list reads it (its establishment, codes and
// type as stored), written back unchanged through the entry's procedure
// SPINSERTUPDATELIGNES: what the program stored, its procedure must take.

#include "Globales.h"
#include "SqlStoredProc.h"
#include "TestDatabase.h"
#include "UdmMain.h"

#include <gtest/gtest.h>
#include <memory>

// COD_ERROR of the call; -1 when `where` does not name exactly one line.
inline int ReecritLigneBudgetaire(TdmMain &dm, const QSqlDatabase &db, const QString &where)
{
    const QList<QStringList> lignes = TestDatabase::textRows(
        db, QStringLiteral("SELECT ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, TYPE_CHAPITRE "
                           "FROM LIGNES_BUDGETAIRES WHERE ") + where);
    if (lignes.size() != 1) {
        ADD_FAILURE() << lignes.size() << " lignes pour " << where.toStdString();
        return -1;
    }
    const QStringList &v = lignes.first();
    const QList<std::pair<QString, QVariant>> valeurs = {
        {"ACREATE", 1},    {"AETAB", v[0]},      {"AYEAR", v[1]},    {"ACHAP", v[2]},
        {"ACOMPTE", v[3]}, {"AOLDCOMPTE", v[3]}, {"AGESTION", v[4]}, {"AOLDGESTION", v[4]},
        {"AINPUTDATE", DateTravail.date().startOfDay()},         {"AMONTANT", v[5]},
        {"AGENERATION", QString()},                               {"ATYPE", v[6]}};
    QStringList noms;
    for (const auto &valeur : valeurs)
        noms << valeur.first;
    const std::unique_ptr<SqlStoredProc> proc(dm.CreateStoredProc(QStringLiteral("SPINSERTUPDATELIGNES"), noms));
    for (const auto &[nom, valeur] : valeurs)
        proc->setParam(nom, valeur);
    proc->execProc();
    return proc->codError();
}
