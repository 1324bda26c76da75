// The new-establishment dialog on the offscreen platform, against the real
// creation procedures: its refusals, the creation of everything an
// establishment needs, and a failure at any step that leaves nothing behind.
#include "EtabFixture.h"

#include "InitEtab.h"
#include "UBoutonsVek.h"

#include <QLineEdit>

namespace {

// Each test types into a real TfrmInitEtab or calls CreationEtablissement itself, then compares
// the message boxes kept in dialogs, the journal and the rows in the tables with what is expected.
// The territory, the two years and the current establishment are globals, so a test that depends
// on them sets them before it builds its dialog. Successful creations stay in the tables for the
// rest of the test, which is why each one takes a code number of its own.
class InitEtabTest : public EtabFixture
{
protected:
    // Types the code and the name as the user does, then presses OK.
    int saisit(TfrmInitEtab &dialog, const QString &numero, const QString &nom)
    {
        // show() returns at once, unlike exec(), so the test can type, click and read result() in
        // sequence.
        dialog.show();
        dialog.edNumero->clear();
        dialog.edPatronyme->clear();
        tape(dialog.edNumero, numero);
        tape(dialog.edPatronyme, nom);
        // OK is enabled only while both fields hold more than blanks, so a caller expecting a
        // refusal must still pass a non-blank code and name.
        clique(dialog.BtOK);
        return dialog.result();
    }

    // Every row the establishment would own.
    int lignesDe(const QString &id)
    {
        // PLAN_COMPTES is left out because its rows belong to a year and a type of plan, not to an
        // establishment. Callers that care about it count it by year.
        int total = 0;
        for (const char *table : {"ETABLISSEMENTS", "CHAPITRES", "CODE_GESTIONS", "MIGRATE"})
            total += count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ETABLISSEMENT_ID = ?").arg(QLatin1String(table)),
                           {id});
        return total;
    }
};

TEST_F(InitEtabTest, RefusalsKeepTheDialogOpenAndTellWhy)
{
    const QString existant = code(4100001);
    creeEtab(existant, QStringLiteral("LYCEE EXISTANT"));
    // The stored name has small letters and accents, so the name typed in the last case differs
    // from it by case alone.
    bound(QStringLiteral("UPDATE ETABLISSEMENTS SET PATRONYME = 'Lycée Émile Zola' WHERE ETABLISSEMENT_ID = ?"),
          {existant});
    const QString libre = code(4100002);
    struct Case
    {
        const char *name;
        QString numero, nom, warning;
    };
    // The wrong check letter is A, or B when the right one is A, so it is wrong whatever code()
    // returns. The cases about the code pass a harmless name, so that the message can come from
    // one rule only.
    const Case cases[] = {
        {"wrong check letter", libre.left(7) + (libre.endsWith(u'A') ? u'B' : u'A'), QStringLiteral("X"),
         QStringLiteral("Numéro d'établissement incorrect.")},
        {"seven characters", libre.left(7), QStringLiteral("X"), QStringLiteral("Numéro d'établissement incorrect.")},
        {"letters for digits", QStringLiteral("ABCDEFGH"), QStringLiteral("X"),
         QStringLiteral("Numéro d'établissement incorrect.")},
        {"code taken", existant, QStringLiteral("AUTRE NOM"),
         QStringLiteral("L'établissement %1 existe déjà.").arg(existant)},
        {"name taken in another case", libre, QStringLiteral("lycée émile zola"),
         QStringLiteral("L'établissement %1 possède un patronyme identique.").arg(existant)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for each case, so that the single box expected below is the one this case
        // raised.
        dialogs.clear();
        TfrmInitEtab dialog(*dm);
        // A cancelled dialog also gives 0, so the visibility check is what tells a refusal from a
        // closed dialog.
        EXPECT_EQ(saisit(dialog, c.numero, c.nom), 0);
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0].kind, int(mkWarning));
        EXPECT_EQ(dialogs[0].text, c.warning);
        // The focus goes back to the number even when the name is what was refused.
        EXPECT_EQ(dialog.focusWidget(), dialog.edNumero);
    }
    EXPECT_EQ(lignesDe(libre), 0);
    // The taken code owns rows already, so counting by code would prove nothing here. The refused
    // name is looked for instead.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETABLISSEMENTS WHERE PATRONYME = 'AUTRE NOM'")), 0);
}

// The button is checked after each change: a code alone is not enough, nor is a name of three
// blanks, and one letter after the blanks enables it.
TEST_F(InitEtabTest, OKNeedsBothFieldsAndTypesCapitals)
{
    TfrmInitEtab dialog(*dm);
    dialog.show();
    EXPECT_FALSE(dialog.BtOK->isEnabled());
    QTest::keyClicks(dialog.edNumero, QStringLiteral("0750001u"));
    EXPECT_EQ(dialog.edNumero->text(), QStringLiteral("0750001U"));
    EXPECT_FALSE(dialog.BtOK->isEnabled());
    QTest::keyClicks(dialog.edPatronyme, QStringLiteral("   "));
    EXPECT_FALSE(dialog.BtOK->isEnabled());
    QTest::keyClicks(dialog.edPatronyme, QStringLiteral("a"));
    EXPECT_TRUE(dialog.BtOK->isEnabled());
    EXPECT_EQ(dialog.edNumero->maxLength(), 8);
    EXPECT_EQ(dialog.edPatronyme->maxLength(), 30);
}

