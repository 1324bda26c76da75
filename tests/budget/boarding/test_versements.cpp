// The flat-rate boarding payments: their two procedures (the postal code a
// five-character text, the refusals whatever the session lets through), the
// list window with its purge, search and dialog, and the letter printed to
// PDF and read back.
//
// The letter's host 0330001A lodges 4 boarders at 1 000 (G_I 4 000, rate of
// PCC line 1: 20 %) and 2 day boarders at 500 (G_D 1 000, rate of line 4:
// 10 %); its INE line deducts 100 (FCSH) and 50 (reversal) and keeps 10 % of
// the shared charges, its DPE line 20, 10 and 5 %.
#include "PrintoutsFixture.h"

#include "ImageComboBox.h"
#include "SelectVersement.h"
#include "SpeedButton.h"
#include "UBoutonsVek.h"
#include "Versement.h"

#include <QDateEdit>
#include <QLineEdit>

namespace {

const QString kHote = QStringLiteral("0330001A");

// Rows are inserted straight into the tables, past the procedures and the dialog, so each test
// starts from a state it controls. In all of them the fixture's establishment is the payer and the
// codes in 033 are the hosts. The letter tests then print and read the PDF back, and the list
// tests go through the main window.
class VersementsTest : public PrintoutsFixture
{
protected:
    // The fixed address and agreement date are the ones the letter test looks for in the print,
    // where 2010-09-01 becomes 01/09/2010. Changing them here means changing that test.
    void versementForfaitaire(const QString &hote, const char *patronyme, const char *codePostal = "33000")
    {
        bound(QStringLiteral("INSERT INTO VersementForfaitaires (ETABLISSEMENT_ID, ETABLISSEMENT, PATRONYME, ADRESSE1, "
                             "ADRESSE2, VILLE, CODE_POSTAL, DATE_CONVENTION) "
                             "VALUES (?, ?, ?, '1 rue du Port', 'BP 12', 'BORDEAUX', ?, '2010-09-01')"),
              {etab, hote, QString::fromUtf8(patronyme), QString::fromLatin1(codePostal)});
    }

    // REPLACE lets the letter test switch the option twice for the same establishment without
    // deleting its row first. Columns not named here take their default values.
    void options(const char *pccPart)
    {
        bound(QStringLiteral("REPLACE INTO SAH (ETABLISSEMENT_ID, PCCPART) VALUES (?, ?)"),
              {etab, QString::fromLatin1(pccPart)});
    }

    // With shared charges kept, the boarders' net is 4 000 - 100 - 50 - 400 = 3 450 and the day
    // boarders' is 1 000 - 20 - 10 - 50 = 920. The deductions differ between the two lines, so a
    // mix-up of the INE and DPE lines would show in the figures.
    void hoteComplet()
    {
        ligne("IN1", QStringLiteral("Internes"), "4", "1000", 0, nullptr, kHote);
        ligne("DF1", QStringLiteral("Demi-pensionnaires"), "2", "500", 0, nullptr, kHote);
        ligne("PCC", QStringLiteral("Internat"), "20", "0", 1);
        ligne("PCC", QStringLiteral("Demi-pension"), "10", "0", 4);
        ligne("DPE", kHote, "20", "10", 0, nullptr, {}, "5");
        ligne("INE", kHote, "100", "50", 0, nullptr, {}, "10");
        versementForfaitaire(kHote, "Lycée Montaigne");
    }

    // The report is directed to its file before the letter is printed, and the file is read only
    // after that; the order of the three calls matters.
    QStringList lettre(const QString &hote, const QString &nom)
    {
        const QString file = pdf(versement->ppReportVersement(), nom);
        versement->PrintLettre(hote, 0);
        return pages(file);
    }

    // The spacing of text read from a PDF depends on the layout. Runs of spaces are reduced and
    // blank lines dropped, so a table row compares as one plain string and two successive rows are
    // neighbours in the list.
    static QStringList lignes(const QStringList &pages)
    {
        QStringList found;
        for (const QString &ligne : pages.join(u'\n').split(u'\n'))
            if (const QString texte = squeezeSpaces(ligne).trimmed(); !texte.isEmpty())
                found << texte;
        return found;
    }

