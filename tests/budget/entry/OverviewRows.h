#pragma once
// What the budget entry window's list of all chapters shows, against what is
// stored: one "chapter|expenses|receipts" text per chapter amount, the amount
// in the column of its type, written as the window writes amounts; and what
// the rows and the two sections' totals add up to.

#include "QtPrinters.h"
#include "Tools.h"
#include "ViewBudget.h"

#include <QLabel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace OverviewRows {

inline QString Shown(const Montant &montant)
{
    return TexteFormatMontant(montant).trimmed();
}

// The chapter amounts of the establishment's year, read through `db`.
inline QStringList Stored(const QSqlDatabase &db, const QString &etab, int annee)
{
    QSqlQuery query(db);
    query.setNumericalPrecisionPolicy(QSql::HighPrecision);
    EXPECT_TRUE(query.prepare(QStringLiteral("SELECT TRIM(CHAPITRE_ID), TYPE_CHAPITRE, MONTANT_TOTAL FROM "
                                             "CHAPITRES_MONTANTS WHERE ETABLISSEMENT_ID = ? AND ANNEE = ? "
                                             "ORDER BY CHAPITRE_ID, TYPE_CHAPITRE")));
    query.addBindValue(etab);
    query.addBindValue(annee);
    EXPECT_TRUE(query.exec());
    QStringList rows;
    while (query.next()) {
        const QString montant = Shown(Montant::fromSqlValue(query.value(2)));
        const bool depense = query.value(1).toString() == u"D";
        rows << QStringList{query.value(0).toString(), depense ? montant : Shown(Montant()),
                            depense ? Shown(Montant()) : montant}
                    .join(u'|');
    }
    return rows;
}

// The same, as the list of all chapters shows them.
inline QStringList Listed(const TfrmViewBudget &window)
{
    QStringList rows;
    for (int i = 0; i < window.ListViewInput->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = window.ListViewInput->topLevelItem(i);
        rows << QStringList{item->text(0).trimmed(), item->text(2), item->text(3)}.join(u'|');
    }
    return rows;
}

// "expenses|receipts": what the listed rows add up to, and the same from the
// totals of the two sections.
inline QString RowsTotal(const TfrmViewBudget &window)
{
    Montant depenses, recettes;
    for (int i = 0; i < window.ListViewInput->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = window.ListViewInput->topLevelItem(i);
        depenses += Montant::parse(item->text(2)).value_or(Montant());
        recettes += Montant::parse(item->text(3)).value_or(Montant());
    }
    return Shown(depenses) + u'|' + Shown(recettes);
}

inline QString SectionsTotal(const TfrmViewBudget &window)
{
    const auto lu = [](const QLabel *label) { return Montant::parse(label->text()).value_or(Montant()); };
    return Shown(lu(window.stfsd) + lu(window.stssd)) + u'|' + Shown(lu(window.stfsr) + lu(window.stssr));
}

// Gives the window the time to read, then expects it to list `stored` and
// its rows to make its section totals.
inline void ExpectShows(const TfrmViewBudget &window, const QStringList &stored)
{
    (void)QTest::qWaitFor([&] { return Listed(window) == stored; }, 5000);
    EXPECT_EQ(Listed(window), stored);
    (void)QTest::qWaitFor([&] { return SectionsTotal(window) == RowsTotal(window); }, 5000);
    EXPECT_EQ(SectionsTotal(window), RowsTotal(window));
}

} // namespace OverviewRows
