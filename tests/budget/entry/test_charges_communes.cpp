// The shared-charges allocation on real widgets and the test's database: the
// headings and the rows already written, the checks of a typed cell, the
// open credits of the fiscal year against the participations, saves that are
// all or nothing, and the main window's command.
#include "MainWindowFixture.h"

#include "EntryListFixture.h"

#include "ChargesCommunes.h"
#include "DatePicker.h"
#include "DialogDriving.h"
#include "LayoutChecks.h"
#include "Refus.h"
#include "QtPrinters.h"
#include "StringGridMod1.h"
#include "UBoutonsVek.h"
#include "WidgetDriving.h"

#include <QTest>

namespace {

const QString kDepassement = QStringLiteral("Le total des participations n'est pas couvert par les crédits ouverts");
// The message box puts a no-break space before a question mark.
const QString kQuitter =
    QStringLiteral("Quitter \"Ventilation des charges communes\" sans achever l'opération en cours\u00A0?");
const QString kEchec = QStringLiteral("Erreur de création de la ventilation des charges communes");

// The amount formats of one test, put back afterwards.
class Formats
{
public:
    explicit Formats(const QString &format)
        : FMontant(FormatMontant), FGrille(FormatMontantGrille)
    {
        FormatMontant = format;
        FormatMontantGrille = format;
    }
    ~Formats()
    {
        FormatMontant = FMontant;
        FormatMontantGrille = FGrille;
    }

private:
    QString FMontant, FGrille;
};

// Types the text into the cell as the keyboard would, then Enter when asked.
void Saisit(TfrmChargesCommunes &dialog, int col, int row, const QString &text, bool enter = true)
{
    ASSERT_TRUE(dialog.SGM5->SetCurrentCell(col, row));
    dialog.SGM5->setFocus();
    for (const QChar c : text)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    if (enter)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

void Clic(QAbstractButton *button)
{
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton);
}

// Each grid row as its cells joined by "|".
QStringList Lignes(const TfrmChargesCommunes &dialog)
{
    QStringList rows;
    for (int r = 1; r < dialog.SGM5->RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < dialog.SGM5->ColCount(); ++c)
            cells << dialog.SGM5->Cells(c, r);
        rows << cells.join(u'|');
    }
    return rows;
}

} // namespace

class ChargesCommunesTest : public EntryListFixtureOn<MainWindowFixture>
{
protected:
    void SetUp() override
    {
        EntryListFixtureOn<MainWindowFixture>::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RepondAuxQuestions();
        admin(QStringLiteral("DELETE FROM charges_communes"));
        admin(QStringLiteral("UPDATE CONSTANTES SET NB_DECIMALES = 2"));
        // Open credits of 1750.50 for the fiscal year; the running year's
        // amount of C is the same table's and must not count.
        credits(QStringLiteral("C"), 2011, QStringLiteral("1000"));
        credits(QStringLiteral("D"), 2011, QStringLiteral("500.50"));
        credits(QStringLiteral("E"), 2011, QStringLiteral("250"));
        credits(QStringLiteral("C"), 2010, QStringLiteral("999999"));
    }

    static void credits(const QString &chapitre, int annee, const QString &montant)
    {
        admin(QStringLiteral("INSERT INTO CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, "
                             "TYPE_CHAPITRE) VALUES ('%1', RPAD('%2', 3, ' '), %3, %4, 'D')")
                  .arg(kEtab, chapitre)
                  .arg(annee)
                  .arg(montant));
    }

    // A row written as the procedure writes it: the other participations and
    // the credits NULL, which it stores as 0.
    static void ligne(const QString &chapitre, const QString &support, const QString &date)
    {
        admin(QStringLiteral("CALL SPINSERTUPDATECHARGESCOMMUNES('%1', '%2', %3, NULL, NULL, NULL, '%4', NULL, @c)")
                  .arg(kEtab, chapitre, support, date));
    }

    // The rows written: heading, four participations and open credits.
    static QString ecrites()
    {
        return texte(QStringLiteral(
            "SELECT GROUP_CONCAT(CONCAT_WS('|', CHAPITRE_ID, PARTICIPATION_SUPPORT + 0e0, PARTICIPATION_ET1 + 0e0, "
            "PARTICIPATION_ET2 + 0e0, PARTICIPATION_ET3 + 0e0, CREDITS_OUVERTS + 0e0) ORDER BY CHAPITRE_ID SEPARATOR ';') "
            "FROM charges_communes"));
    }