// One territory and what a creation under it must write. The plan is expected in TYPE_SACD and
// also selects the reference chapters and accounts that are copied.
struct Territoire
{
    const char *name;
    QChar metropole;
    const char *plan;
    const char *academie;
    const char *libelleAcademie;
};

class InitEtabTerritoireTest : public InitEtabTest, public testing::WithParamInterface<Territoire>
{
};

TEST_P(InitEtabTerritoireTest, CreatesEverythingAndLeavesTheWorkingEstablishment)
{
    const Territoire &t = GetParam();
    CodeMetropole = t.metropole;
    // The letter's character value keeps the codes of the territories apart: M is 77 and gives
    // 4200077 here and 4300077 below, E is 69 and gives 4200069 and 4300069.
    const QString courant = code(4200000 + t.metropole.unicode());
    creeEtab(courant, QStringLiteral("COURANT ") + t.name);
    // Marks a working establishment different from the new one, so that the checks at the end
    // would notice a creation that switched to it.
    EtabCourant = courant;
    IsEPCPEtabCourant = true;

    const QString id = code(4300000 + t.metropole.unicode());
    TfrmInitEtab dialog(*dm);
    // A lower-case check letter is typed as a capital; blanks go before the checks.
    EXPECT_EQ(saisit(dialog, id.left(7) + id.right(1).toLower(),
                     QStringLiteral("  college  neuf ") + t.name + QStringLiteral(" ")),
              int(mrOk))
        << (dialogs.isEmpty() ? std::string() : dialogs.last().text.toStdString());
    EXPECT_EQ(dialog.edNumero->text(), id);
    // The outer blanks go but the two inner ones stay: "  college  neuf Metropole " becomes
    // "COLLEGE  NEUF METROPOLE".
    EXPECT_EQ(dialog.edPatronyme->text(), QStringLiteral("COLLEGE  NEUF ") + QString::fromLatin1(t.name).toUpper());

    EXPECT_EQ(value(QStringLiteral("SELECT TYPE_SACD FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?"), {id}).toString(),
              QString::fromLatin1(t.plan));
    EXPECT_EQ(value(QStringLiteral("SELECT CODE_ACADEMIE FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?"), {id}).toString(),
              QString::fromLatin1(t.academie));
    EXPECT_EQ(value(QStringLiteral("SELECT LIBELLE_ACADEMIE FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?"), {id})
                  .toString(),
              QString::fromLatin1(t.libelleAcademie));
    // The expected numbers are read from the reference tables, so the test holds when the
    // reference data changes.
    const int chapitres = count(QStringLiteral("SELECT COUNT(*) FROM CHAPITRES_REFERENCES WHERE TYPE_ETABLISSEMENT = ?"),
                                {QString::fromLatin1(t.plan)});
    // With no reference chapter the comparisons below would pass as 0 against 0 and prove nothing.
    ASSERT_GT(chapitres, 0);
    const int comptes = count(QStringLiteral("SELECT COUNT(*) FROM PLAN_COMPTES_REFERENCES WHERE TYPE_ETABLISSEMENT = ?"),
                              {QString::fromLatin1(t.plan)});
    for (int annee : {2010, 2011}) {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CHAPITRES WHERE ETABLISSEMENT_ID = ? AND ANNEE = ?"),
                        {id, annee}),
                  chapitres);
        // The count has no establishment in it, so a chart copied twice for the same year would
        // show as double the reference.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PLAN_COMPTES WHERE ANNEE = ? AND TYPE_ETABLISSEMENT = ?"),
                        {annee, QString::fromLatin1(t.plan)}),
                  comptes);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = ?"), {id}), 1);
    // Together with the count above, this says that the single management code is the blank one.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = ? "
                                   "AND GESTION_ID = '     '"),
                    {id}),
              1);
    EXPECT_EQ(value(QStringLiteral("SELECT STATUT FROM MIGRATE WHERE ETABLISSEMENT_ID = ?"), {id}).toString(),
              QStringLiteral("O"));
    EXPECT_FALSE(dm->InTransaction());

    EXPECT_EQ(EtabCourant, courant);
    EXPECT_TRUE(IsEPCPEtabCourant);
    EXPECT_TRUE(hasLog(QStringLiteral("Information"), QStringLiteral("Initialisation réussie de l'établissement %1").arg(id)));
}

// The name becomes part of the test's name, where googletest takes only ASCII letters, digits and
// underscores, so it must be written without accents or blanks.
INSTANTIATE_TEST_SUITE_P(Territoires, InitEtabTerritoireTest,
                         testing::Values(Territoire{"Metropole", u'M', "A", "", ""},
                                         Territoire{"Etranger", u'E', "E", "00", "HORS-ACADEMIE"}),
                         [](const testing::TestParamInfo<Territoire> &info) { return std::string(info.param.name); });

