#pragma once
// An establishment of its own for each test, running a boarding service whose
// restaurant chapter is "R1 " (special service), with the boarding data module
// on the program's connection and the main window of the shell's fixtures.

#include "EtabFixture.h"
#include "UdmSAH.h"

#include <QSqlRecord>
#include <memory>

class BoardingFixture : public EtabFixture
{
protected:
    void SetUp() override
    {
        EtabFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        FormatMontant = QStringLiteral("%15.2f");
        etab = code(7100000 + ++numero);
        creeEtab(etab, QStringLiteral("LYCEE HEBERGEMENT ") + QString::number(numero));
        if (HasFatalFailure())
            return;
        EtabCourant = etab;
        bound(QStringLiteral("UPDATE ETABLISSEMENTS SET SAH = 'O', CHAP_PREPA = 'R1 ' WHERE ETABLISSEMENT_ID = ?"),
              {etab});
        sah = std::make_unique<TdmSAH>(*dm);
    }

    void TearDown() override
    {
        sah.reset();
        FormatMontant = QStringLiteral("%15.2f");
        EtabFixture::TearDown();
    }

    // NB_DECIMALES of the constants; a new data module reads it.
    void decimales(int n)
    {
        bound(QStringLiteral("UPDATE CONSTANTES SET NB_DECIMALES = ?"), {n});
        FormatMontant = QStringLiteral("%15.") + QString::number(n) + u'f';
        sah = std::make_unique<TdmSAH>(*dm);
    }

    // An amount column as exact text ("12.5000"); empty without a row.
    static QString texte(const QString &sql, const QVariantList &values)
    {
        QSqlQuery query(TestDatabase::shared().admin());
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(query.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            query.addBindValue(v);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        return query.next() ? query.value(0).toString() : QString();
    }

    QString total(const char *code) const
    {
        return texte(QStringLiteral("SELECT MONTANT_TOTAL FROM TOTAL_SAH WHERE ETABLISSEMENT_ID = ? AND SAH_ID = ?"),
                     {etab, QString::fromLatin1(code)});
    }

    void ligneSAH(const char *code, int ligne, const char *m1, const char *m2, const char *taux = nullptr)
    {
        bound(QStringLiteral("INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE, MONTANT_1, MONTANT_2, "
                             "LIGNE_PCC, TAUX_MONTANT_GLOBAL) VALUES (?, ?, 'Ligne', ?, ?, ?, ?)"),
              {etab, QString::fromLatin1(code), QString::fromLatin1(m1), QString::fromLatin1(m2), ligne,
               taux ? QVariant(QString::fromLatin1(taux)) : QVariant()});
    }

    // A sub-category of the kind; `autre` the other establishment of an external kind.
    void sousCategorie(const char *genre, const QString &libelle, const QString &autre = QString())
    {
        bound(QStringLiteral("INSERT INTO SOUS_CATEGORIES (ETABLISSEMENT_ID, SAH_ID, LIBELLE, ETABLISSEMENT) "
                             "VALUES (?, ?, ?, ?)"),
              {etab, QString::fromLatin1(genre), libelle, autre.isNull() ? QVariant() : QVariant(autre)});
    }

    void totalSAH(const char *code, const char *montant)
    {
        bound(QStringLiteral("REPLACE INTO TOTAL_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_TOTAL) VALUES (?, ?, ?)"),
              {etab, QString::fromLatin1(code), QString::fromLatin1(montant)});
    }

    // Every row of the establishment in a table, one text a row, in the order given.
    QStringList rows(const char *table, const char *ordre = "1, 2, 3") const
    {
        QSqlQuery query(TestDatabase::shared().admin());
        query.setNumericalPrecisionPolicy(QSql::HighPrecision);
        EXPECT_TRUE(query.prepare(QStringLiteral("SELECT * FROM %1 WHERE ETABLISSEMENT_ID = ? ORDER BY %2")
                                      .arg(QLatin1String(table), QLatin1String(ordre))));
        query.addBindValue(etab);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        QStringList found;
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << query.value(i).toString();
            found << fields.join(u'|');
        }
        return found;
    }

    // COD_ERROR of a call "CALL P(?, ..., @c)" in a session that lets every
    // value through as the parameter's type takes it.
    int appelLaxiste(const QString &call, const QVariantList &values)
    {
        if (!laxiste.isValid()) {
            TestDatabase &db = TestDatabase::shared();
            laxiste = db.connect(db.appUser(), db.appPassword());
        }
        QSqlQuery query(laxiste);
        EXPECT_TRUE(query.exec(QStringLiteral("SET SESSION sql_mode = ''")));
        EXPECT_TRUE(query.prepare(call)) << call.toStdString();
        for (const QVariant &value : values)
            query.addBindValue(value);
        EXPECT_TRUE(query.exec()) << query.lastError().text().toStdString();
        EXPECT_TRUE(query.exec(QStringLiteral("SELECT @c")) && query.next());
        return query.value(0).toInt();
    }

    static inline int numero = 0;
    QString etab;
    std::unique_ptr<TdmSAH> sah;
    QSqlDatabase laxiste;
};