    // The window is registered before the main window is asked to open it. A failure gives a null
    // pointer, which the callers test, since ASSERT cannot be used in a function that returns a
    // value.
    TfrmSelectVersement *ouvreListe()
    {
        RegisterVersementWindow(*dm, *versement);
        auto *liste = qobject_cast<TfrmSelectVersement *>(main->OuvreFenetre(TFenetre::Versements));
        EXPECT_NE(liste, nullptr);
        if (liste) {
            // The list's data may arrive after the window opens, so the helper waits up to ten
            // seconds for it; the callers can then read records at once.
            EXPECT_TRUE(QTest::qWaitFor([liste] { return liste->DataSet()->isOpen(); }, 10000));
        }
        return liste;
    }

    // Runs the insert-or-update procedure with its eight values and gives back its result code: 0
    // when the row is accepted.
    int appel(const QVariantList &values)
    {
        return appelLaxiste(QStringLiteral("CALL SPINSERTUPDATEVERSEMENT(?, ?, ?, ?, ?, ?, ?, ?, @c)"), values);
    }
};

// The table's figures and the lines below it, with the shared charges kept
// ('O') and without ('N').
TEST_F(VersementsTest, TheLetterGivesGrossKeptChargesAndNetByTheOption)
{
    struct Cas
    {
        const char *pccPart;
        QStringList lignesTableau, contribution;
    };
    // The option changes both blocks. With 'N' the column of kept charges disappears, the net
    // rises from 3 450 to 3 850, and the contribution is the full rate: 20 % of 4 000 = 800 and 10
    // % of 1 000 = 100. With 'O' the contributions are 400 and 50.
    const Cas cas[] = {
        {"O",
         {"INTERNES 4 000.00 100.00 50.00 400.00 3 450.00", "DEMI-PENSIONNAIRES 1 000.00 20.00 10.00 50.00 920.00"},
         {"Internat : 400.00", "Demi-Pension : 50.00"}},
        {"N",
         {"INTERNES 4 000.00 100.00 50.00 3 850.00", "DEMI-PENSIONNAIRES 1 000.00 20.00 10.00 970.00"},
         {"Internat : 800.00", "Demi-Pension : 100.00"}},
    };
    hoteComplet();
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.pccPart);
        options(c.pccPart);
        // One file per option, so the second letter cannot be mistaken for the first.
        const QString nom = QStringLiteral("lettre-%1.pdf").arg(QLatin1String(c.pccPart));
        const QStringList l = lignes(lettre(kHote, nom));
        EXPECT_EQ(pdfInfo(dir.filePath(nom)).title, QStringLiteral("SAH - Versement forfaitaire"));
        const qsizetype internes = l.indexOf(c.lignesTableau[0]);
        EXPECT_GE(internes, 0) << l.join(u'\n').toStdString();
        // The day boarders' row must directly follow the boarders' row. value() gives an empty
        // string past the end, so a missing row fails the check without stopping the test.
        EXPECT_EQ(l.value(internes + 1), c.lignesTableau[1]);
        for (const QString &ligne : c.contribution)
            EXPECT_TRUE(l.contains(ligne)) << ligne.toStdString();
        // These lines do not depend on the option: the rates stay at 20 % and 10 % even when the
        // kept charges lower the contribution.
        for (const char *ligne : {"Objet : Versement forfaitaire au titre des élèves hébergés dans votre établissement.",
                                  "Lycée Montaigne", "1 rue du Port", "BP 12", "33000 BORDEAUX",
                                  "entre nos deux établissements en date du : 01/09/2010", "Interne : 20.00 %",
                                  "Demi-Pension : 10.00 %"})
            EXPECT_TRUE(l.contains(QString::fromUtf8(ligne))) << ligne;
    }
    // This rate is shared outside the test, and it must be zero once both letters are done.
    EXPECT_TRUE(TauxChargesInternat.isZero());
}

