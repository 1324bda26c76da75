/*
 * Checks process-wide variables and the shared FormatSettings around the program's start and end
 * routines. The first test reads the values that hold before GlobalesInitialization has run in the
 * process, so it has to run ahead of the second; gtest keeps definition order unless told to
 * shuffle. The second spoils some state, runs the start, looks at the reset values and then checks
 * that the end gives the user's formats back.
 */
#include "Globales.h"

#include "FormatSettings.h"

#include <QDate>
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

TEST(Globales, VariablesHoldTheirStartValuesFromTheStart)
{
    // Before the start-of-program routine ever ran in this process.
    const int year = QDate::currentDate().year();
    EXPECT_EQ(AnneeEnCours, year);
    EXPECT_EQ(AnneeExercice, year + 1);
    EXPECT_EQ(PoliceEcran, "MS Sans Serif");
    EXPECT_EQ(VersionApplication, "13.2");
    EXPECT_EQ(ModeFenetres, 41);
}

TEST(Globales, StartForcesThePointAndEndPutsTheUserSettingsBack)
{
    // These values differ from what the start or the later lines put in FormatSettings::current(),
    // so the final whole-object comparison notices a field that was not restored.
    FormatSettings user;
    user.decimalSeparator = u',';
    user.currencyDecimals = 3;
    user.setShortDateFormatFrom("yyyy-MM-dd");
    FormatSettings::current() = user;

    // Two variables are dirtied first, so the empty string and the zero expected below prove a
    // reset rather than an untouched default.
    EtabCourant = "0750001U";
    ModeDocument = 3;
    GlobalesInitialization();
    EXPECT_EQ(FormatSettings::current().decimalSeparator, u'.');

    const int year = QDate::currentDate().year();
    EXPECT_EQ(NomUtilisateur, "");
    EXPECT_EQ(EtabCourant, "");
    EXPECT_EQ(AnneeEnCours, year);
    EXPECT_EQ(AnneeExercice, year + 1);
    EXPECT_TRUE(DateTravail.isNull());
    EXPECT_FALSE(IsNomenclatureRef);
    EXPECT_TRUE(StatutEtabCourant.isNull());
    EXPECT_TRUE(CodeMetropole.isNull());
    EXPECT_TRUE(SaisieMajuscules);
    EXPECT_EQ(PoliceEcran, "MS Sans Serif");
    EXPECT_TRUE(IconesLignes);
    EXPECT_FALSE(LibelleCompteUnique);
    EXPECT_TRUE(MontantRestant);
    EXPECT_EQ(GlobalServerLog, nullptr);
    EXPECT_FALSE(GrandsBoutons);
    EXPECT_EQ(ToucheDeplacement, 1);
    EXPECT_EQ(ModeFenetres, 41);
    EXPECT_EQ(RapportGenerationSAH, 1);
    EXPECT_EQ(VersionApplication, "13.2");
    EXPECT_EQ(DateVersion, "18 Octobre 2010");
    EXPECT_EQ(FormatMontant, "");
    EXPECT_EQ(GlobalEuro, nullptr);
    EXPECT_FALSE(IsPiecesImprimees);
    EXPECT_FALSE(IsEPCPEtabCourant);
    EXPECT_EQ(NbFenetresEPCP, 0);
    EXPECT_EQ(DestinataireCommandePublique, "");
    EXPECT_EQ(ModeDocument, 0);

    // The run changes its formats; the end restores what the user had.
    FormatSettings::current().currencyDecimals = 0;
    FormatSettings::current().setShortDateFormatFrom("dd/MM/yy");
    GlobalesFinalization();
    EXPECT_EQ(FormatSettings::current(), user);
}

} // namespace
