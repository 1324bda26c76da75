// The euro settings and their control key against the image's rate table.
#include "ShellFixture.h"

#include "GlobalEuro.h"

// Writes the currency and rate rows of the test database, loads a TGlobalEuro over them and checks
// its result, the dialogs and the log. The tests set the national currency before they build the
// object.
class GlobalEuroTest : public ShellFixture
{
protected:
    void TearDown() override
    {
        // Put back after every test that was not skipped, changed or not, so that the altered rate
        // does not reach the next test.
        if (!IsSkipped())
            admin(QStringLiteral("UPDATE EXPRESSIONS_EURO SET TAUX = 6.559570 WHERE EXPRESSION_EURO_ID = 'FRF'"));
        ShellFixture::TearDown();
    }

    // The text goes into the statement as it stands: a code brings its own SQL quotes, and NULL
    // comes without.
    void setCurrency(const QString &sqlValue)
    {
        admin(QStringLiteral("UPDATE CONSTANTES SET EXPRESSION_EURO_ID = %1").arg(sqlValue));
    }
};

TEST_F(GlobalEuroTest, ImageKeyMatchesTheRateTable)
{
    setCurrency(QStringLiteral("'FRF'"));
    TGlobalEuro euro(*dm);
    EXPECT_TRUE(euro.Load());
    EXPECT_TRUE(euro.MonnaieNationale());
    EXPECT_EQ(euro.ExpressionEuroId(), QStringLiteral("FRF"));
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(GlobalEuroTest, AlteredRateFailsTheControl)
{
    setCurrency(QStringLiteral("'FRF'"));
    // One step in the sixth decimal, 6.559570 to 6.559571, is enough for the key no longer to
    // match.
    admin(QStringLiteral("UPDATE EXPRESSIONS_EURO SET TAUX = 6.559571 WHERE EXPRESSION_EURO_ID = 'FRF'"));
    TGlobalEuro euro(*dm);
    EXPECT_FALSE(euro.Load());
    EXPECT_TRUE(euro.ExpressionEuroId().isEmpty());
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(dialogs.at(0).kind, int(mkError));
    EXPECT_EQ(dialogs.at(0).text,
              QStringLiteral("La clé de contrôle des taux de l'Euro est incorrecte. \nVeuillez corriger votre Base."));
    ASSERT_EQ(logged.size(), 1);
    EXPECT_EQ(logged[0].type, QStringLiteral("Erreur"));
    EXPECT_EQ(logged[0].msg, QStringLiteral("KWEN : La clé de contrôle des taux de l'Euro est incorrecte."));
    EXPECT_EQ(logged[0].detail, QStringLiteral("Monnaie nationale : FRF"));
}

TEST_F(GlobalEuroTest, WithoutNationalCurrencyNoControlIsMade)
{
    admin(QStringLiteral("UPDATE CONSTANTES SET EURO_CLE = 'WRONG'"));
    // Neither value gives a national currency, so Load() succeeds although the key is wrong.
    for (const QString &value : {QStringLiteral("NULL"), QStringLiteral("'XYZ'")}) {
        setCurrency(value);
        TGlobalEuro euro(*dm);
        EXPECT_TRUE(euro.Load()) << value.toStdString();
        EXPECT_FALSE(euro.MonnaieNationale());
    }
    EXPECT_TRUE(dialogs.isEmpty());
}
