#pragma once
// The budget entry's data modules on the test's database as the application
// account: establishments made by the image's own procedures, chapter amounts
// and lines written through the entry module's procedure calls.

#include "EntryWrites.h"
#include "FormatSettings.h"
#include "Globales.h"
#include "SqlStoredProc.h"
#include "TestDatabase.h"
#include "UCryptage.h"
#include "UdmMain.h"
#include "UdmSaisie.h"

#include <QSqlError>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <memory>

class EntryFixture : public testing::Test
{
protected:
    static constexpr int kExercice = 2011;
    static constexpr int kEnCours = 2010;

    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        TestDatabase &db = TestDatabase::shared();
        dm = std::make_unique<TdmMain>();
        dm->Settings() = db.appSettings();
        ASSERT_NO_THROW(dm->OpenConnection());
        saisie = std::make_unique<TdmSaisie>(*dm);
        AnneeExercice = kExercice;
        AnneeEnCours = kEnCours;
        TypeSACDEtabCourant = u'A';
        DateTravail = QDateTime(QDate(2010, 11, 15), QTime(9, 30));
        FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));
    }

    void TearDown() override
    {
        saisie.reset();
        dm.reset();
    }

    // A statement of the test's own, values bound, as the administration account.
    static void Admin(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(TestDatabase::shared().admin());
        ASSERT_TRUE(query.prepare(sql)) << sql.toStdString();
        for (const QVariant &value : values)
            query.addBindValue(value);
        ASSERT_TRUE(query.exec()) << sql.toStdString() << " " << query.lastError().text().toStdString();
        while (query.nextResult()) {
        }
    }

    static QVariant AdminValue(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(TestDatabase::shared().admin());
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        query.prepare(sql);
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (!query.exec() || !query.next())
            return {};
        return query.value(0);
    }

    // A valid establishment code: seven digits and their check letter.
    static QString EtabCode(int number)
    {
        return QStringLiteral("%1").arg(number, 7, 10, QLatin1Char('0')) + LettreCleEtab(number);
    }

    // An establishment as the new-establishment dialog makes it: charts and
    // chapters of both years, the null management code; then the working one.
    static void CreateEstablishment(const QString &etab, const QString &name, const QString &ville)
    {
        Admin(QStringLiteral("CALL SPINSERTETABLISSEMENT(?, ?, '01', 'PARIS', 'M')"), {etab, name});
        for (int year : {kEnCours, kExercice}) {
            Admin(QStringLiteral("CALL SPINSERTFROMPLANCOMPTEREF(?, 'A')"), {year});
            Admin(QStringLiteral("CALL SPINSERTFROMCHAPITRESREF(?, ?, 'A')"), {etab, year});
        }
        Admin(QStringLiteral("CALL SPCREATENULLGESTION(?)"), {etab});
        Admin(QStringLiteral("UPDATE ETABLISSEMENTS SET VILLE = ? WHERE ETABLISSEMENT_ID = ?"), {ville, etab});
        EtabCourant = etab;
        LibelleEtabCourant = name;
    }

    static void CreateCode(const QString &etab, const QString &code, const QString &label)
    {
        Admin(QStringLiteral("CALL SPINSERTUPDATECODEGESTION(0, ?, ?, ?, @COD_ERROR)"), {code, label, etab});
    }

    static Montant Amount(const char *text) { return *Montant::parse(QString::fromLatin1(text)); }

    // SPINSERTUPDATECHAPMONT through the entry module; its COD_ERROR.
    int ChapMont(const QString &chapitre, const QString &type, const char *montant, int year = kExercice,
                 int create = 0)
    {
        return EcritChapMont(*saisie, EtabCourant, chapitre, type, Amount(montant), year, create);
    }

    struct Ligne
    {
        QString chapitre, type, compte, gestion;
        const char *montant;
        int year = kExercice;
        int create = 0;
        QString oldCompte = {};
        QString oldGestion = {};
    };

    // SPINSERTUPDATELIGNES through the entry module, as the entry window calls it.
    int WriteLigne(const Ligne &l)
    {
        return EcritLigne(*saisie, EtabCourant,
                          {l.chapitre, l.type, l.compte, l.gestion, Amount(l.montant), l.year, l.create, l.oldCompte,
                           l.oldGestion});
    }

    // A line of the boarding-service generation, written as it writes them.
    static void GeneratedLigne(const QString &chapitre, const QString &type, const QString &compte, const char *montant)
    {
        Admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                             "GESTION_ID, MONTANT, GENERATION_AUTO, TYPE_CHAPITRE) VALUES (?, ?, ?, ?, '     ', ?, 'B4', ?)"),
              {EtabCourant, kExercice, chapitre, compte, QString::fromLatin1(montant), type});
    }

    std::unique_ptr<TdmMain> dm;
    std::unique_ptr<TdmSaisie> saisie;
};