// A host lodging no boarder: neither the boarders' contribution nor their rate.
TEST_F(VersementsTest, AHostWithoutBoardersShowsNoBoardersLines)
{
    options("N");
    ligne("DF1", QStringLiteral("Demi-pensionnaires"), "2", "500", 0, nullptr, kHote);
    // The boarders' rate is present all the same, so the missing lines can only come from the
    // absence of boarders, not of a rate.
    ligne("PCC", QStringLiteral("Internat"), "20", "0", 1);
    ligne("PCC", QStringLiteral("Demi-pension"), "10", "0", 4);
    ligne("DPE", kHote, "0", "0");
    versementForfaitaire(kHote, "Lycée Montaigne");
    const QStringList l = lignes(lettre(kHote, QStringLiteral("sans-internes.pdf")));
    for (const QString &ligne : l) {
        EXPECT_FALSE(ligne.startsWith(QStringLiteral("Internat :"))) << ligne.toStdString();
        EXPECT_FALSE(ligne.startsWith(QStringLiteral("Interne :"))) << ligne.toStdString();
    }
    // Two day boarders at 500 make 1 000, and 10 % of that is 100.
    EXPECT_TRUE(l.contains(QStringLiteral("Demi-Pension : 100.00")));
    EXPECT_TRUE(l.contains(QStringLiteral("Demi-Pension : 10.00 %")));
    EXPECT_FALSE(l.contains(QStringLiteral("INTERNES")));
}

// The postal code is the dialog's five characters; the procedures refuse
// what the columns cannot hold, whatever the session lets through.
TEST_F(VersementsTest, TheProceduresKeepThePostalCodeAndRefuseWhatTheColumnsCannotHold)
{
    // A complete set of accepted values, in the order of the procedure's parameters: payer, host,
    // name, two address lines, town, postal code, date. The cases below replace one of them by its
    // position.
    const QVariantList bon{etab, kHote, QStringLiteral("Lycée"), QString(), QString(), QStringLiteral("BOURG"),
                           QStringLiteral("01000"), QStringLiteral("2011-03-15")};
    EXPECT_EQ(appel(bon), 0);
    // The leading zero of 01000 would be lost if the code passed through a number.
    EXPECT_EQ(texte(QStringLiteral("SELECT CONCAT_WS('|', CODE_POSTAL, DATE_CONVENTION) FROM VersementForfaitaires "
                                   "WHERE ETABLISSEMENT_ID = ? AND ETABLISSEMENT = ?"),
                    {etab, kHote}),
              QStringLiteral("01000|2011-03-15"));
    struct Cas { const char *nom; int index; QVariant valeur; int code; };
    // One value is wrong at a time. Code 4 answers a value the columns cannot hold, such as 30
    // February or a letter outside Latin-1, and code 2 a payer that does not exist. The empty host
    // and the null host are separate cases, because SQL does not treat them alike.
    const Cas cas[] = {
        {"postal code of six", 6, QStringLiteral("010000"), 4}, {"no host", 1, QStringLiteral(""), 4},
        {"null host", 1, QVariant(QMetaType(QMetaType::QString)), 4},
        {"host of nine", 1, QStringLiteral("0330001AB"), 4}, {"name of 31", 2, QString(31, u'x'), 4},
        {"not latin1", 5, QStringLiteral("Łódź"), 4}, {"no such day", 7, QStringLiteral("2011-02-30"), 4},
        {"not a date", 7, QStringLiteral("demain"), 4}, {"unknown payer", 0, QStringLiteral("9999999Z"), 2},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QVariantList valeurs = bon;
        valeurs[c.index] = c.valeur;
        EXPECT_EQ(appel(valeurs), c.code);
    }
    // Only the row from the accepted call is there: a refusal leaves nothing behind.
    EXPECT_EQ(rows("VersementForfaitaires").size(), 1);
    // Deleting a host without a row answers 2 and not 0, so the caller can tell that nothing was
    // removed.
    EXPECT_EQ(appelLaxiste(QStringLiteral("CALL SPDELETEVERSEMENT(?, ?, @c)"), {etab, QStringLiteral("0330009Z")}), 2);
    EXPECT_EQ(appelLaxiste(QStringLiteral("CALL SPDELETEVERSEMENT(?, ?, @c)"), {etab, kHote}), 0);
    EXPECT_TRUE(rows("VersementForfaitaires").isEmpty());
}