    // Runs act on the dialog once it shows; the answer of ShowChargesCommunes.
    int Ouvre(std::function<void(TfrmChargesCommunes &)> act)
    {
        WhenShown<TfrmChargesCommunes>(std::move(act));
        return ShowChargesCommunes(*dm);
    }

};

// A first allocation lists each real-estate heading once, then 'G', dated
// the working date; rows written go back to their heading, whatever their
// order, with their own date.
TEST_F(ChargesCommunesTest, TheHeadingsComeFromTheReferenceAndWrittenRowsGoToTheirHeading)
{
    {
        TfrmChargesCommunes dialog(*dm);
        dialog.Charge();
        EXPECT_EQ(Lignes(dialog), (QStringList{"C||||", "D||||", "E||||", "G||||"}));
        EXPECT_EQ(dialog.dtConvention->date(), QDate(2010, 11, 15));
    }
    ligne(QStringLiteral("G"), QStringLiteral("12.5"), QStringLiteral("2010-10-01"));
    ligne(QStringLiteral("E"), QStringLiteral("12.5"), QStringLiteral("2010-10-01"));
    TfrmChargesCommunes dialog(*dm);
    dialog.Charge();
    EXPECT_EQ(Lignes(dialog), (QStringList{"C||||", "D||||", "E|12.50|0.00|0.00|0.00", "G|12.50|0.00|0.00|0.00"}));
    EXPECT_EQ(dialog.dtConvention->date(), QDate(2010, 10, 1));
    EXPECT_FALSE(dm->tqChargesCommunes->isOpen());
}

// At its default size on a 1280×800 screen, every column of the grid shows
// side by side with its title whole, and the buttons show whole.
TEST_F(ChargesCommunesTest, AtItsDefaultSizeEveryColumnTitleShowsWhole)
{
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    TfrmChargesCommunes dialog(*dm);
    dialog.Charge();
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    TStringGridMod &grille = *dialog.SGM5;
    const QFontMetrics metrics = grille.fontMetrics();
    int largeur = 0;
    for (int c = 0; c < grille.ColCount(); ++c) {
        const QString titre = grille.Cells(c, 0);
        SCOPED_TRACE(titre.toStdString());
        ASSERT_FALSE(titre.isEmpty());
        // The title row draws its text 3 pixels in from either edge at least.
        EXPECT_GE(grille.columnWidth(c), metrics.horizontalAdvance(titre) + 6);
        largeur += grille.columnWidth(c);
    }
    EXPECT_LE(largeur, grille.viewport()->width()) << "every column side by side";
    EXPECT_TRUE(LayoutChecks::DansEcran(&dialog));
    EXPECT_TRUE(LayoutChecks::ControlesEntiers(&dialog));
    LayoutChecks::Photo(&dialog, QStringLiteral("charges-communes"));
}

