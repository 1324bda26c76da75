// The data-set and list helpers over the test's database: the emptiness test,
// the text lists and the report-style list views.

#include "DBTools.h"
#include "Globales.h"
#include "ImageList.h"
#include "SqlDataSet.h"
#include "TestDatabase.h"

#include <QSqlQuery>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The rows these tests insert carry this identifier, so deleting by it clears them and leaves the
// rest of the shared tables alone.
const QString kEtab = QStringLiteral("0300001A");

class DBToolsTest : public testing::Test
{
protected:
    void SetUp() override
    {
        VEK_REQUIRE_DATABASE(TestDatabase::shared());
        // Cleaned before each test rather than after, so rows left by a run that broke off do no
        // harm.
        admin(QStringLiteral("DELETE FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = '%1'").arg(kEtab));
        admin(QStringLiteral("DELETE FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = '%1'").arg(kEtab));
        // A global format for amounts: 15 characters wide with two decimals, so 1234.5678 becomes
        // 1234.57 behind eight blanks.
        FormatMontant = QStringLiteral("%15.2f");
    }

    // Writes go through the admin connection, whereas the data sets read through the app
    // connection. The return type must be void, because ASSERT_TRUE leaves the function with a
    // plain return.
    static void admin(const QString &sql)
    {
        QSqlQuery query(TestDatabase::shared().admin());
        ASSERT_TRUE(query.exec(sql)) << sql.toStdString();
    }

    // The set comes back closed and without a parent, so the unique_ptr alone owns it and each
    // test decides when to open it.
    std::unique_ptr<SqlDataSet> dataSet(const QString &sql)
    {
        auto set = std::make_unique<SqlDataSet>(sql, nullptr);
        set->setConnectionName(TestDatabase::shared().app().connectionName());
        return set;
    }

    static QStringList row(const QTreeWidgetItem *item)
    {
        QStringList texts;
        for (int c = 0; c < item->columnCount(); ++c)
            texts << item->text(c);
        return texts;
    }
};

} // namespace

TEST_F(DBToolsTest, TableIsEmptyLeavesTheDataSetAsItFoundIt)
{
    auto codes = dataSet(QStringLiteral("select GESTION_ID from CODE_GESTIONS where ETABLISSEMENT_ID = '%1' "
                                        "order by GESTION_ID").arg(kEtab));
    // The set is closed at this point; the test for emptiness may open it but has to leave it
    // closed.
    EXPECT_TRUE(TableIsEmpty(*codes));
    EXPECT_FALSE(codes->isOpen());

    for (const char *code : {"00010", "00020", "00030", "00040"})
        admin(QStringLiteral("INSERT INTO CODE_GESTIONS VALUES ('%1', '%2', 'CODE %1')").arg(QLatin1String(code), kEtab));
    codes->open();
    // Record numbers start at 0, so 2 is the third row, 00030. The check below reads the same row
    // again, which shows that TableIsEmpty did not move the position.
    codes->setRecNo(2);
    EXPECT_FALSE(TableIsEmpty(*codes));
    EXPECT_TRUE(codes->isOpen());
    EXPECT_EQ(codes->value(0).toString(), QStringLiteral("00030"));

    // Deleted behind the back of the open set, which has already read four rows; only a fresh read
    // can find the table empty.
    admin(QStringLiteral("DELETE FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = '%1'").arg(kEtab));
    EXPECT_TRUE(TableIsEmpty(*codes)) << "an open data set is read again";
}

TEST_F(DBToolsTest, QueryToStringsJoinsTheFieldsPlainOrPadded)
{
    admin(QStringLiteral("INSERT INTO CODE_GESTIONS VALUES ('0001', '%1', 'ENTRETIEN'), ('00020', '%1', 'EAU')").arg(kEtab));
    auto codes = dataSet(QStringLiteral("select GESTION_ID, LIBELLE from CODE_GESTIONS where ETABLISSEMENT_ID = '%1' "
                                        "order by GESTION_ID").arg(kEtab));
    // Holds an old line to show that the list is replaced, not extended.
    QStringList lines = {QStringLiteral("ancienne ligne")};
    EXPECT_EQ(QueryToStrings(*codes, {QStringLiteral("GESTION_ID"), QStringLiteral("LIBELLE")}, true, lines), 2);
    EXPECT_EQ(lines, QStringList({"0001 - ENTRETIEN", "00020 - EAU"}));
    EXPECT_TRUE(codes->isOpen());

    EXPECT_EQ(QueryToStrings(*codes, {QStringLiteral("GESTION_ID"), QStringLiteral("LIBELLE")}, false, lines), 2);
    ASSERT_EQ(lines.size(), 2);
    // Padded, the four-character code is filled to five, the length of "00020", before the
    // separator. Only the start is compared, since the label may be followed by blanks too.
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("0001  - ENTRETIEN"))) << lines[0].toStdString();
}