TEST_F(InitEtabTest, AFailureAtAnyStepLeavesNothingBehind)
{
    // The table whose insertion is made to fail, with the start of the box's text and of the
    // journal's text. The trigger's own message follows the final carriage return in both.
    struct Etape
    {
        const char *table;
        QString boite;
        QString journal;
    };
    const Etape etapes[] = {
        {"ETABLISSEMENTS", QStringLiteral("Impossible d'insérer l'établissement :\r"),
         QStringLiteral("KWEN:Impossible d'insérer l'établissement :\r")},
        {"PLAN_COMPTES", QStringLiteral("TABLE PLAN_COMPTES :\r"), QStringLiteral("KWEN:TABLE PLAN_COMPTES :\r")},
        {"CHAPITRES", QStringLiteral("TABLE CHAPITRES :\r"), QStringLiteral("KWEN:TABLE CHAPITRES :\r")},
        {"CODE_GESTIONS", QStringLiteral("Impossible d'insérer le code de gestion NULL :\r"),
         QStringLiteral("KWEN:Impossible d'insérer le code de gestion NULL :\r")},
        {"MIGRATE", QStringLiteral("Impossible d'enregistrer le nouvel établissement :\r"),
         QStringLiteral("KWEN:Impossible d'enregistrer le nouvel établissement :\r")},
    };
    int n = 0;
    for (const Etape &etape : etapes) {
        SCOPED_TRACE(etape.table);
        // Years no establishment has yet, so that the shared chart is new too.
        AnneeEnCours = 2040 + 2 * n;
        // Each turn takes two years of its own: 2040 and 2041 for the first, 2048 and 2049 for the
        // fifth. The retry at the end of a turn fills the chart for its years, so overlapping
        // pairs would break the next turn's count of zero.
        AnneeExercice = AnneeEnCours + 1;
        const QString id = code(4400000 + n++);
        panneSur(QLatin1String(etape.table), QStringLiteral("BEFORE INSERT"));
        panne(true);
        dialogs.clear();
        logged.clear();
        TfrmInitEtab dialog(*dm);
        EXPECT_EQ(saisit(dialog, id, QStringLiteral("PANNE ") + id), 0);
        ASSERT_EQ(dialogs.size(), 1);
        EXPECT_EQ(dialogs[0].text, etape.boite + QStringLiteral("Panne simulée."));
        EXPECT_TRUE(hasLog(QStringLiteral("Erreur"), etape.journal + QStringLiteral("Panne simulée.")));
        EXPECT_FALSE(dm->InTransaction());
        EXPECT_EQ(lignesDe(id), 0);
        // lignesDe does not see the shared chart, so its rollback is checked here by year.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PLAN_COMPTES WHERE ANNEE IN (?, ?)"),
                        {AnneeEnCours, AnneeExercice}),
                  0);

        // Once the fault is gone the same input goes through, with one null code.
        panne(false);
        // Without the drop, the next turn's panne(true) would wake this trigger as well, and the
        // failure could come from the wrong table.
        admin(QStringLiteral("DROP TRIGGER panne_%1").arg(QLatin1String(etape.table)));
        // Nothing is typed again: the dialog stayed open with its fields, so OK alone retries the
        // same input.
        clique(dialog.BtOK);
        EXPECT_EQ(dialog.result(), int(mrOk));
        // A null code left over from the failed attempt would make two.
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = ?"), {id}), 1);
    }
}

// The procedure holds the same rules as the dialog, for every other caller.
TEST_F(InitEtabTest, TheCreationRefusesWhatTheDialogRefuses)
{
    const QString existant = code(4500001);
    creeEtab(existant, QStringLiteral("LYCEE PREMIER"));
    struct Case
    {
        QString numero, nom, message;
    };
    // The code is taken as given here, with no capitals made for the caller, so a small check
    // letter is refused. A name of blanks counts as missing.
    const Case cases[] = {
        {existant.left(7) + QStringLiteral("a"), QStringLiteral("X"), QStringLiteral("Numéro d'établissement incorrect.")},
        {code(4500002), QStringLiteral("  "), QStringLiteral("Le patronyme de l'établissement est obligatoire.")},
        {existant, QStringLiteral("AUTRE"), QStringLiteral("L'établissement %1 existe déjà.").arg(existant)},
        {code(4500003), QStringLiteral("lycee premier"),
         QStringLiteral("Un établissement porte déjà le patronyme lycee premier.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.numero.toStdString());
        // Cree returns a value only on failure, naming the step and the message, so has_value()
        // means refused.
        const auto echec = CreationEtablissement(*dm).Cree(c.numero, c.nom);
        ASSERT_TRUE(echec.has_value());
        EXPECT_EQ(echec->etape, CreationEtablissement::Etape::Etablissement);
        EXPECT_EQ(FilterMessage(echec->message), c.message);
        EXPECT_FALSE(dm->InTransaction());
    }
    // The existing code is left out because its row is there rightly; the two free codes must have
    // none.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID IN (?, ?)"),
                    {code(4500002), code(4500003)}),
              0);
}

} // namespace