// What a cell takes, typed key by key: the three refusals, each leaving the
// cell as it was before the refused key, and whether the column's 'G' cell
// may then be typed (only while the column's headings add up to zero).
TEST_F(ChargesCommunesTest, ACellTakesPositiveAmountsWithinTheCurrencyDecimals)
{
    struct Case
    {
        const char *title;
        int decimales;
        int col, row;
        const char *typed;
        QString message;
        QString cell;
        bool gSelectionnable;
    };
    const QString plafond = QStringLiteral("Vous devez saisir un nombre inférieur ou égal à 999999999999.99.");
    const Case cases[] = {
        {"négatif", 2, 1, 1, "-", QStringLiteral("Vous devez saisir un nombre positif..."), "", true},
        {"troisième décimale", 2, 2, 1, "12.345", QStringLiteral("Nombre de décimales incorrect..."), "12.34", false},
        {"décimale sans décimales monétaires", 0, 2, 2, "12.5", QStringLiteral("Nombre de décimales incorrect..."),
         "125", false},
        {"au-delà du plafond", 2, 3, 3, "1000000000000", plafond, "100000000000", false},
        {"le plafond", 2, 4, 1, "999999999999.99", {}, "999999999999.99", false},
        {"zéro", 2, 4, 2, "0.00", {}, "0.00", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        admin(QStringLiteral("UPDATE CONSTANTES SET NB_DECIMALES = %1").arg(c.decimales));
        const Formats formats(QStringLiteral("%15.%1f").arg(c.decimales));
        TfrmChargesCommunes dialog(*dm);
        dialog.Charge();
        ShowActive(&dialog);
        dialogs.clear();
        Saisit(dialog, c.col, c.row, QString::fromLatin1(c.typed), false);
        EXPECT_EQ(textes(), c.message.isEmpty() ? QStringList() : QStringList{c.message});
        EXPECT_EQ(dialog.SGM5->Cells(c.col, c.row), c.cell);
        EXPECT_EQ(dialog.SGM5->SetCurrentCell(c.col, dialog.LigneG()), c.gSelectionnable);
        dialog.hide();
    }
}

// The participations against the open credits of the fiscal year: one cent
// above them is refused, asks before leaving, and writes nothing; equal
// ones are saved, 'G' carrying the totals and the headings' credits.
TEST_F(ChargesCommunesTest, ParticipationsAboveTheOpenCreditsAreNeverWritten)
{
    reponse = mrNo;
    bool ouvert = false;
    int answer = Ouvre([&](TfrmChargesCommunes &dialog) {
        ouvert = true;
        // Typed into 'G' of a column without detail, then OK without Enter.
        Saisit(dialog, 1, dialog.LigneG(), QStringLiteral("1750.51"), false);
        Clic(dialog.btOK);
        QCoreApplication::processEvents();
        EXPECT_EQ(textes(), (QStringList{kDepassement, kQuitter}));
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.SGM5->Cells(1, dialog.LigneG()), QStringLiteral("1750.51"));
        reponse = mrYes;
        Clic(dialog.btCancel);
    });
    EXPECT_TRUE(ouvert);
    EXPECT_EQ(answer, int(mrCancel));
    EXPECT_EQ(ecrites(), QString());
    EXPECT_TRUE(journal(QStringLiteral("Avertissement")).size() == 1
                && journal(QStringLiteral("Avertissement"))[0].msg == kDepassement);

    dialogs.clear();
    answer = Ouvre([](TfrmChargesCommunes &dialog) {
        Saisit(dialog, 1, 1, QStringLiteral("1000"));
        Saisit(dialog, 2, 2, QStringLiteral("500.50"));
        Saisit(dialog, 1, 3, QStringLiteral("250"));
        EXPECT_FALSE(dialog.SGM5->SetCurrentCell(1, dialog.LigneG()));
        Clic(dialog.btOK);
    });
    EXPECT_EQ(answer, int(mrOk));
    EXPECT_EQ(textes(), QStringList());
    EXPECT_EQ(ecrites(), QStringLiteral("C|1000|0|0|0|1000;D|0|500.5|0|0|500.5;E|250|0|0|0|250;"
                                        "G|1250|500.5|0|0|1750.5"));
    EXPECT_EQ(texte(QStringLiteral("SELECT COUNT(DISTINCT DATE_CONVENTION) FROM charges_communes "
                                   "WHERE DATE_CONVENTION = '2010-11-15'")),
              QStringLiteral("1"));
    EXPECT_FALSE(dm->InTransaction());
}