// A host no longer named on an INE or DPE line leaves the list at the next
// opening; a line without label keeps no row from going.
TEST_F(VersementsTest, ThePurgeRemovesTheHostsNoLongerNamed)
{
    ligne("INE", kHote, "0", "0");
    // In SQL, NOT IN is not true for any row when its list contains a NULL. A purge written that
    // way would remove nothing because of one unlabelled line; the second host's row shows that it
    // still goes.
    ligne("DPE", QString(), "0", "0");
    versementForfaitaire(kHote, "Lycée Montaigne");
    versementForfaitaire(QStringLiteral("0330002B"), "Lycée Mauriac");
    versement->PurgeVersements();
    TfrmSelectVersement *liste = ouvreListe();
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(liste->DataSet()->recordCount(), 1);
    EXPECT_EQ(liste->DataSet()->field(QStringLiteral("ETABLISSEMENT")).asString(), kHote);
    EXPECT_EQ(liste->windowTitle(), QStringLiteral("Versement Forfaitaire - [") + etab + u']');
    // The boarding-service entry waits while the list is the active window.
    liste->FormActivate();
    EXPECT_FALSE(main->sbSAH->isEnabled());
    liste->close();
    EXPECT_TRUE(main->sbSAH->isEnabled());
}

// Each key adds to the text already typed: "du" stops at Dupont, the first of two matches, and the
// "r" makes it "dur", which only Durand fits. The small letters show that case is ignored.
TEST_F(VersementsTest, TwoTypedLettersSelectTheFirstMatchingName)
{
    versementForfaitaire(QStringLiteral("0330001A"), "Bernard");
    versementForfaitaire(QStringLiteral("0330002B"), "Dupont");
    versementForfaitaire(QStringLiteral("0330003C"), "Durand");
    TfrmSelectVersement *liste = ouvreListe();
    ASSERT_NE(liste, nullptr);
    tape(liste->Edatteindre, QStringLiteral("du"));
    EXPECT_EQ(liste->DataSet()->field(QStringLiteral("PATRONYME")).asString(), QStringLiteral("Dupont"));
    tape(liste->Edatteindre, QStringLiteral("r"));
    EXPECT_EQ(liste->DataSet()->field(QStringLiteral("PATRONYME")).asString(), QStringLiteral("Durand"));
    liste->close();
}

// Creation offers only the hosts without a row; modification shows the row's
// own host, fixed; the agreement date stops at the working date; OK follows
// the name only.
TEST_F(VersementsTest, TheDialogOffersTheHostsWithoutARowAndNoLaterDate)
{
    for (const char *hote : {"0330001A", "0330002B", "0330003C"})
        ligne("INE", QString::fromLatin1(hote), "0", "0");
    // This host is now named on both an INE and a DPE line, yet it must be offered once.
    ligne("DPE", QStringLiteral("0330002B"), "0", "0");
    versementForfaitaire(kHote, "Lycée Montaigne");

    TfrmVersement creation(*dm);
    // An empty record and no call to SetMode give the creation dialog. The host that already has a
    // row is left out of its choices.
    creation.Remplit({});
    QStringList hotes;
    for (int i = 0; i < creation.edEtablissement->count(); ++i)
        hotes << creation.edEtablissement->itemText(i);
    EXPECT_EQ(hotes, QStringList({"0330002B", "0330003C"}));
    EXPECT_EQ(creation.windowTitle(), QStringLiteral("Création d'un versement forfaitaire"));
    creation.show();
    EXPECT_FALSE(creation.BtOK->isEnabled());
    EXPECT_EQ(creation.dtpConvention->maximumDate(), DateTravail.date());
    // A date past the maximum is not taken, and the field stays on the working date.
    creation.dtpConvention->setDate(DateTravail.date().addDays(1));
    EXPECT_EQ(creation.dtpConvention->date(), DateTravail.date());
    // The name typed first: choosing the host afterwards leaves OK as it was.
    tape(creation.edPatronyme, QStringLiteral("Lycée"));
    EXPECT_FALSE(creation.BtOK->isEnabled());
    creation.edEtablissement->setCurrentIndex(0);
    EXPECT_FALSE(creation.BtOK->isEnabled());
    // The button is worked out again only when the name changes, so more text in the name is what
    // enables it once a host is chosen.
    tape(creation.edPatronyme, QStringLiteral(" Mauriac"));
    EXPECT_TRUE(creation.BtOK->isEnabled());

    TfrmVersement modification(*dm);
    modification.SetMode(1);
    // The mode is set before the record is loaded. This host has a row, so creation would not
    // offer it, but modification must show it.
    modification.Remplit({kHote, QStringLiteral("Lycée Montaigne"), {}, {}, {}, QStringLiteral("33000"), QDate(2010, 9, 1)});
    EXPECT_EQ(modification.edEtablissement->currentText(), kHote);
    EXPECT_FALSE(modification.edEtablissement->isEnabled());
    EXPECT_EQ(modification.windowTitle(), QStringLiteral("Modification d'un versement forfaitaire"));

    TfrmVersement visualisation(*dm);
    visualisation.SetMode(2);
    // The dialog is not shown here, so isVisible() would be false in any case. isVisibleTo() tells
    // whether the button itself is hidden.
    EXPECT_FALSE(visualisation.BtOK->isVisibleTo(&visualisation));
    EXPECT_FALSE(visualisation.edPatronyme->isEnabled());
    EXPECT_EQ(visualisation.BtCancel->text(), QStringLiteral("Fermer"));
}