TEST_F(DBToolsTest, ListViewsFormatNumbersAndHideRepeats)
{
    // Three lines share account 6061 and one has 6063, to exercise repeated labels. The amounts
    // cover plain, rounded, negative and zero values, and only the second line has a
    // GENERATION_AUTO mark.
    admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, "
                         "MONTANT, TYPE_CHAPITRE, GENERATION_AUTO) VALUES "
                         "('%1', 2011, 'A1', '6061', '00010', 12.5, 'D', ''), "
                         "('%1', 2011, 'A1', '6061', '00020', 1234.5678, 'D', 'B4'), "
                         "('%1', 2011, 'A1', '6061', '00030', -3, 'D', ''), "
                         "('%1', 2011, 'A1', '6063', '00030', 0, 'D', '')").arg(kEtab));
    // The labels are constants in the statement, so they are equal on all four lines; what is
    // hidden below depends on the helper's rules, not on the data.
    auto lignes = dataSet(QStringLiteral(
        "select L.COMPTE_ID, 'FOURNITURES' as LIBELLE_COMPTE, L.GESTION_ID, 'MEME LIBELLE' as LIBELLE_GESTION, "
        "L.MONTANT, L.GENERATION_AUTO, 7 as NOMBRE from LIGNES_BUDGETAIRES L where L.ETABLISSEMENT_ID = '%1' "
        "order by L.COMPTE_ID, L.GESTION_ID").arg(kEtab));
    const QStringList fields = {"COMPTE_ID", "LIBELLE_COMPTE", "GESTION_ID", "LIBELLE_GESTION", "MONTANT",
                                "GENERATION_AUTO", "NOMBRE"};
    const QStringList captions = {"Compte", "Libellé", "Code", "Libellé du code", "Montant", "Auto", "Nombre"};

    QTreeWidget view;
    ImageList images;
    view.setProperty(kSmallImagesProperty, QVariant::fromValue<QObject *>(&images));
    QStringList target;
    ASSERT_EQ(QueryToListView(*lignes, &view, true, &target, captions, fields), 4);
    EXPECT_EQ(target, captions);
    EXPECT_EQ(view.headerItem()->text(4), QStringLiteral("Montant"));
    // This call shows the values as they come: labels repeat and the mark stays "B4". Only the
    // amount is formatted.
    EXPECT_EQ(row(view.topLevelItem(1)), QStringList({"6061", "FOURNITURES", "00020", "MEME LIBELLE",
                                                      "        1234.57", "B4", "7"}));

    // Fills the same view again, so the lines of the first call must be gone. Columns 1 and 3, the
    // two labels, are the ones whose repeats are hidden.
    ASSERT_EQ(QueryToListViewEx(*lignes, &view, false, true, {1, 3}, nullptr, captions, fields), 4);
    EXPECT_EQ(row(view.topLevelItem(0)), QStringList({"6061", "FOURNITURES", "00010", "MEME LIBELLE",
                                                      "          12.50", "", "7"}));
    // The same account: its label once; the code label compared with the line before as shown.
    EXPECT_EQ(row(view.topLevelItem(1)), QStringList({"6061", "", "00020", "", "        1234.57", "Oui", "7"}));
    // The line above shows an empty code label, so this one differs from it and the label appears
    // again; on the next line it is hidden once more.
    EXPECT_EQ(row(view.topLevelItem(2)), QStringList({"6061", "", "00030", "MEME LIBELLE", "          -3.00", "", "7"}));
    // The account changes from 6061 to 6063, so its label is shown again although the text is the
    // same.
    EXPECT_EQ(row(view.topLevelItem(3)), QStringList({"6063", "FOURNITURES", "00030", "", "           0.00", "", "7"}));
    EXPECT_EQ(view.topLevelItem(1)->data(0, kImageIndexRole).toInt(), 3);
    // An invalid QVariant means that no image index was ever stored, which differs from a stored
    // index of 0.
    EXPECT_FALSE(view.topLevelItem(0)->data(0, kImageIndexRole).isValid());
}