// A row the database refuses, or a date after the working date (Enter in
// the picker saves without leaving it), keeps the allocation written before
// and the dialog open; Cancel then leaves after the question.
TEST_F(ChargesCommunesTest, ARefusedSaveKeepsThePreviousAllocationAndTheDialogOpen)
{
    ligne(QStringLiteral("C"), QStringLiteral("10"), QStringLiteral("2010-10-01"));
    ligne(QStringLiteral("G"), QStringLiteral("10"), QStringLiteral("2010-10-01"));
    const QString avant = ecrites();
    const QString refusG = QStringLiteral("IF NEW.CHAPITRE_ID = 'G' THEN SIGNAL SQLSTATE '45000' "
                                          "SET MESSAGE_TEXT = 'refus'; END IF;");
    struct Case
    {
        const char *title;
        bool trigger;
        std::function<void(TfrmChargesCommunes &)> ok;
        QString message;
    };
    const Case cases[] = {
        {"'G' refusé", true, [](TfrmChargesCommunes &d) { Clic(d.btOK); }, kEchec},
        {"date postérieure", false,
         [](TfrmChargesCommunes &d) {
             d.dtConvention->setFocus();
             d.dtConvention->setDate(QDate(2010, 11, 16));
             QTest::keyClick(d.dtConvention, Qt::Key_Return);
         },
         QStringLiteral("Date postérieure à la date du jour.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        std::unique_ptr<Refus> insertion, modification;
        if (c.trigger) {
            insertion = std::make_unique<Refus>(QStringLiteral("REFUS_G_INSERT"),
                                                QStringLiteral("BEFORE INSERT ON charges_communes"), refusG);
            modification = std::make_unique<Refus>(QStringLiteral("REFUS_G_UPDATE"),
                                                   QStringLiteral("BEFORE UPDATE ON charges_communes"), refusG);
        }
        dialogs.clear();
        logged.clear();
        const int answer = Ouvre([&](TfrmChargesCommunes &dialog) {
            Saisit(dialog, 1, 1, QStringLiteral("20"));
            c.ok(dialog);
            QCoreApplication::processEvents();
            EXPECT_EQ(textes(), QStringList{c.message});
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.SGM5->Cells(1, 1), QStringLiteral("20"));
            EXPECT_EQ(ecrites(), avant);
            Clic(dialog.btCancel);
        });
        EXPECT_EQ(answer, int(mrCancel));
        EXPECT_EQ(ecrites(), avant);
        EXPECT_FALSE(dm->InTransaction());
        if (c.trigger) {
            ASSERT_EQ(journal(QStringLiteral("Erreur")).size(), 1);
            EXPECT_EQ(journal(QStringLiteral("Erreur"))[0].msg,
                      QStringLiteral("Impossible d'insérer dans Charges_Communes : refus"));
        }
    }
}

// The main window offers the command to a real-estate support; a saved
// allocation is what the board's documents were waiting for.
TEST_F(ChargesCommunesTest, TheMainWindowCommandSavesAndTheMenusFollow)
{
    admin(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '1', SUPPORT_IMMOBILIER = 'O' "
                         "WHERE ETABLISSEMENT_ID = '%1'")
              .arg(kEtab));
    // A balanced budget and its staff summary: only the allocation is missing.
    for (const auto &[chapitre, montant] : {std::pair{"C", "1000"}, {"D", "500.50"}, {"E", "250"}})
        admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                             "GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES ('%1', 2011, RPAD('%2', 3, ' '), '6061   ', "
                             "'     ', %3, 'D')")
                  .arg(kEtab, QLatin1String(chapitre), QLatin1String(montant)));
    admin(QStringLiteral("INSERT INTO RECAP_EMPLOIS (EMPLOI_ID, ETABLISSEMENT_ID, NATURE, NOMBRE) "
                         "VALUES (0, '%1', 'AGENTS', 2)")
              .arg(kEtab));
    RegisterChargesCommunes(*dm);
    showMain();
    main->SetEtab(kEtab);
    QAction *ventilation = action("mmVentil");
    EXPECT_EQ(ventilation->text(), QStringLiteral("&Ventilation des charges communes..."));
    ASSERT_TRUE(ventilation->isVisible() && ventilation->isEnabled());
    EXPECT_FALSE(action("mmPrintCA")->isEnabled());

    bool ouvert = false;
    WhenShown<TfrmChargesCommunes>([&](TfrmChargesCommunes &dialog) {
        ouvert = true;
        Saisit(dialog, 1, 1, QStringLiteral("1000"));
        Clic(dialog.btOK);
    });
    ventilation->trigger();
    EXPECT_TRUE(ouvert);
    EXPECT_EQ(texte(QStringLiteral("SELECT COUNT(*) FROM charges_communes")), QStringLiteral("4"));
    EXPECT_FALSE(dm->tqChargesCommunes->isOpen());
    EXPECT_TRUE(action("mmPrintCA")->isEnabled());
}