// Created through the list and its dialog, the row keeps "01000"; deleted
// after the confirmation, the list is read again.
TEST_F(VersementsTest, AddAndDeleteThroughTheList)
{
    // Without this line the dialog would have no host to offer, and index 0 below would select
    // nothing.
    ligne("INE", kHote, "0", "0");
    TfrmSelectVersement *liste = ouvreListe();
    ASSERT_NE(liste, nullptr);
    // The handler is set before Add(), because the modal dialog holds that call until it closes.
    // The host is chosen before the name, as OK follows the name.
    quandModal([](QDialog *dialog) {
        auto *saisie = qobject_cast<TfrmVersement *>(dialog);
        ASSERT_NE(saisie, nullptr);
        saisie->edEtablissement->setCurrentIndex(0);
        tape(saisie->edPatronyme, QStringLiteral("Lycée Montaigne"));
        // Six characters are typed and the field keeps the first five, which is why the table
        // holds 01000.
        tape(saisie->edCode_postal, QStringLiteral("010009"));
        tape(saisie->edVille, QStringLiteral("BOURG"));
        clique(saisie->BtOK);
    });
    liste->Add();
    // The list reads its data again after the dialog closes, and the dataset may be closed
    // meanwhile, so both conditions are awaited together.
    EXPECT_TRUE(QTest::qWaitFor([liste] { return liste->DataSet()->isOpen() && liste->DataSet()->recordCount() == 1; },
                                10000));
    EXPECT_EQ(texte(QStringLiteral("SELECT CODE_POSTAL FROM VersementForfaitaires WHERE ETABLISSEMENT_ID = ?"), {etab}),
              QStringLiteral("01000"));
    EXPECT_TRUE(hasLog(QStringLiteral("Information"),
                       QStringLiteral("Insertion de 0330001A, Lycée Montaigne réussie dans VERSEMENTFORFAITAIRES (Code:0)")));

    // The answer is prepared before Delete(), which asks for the confirmation during the call.
    answers = {mrYes};
    liste->Delete();
    EXPECT_TRUE(shown(QStringLiteral("Confirmer la suppression du versement forfaitaire de l'établissement 0330001A ?")));
    // The row is gone from the table as soon as Delete() returns, whereas the list on screen may
    // need a moment more, hence the wait on the next line.
    EXPECT_TRUE(rows("VersementForfaitaires").isEmpty());
    EXPECT_TRUE(QTest::qWaitFor([liste] { return liste->DataSet()->isOpen() && liste->DataSet()->isEmpty(); }, 10000));
    liste->close();
}

} // namespace
