// Every field where a user types a number, on the window its command opens
// over an establishment the program made: a decimal comma typed, the keypad's
// decimal key, an amount pasted with its thousands grouped, and a second
// separator typed; each read back from what the program stored.
#include "AssistantFixture.h"

#include "AddChapitres.h"
#include "ChargesCommunes.h"
#include "CommandePublique.h"
#include "DialogDriving.h"
#include "EntryDataModules.h"
#include "EntryWrites.h"
#include "ImageComboBox.h"
#include "Emplois.h"
#include "Lines.h"
#include "NumberEdit.h"
#include "PropertySAH.h"
#include "ProprietesSAHService.h"
#include "RefusalTable.h"
#include "Reserve.h"
#include "Roulement.h"
#include "SelectCommandePublique.h"
#include "SelectEmplois.h"
#include "SelectReserve.h"
#include "SqlDataSet.h"
#include "StringGridMod1.h"
#include "UBoutonsVek.h"
#include "ViewBudget.h"
#include "WidgetDriving.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>
#include <array>
#include <optional>

namespace {

// The four ways a number reaches a field.
enum class Entree { Virgule, PaveNumerique, Colle, SecondSeparateur };
constexpr std::array kEntrees{Entree::Virgule, Entree::PaveNumerique, Entree::Colle, Entree::SecondSeparateur};

const char *Nom(Entree entree)
{
    switch (entree) {
    case Entree::Virgule:
        return "2,5 tapé";
    case Entree::PaveNumerique:
        return "7,25 au pavé numérique";
    case Entree::Colle:
        return "1 234,5 collé";
    case Entree::SecondSeparateur:
        return "3,5.1 tapé, second séparateur";
    }
    return "";
}

// Where the number goes: an edit, or a cell of a grid (Enter ends it).
struct Cible
{
    QLineEdit *edit = nullptr;
    TStringGridMod *grid = nullptr;
    int col = 0, row = 0;
};

void Touches(QWidget *widget, const QString &text, bool pave)
{
    for (const QChar c : text) {
        const Qt::Key key = c == u',' ? Qt::Key_Comma : c == u'.' ? Qt::Key_Period : Qt::Key(c.unicode());
        QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), pave ? Qt::KeypadModifier : Qt::NoModifier);
    }
}

// The grid's editor over the current cell once it shows, else the grid.
QWidget *EditeurOuGrille(TStringGridMod *grid)
{
    auto *editor = grid->findChild<QLineEdit *>();
    return editor && editor->isVisible() ? static_cast<QWidget *>(editor) : grid;
}

// Replaces what the field holds by the entry, as the keyboard or the clipboard brings it.
void Saisit(const Cible &cible, Entree entree)
{
    const bool colle = entree == Entree::Colle;
    if (colle)
        QGuiApplication::clipboard()->setText(QStringLiteral("1 234,5"));
    const QString tape = entree == Entree::Virgule         ? QStringLiteral("2,5")
                         : entree == Entree::PaveNumerique ? QStringLiteral("7,25")
                                                           : QStringLiteral("3,5.1");
    if (cible.edit) {
        cible.edit->setFocus();
        cible.edit->selectAll();
        QTest::keyClick(cible.edit, Qt::Key_Delete);
        if (colle)
            QTest::keySequence(cible.edit, QKeySequence::Paste);
        else
            Touches(cible.edit, tape, entree == Entree::PaveNumerique);
        return;
    }
    TStringGridMod *grid = cible.grid;
    ASSERT_TRUE(grid->SetCurrentCell(cible.col, cible.row));
    grid->setFocus();
    if (colle) {
        grid->SetEditorMode(true);
        auto *editor = grid->findChild<QLineEdit *>();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keySequence(editor, QKeySequence::Paste);
    } else {
        for (const QChar c : tape)
            Touches(EditeurOuGrille(grid), QString(c), entree == Entree::PaveNumerique);
    }
    QTest::keyClick(EditeurOuGrille(grid), Qt::Key_Return);
}

void Clic(QAbstractButton *button)
{
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

} // namespace

class NumberFieldsTest : public AssistantFixture
{
protected:
    void SetUp() override
    {
        AssistantFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        // The real boxes, answered by BoxAnswers.
        SetMessageDlgResponder(nullptr);
        for (const char *table : {"RECAP_EMPLOIS", "RESERVES", "ROULEMENTS", "charges_communes",
                                  "NOMENCLATURES_MARCHES", "RUBRIQUES_MARCHES"})
            admin(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        bound(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '1', EPCP = 'O' WHERE ETABLISSEMENT_ID = ?"),
              {etab});
        IsEPCPEtabCourant = true;
        NbFenetresEPCP = 0;
        StatutEtabCourant = u'1';
        TypeSACDEtabCourant = u'A';
        // Boarders hosted here, for the boarding options and the assistant's grids.
        optionsSAH({{"INTERNAT", "O"}, {"ENVTOUS", "N"}, {"COT_FCSH", "O"}, {"FCSH_TXMT_GLOB", "G"}});
        sousCategorie("IN0", QStringLiteral("Internes"));
        seme();
        dmMain = dm.get();
        modules.emplace(*dm);
        // Chapter A1 and its line 6064, open credits for the shared charges and
        // a procurement heading, written by the entry's own writes.
        for (const auto &[chapitre, montant] : {std::pair{"A1", "100"}, {"C", "5000"}, {"D", "5000"}})
            ASSERT_EQ(EcritChapMont(modules->saisie, etab, QString::fromLatin1(chapitre), QStringLiteral("D"),
                                    *Montant::parse(QString::fromLatin1(montant)), AnneeExercice),
                      0);
        ASSERT_EQ(EcritLigne(modules->saisie, etab,
                             {QStringLiteral("A1"), QStringLiteral("D"), QStringLiteral("6064"), QString(),
                              *Montant::parse(u"100"), AnneeExercice}),
                  0);
        ASSERT_TRUE(modules->rubriques.Inserer({QStringLiteral("ENTR"), QStringLiteral("Entretien"), u'S'}));
        ModeFenetres = 41;
        RegisterViewBudgetWindow(*dm);
        RegisterRecapEmploisWindow(*dm);
        RegisterReservesWindow(modules->reserves);
        RegisterCommandePubliqueWindow(*dm);
        showMain();
        main->SetEtab(etab);
    }

    void TearDown() override
    {
        main.reset();
        dmMain = nullptr;
        modules.reset();
        IsEPCPEtabCourant = false;
        AssistantFixture::TearDown();
    }

    // An amount column as exact text; none without a row.
    std::optional<QString> stocke(const QString &sql) const
    {
        const QString value = texte(sql, {etab});
        return value.isNull() ? std::nullopt : std::optional(value);
    }

    template <class W>
    W *fenetre(TFenetre quelle)
    {
        auto *window = qobject_cast<W *>(main->OuvreFenetre(quelle));
        EXPECT_NE(window, nullptr);
        return window;
    }

    TfrmViewBudget *budget()
    {
        auto *window = fenetre<TfrmViewBudget>(TFenetre::SaisieBudget);
        if (window && !window->FindChapitreNode(QStringLiteral("A1"), QStringLiteral("D"))) {
            QSignalSpy rempli(window, &TfrmViewBudget::ArbreRempli);
            EXPECT_TRUE(QTest::qWaitFor([&rempli] { return rempli.count() > 0; }, 30000));
        }
        if (window)
            window->TreeView->setCurrentItem(window->FindChapitreNode(QStringLiteral("A1"), QStringLiteral("D")));
        return window;
    }

    // A new reserve of the general service with the entry in one of its amounts.
    void reserve(TNumberEdit *TfrmReserve::*montant, Entree entree)
    {
        admin(QStringLiteral("DELETE FROM RESERVES"));
        auto *window = fenetre<TfrmSelectReserve>(TFenetre::Reserves);
        ASSERT_NE(window, nullptr);
        SqlDataSet *list = modules->reserves.tqSelectReserve;
        ASSERT_TRUE(QTest::qWaitFor([list] { return list->isOpen(); }));
        WhenShown<TfrmReserve>([montant, entree](TfrmReserve &d) {
            Saisit(Cible{d.*montant}, entree);
            Clic(d.BtOK);
        });
        window->mmSelectionAdd->trigger();
    }

    void roulement(TNumberEdit *TfrmRoulement::*montant, Entree entree)
    {
        admin(QStringLiteral("DELETE FROM ROULEMENTS"));
        WhenShown<TfrmRoulement>([montant, entree](TfrmRoulement &d) {
            Saisit(Cible{d.*montant}, entree);
            Clic(d.BtOK);
        });
        ShowRoulement(modules->reserves);
    }

    struct Champ
    {
        const char *nom;
        std::function<void(Entree)> saisit;           // through the field's window, up to its OK
        std::function<std::optional<QString>()> lu;   // what the program stored
        std::array<const char *, 4> attendu;          // by entry; null: nothing stored
    };

    std::optional<EntryDataModules> modules;
    QString options_;   // the boarding options' count as the dialog gave it back
};

TEST_F(NumberFieldsTest, EveryNumberFieldReadsTheCommaTheKeypadAPasteAndRefusesASecondSeparator)
{
    const auto lu = [this](const QString &sql) { return [this, sql] { return stocke(sql); }; };
    const auto reserve = [lu](const char *colonne) {
        return lu(QStringLiteral("SELECT %1 FROM RESERVES WHERE ETABLISSEMENT_ID = ?").arg(QLatin1String(colonne)));
    };
    const auto roulement = [lu](const char *colonne) {
        return lu(QStringLiteral("SELECT %1 FROM ROULEMENTS WHERE ETABLISSEMENT_ID = ?").arg(QLatin1String(colonne)));
    };
    // An amount takes every entry; a whole number stops at the separator, and refuses a paste with decimals.
    const std::array<const char *, 4> montant{"2.5", "7.25", "1234.5", "3.51"};
    const std::array<const char *, 4> entier{"2", "7", "0", "3"};
    const std::vector<Champ> champs = {
        {"Récapitulatif des emplois, Nombre (moins de 1000)",
         [this](Entree entree) {
             admin(QStringLiteral("DELETE FROM RECAP_EMPLOIS"));
             auto *window = fenetre<TfrmSelectEmplois>(TFenetre::RecapEmplois);
             ASSERT_NE(window, nullptr);
             WhenShown<TfrmEmplois>([entree](TfrmEmplois &d) {
                 Type(d.edNature, QStringLiteral("AGENTS DE SERVICE"));
                 Saisit(Cible{d.edNombre}, entree);
                 if (d.BtOK->isEnabled())
                     Clic(d.BtOK);
             });
             window->mmSelectionAdd->trigger();
         },
         lu(QStringLiteral("SELECT NOMBRE FROM RECAP_EMPLOIS WHERE ETABLISSEMENT_ID = ?")),
         {"2.5", "7.25", nullptr, "3.51"}},
        {"Saisie du budget, montant du chapitre",
         [this](Entree entree) {
             TfrmViewBudget *window = budget();
             ASSERT_NE(window, nullptr);
             WhenShown<TfrmChapitreProperty>([entree](TfrmChapitreProperty &d) {
                 Saisit(Cible{d.edMontant}, entree);
                 Clic(d.BtOK);
             });
             window->mmModify->trigger();
         },
         lu(QStringLiteral("SELECT MONTANT_TOTAL FROM CHAPITRES_MONTANTS WHERE ETABLISSEMENT_ID = ? AND CHAPITRE_ID = 'A1 '")),
         montant},
        {"Saisie du budget, montant d'une ligne",
         [this](Entree entree) {
             TfrmViewBudget *window = budget();
             ASSERT_NE(window, nullptr);
             WhenShown<TfrmLines>([entree](TfrmLines &d) {
                 Saisit(Cible{d.edMontant}, entree);
                 Clic(d.BtOK);
             });
             ASSERT_TRUE(QTest::qWaitFor([window] { return window->ListViewLines->topLevelItemCount() > 0; }));
             window->ListViewLines->setCurrentItem(window->ListViewLines->topLevelItem(0));
             window->mmModifyLine->trigger();
         },
         lu(QStringLiteral("SELECT MONTANT FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = ? AND COMPTE_ID = '6064'")),
         montant},
        {"Réserves, montant au bilan", [this](Entree e) { this->reserve(&TfrmReserve::edMontantBilan, e); },
         reserve("MONTANT_BILAN"), montant},
        {"Réserves, résultat non affecté", [this](Entree e) { this->reserve(&TfrmReserve::edMontantNA, e); },
         reserve("MONTANT_NA"), montant},
        {"Réserves, prélèvements déjà autorisés",
         [this](Entree e) { this->reserve(&TfrmReserve::edMontantAutorise, e); }, reserve("MONTANT_AUTORISE"), montant},
        {"Réserves, prélèvement proposé", [this](Entree e) { this->reserve(&TfrmReserve::edMontantPropose, e); },
         reserve("MONTANT_PROPOSE"), montant},
        {"Réserves, dépôts et cautionnements", [this](Entree e) { this->reserve(&TfrmReserve::edMontantDepot, e); },
         reserve("MONTANT_DEPOT"), montant},
        {"Réserves, valeur des stocks", [this](Entree e) { this->reserve(&TfrmReserve::edMontantStock, e); },
         reserve("MONTANT_STOCK"), montant},
        {"Réserves, réserves immobilisées", [this](Entree e) { this->reserve(&TfrmReserve::edMontantReserve, e); },
         reserve("MONTANT_RESERVE"), montant},
        {"Fonds de roulement, crédit du compte",
         [this](Entree e) { this->roulement(&TfrmRoulement::EdCredit_Compte, e); }, roulement("CREDIT_COMPTE"), montant},
        {"Fonds de roulement, débit du compte",
         [this](Entree e) { this->roulement(&TfrmRoulement::EdDebit_Compte, e); }, roulement("DEBIT_COMPTE"), montant},
        {"Fonds de roulement, dépôts", [this](Entree e) { this->roulement(&TfrmRoulement::EdDepot_Compte, e); },
         roulement("DEPOT_COMPTE"), montant},
        {"Commande publique, montant de la prévision",
         [this](Entree entree) {
             admin(QStringLiteral("DELETE FROM NOMENCLATURES_MARCHES"));
             auto *window = fenetre<TfrmSelectCommandePublique>(TFenetre::CommandePublique);
             ASSERT_NE(window, nullptr);
             ASSERT_TRUE(QTest::qWaitFor([window] { return window->List().isOpen(); }));
             WhenShown<TfrmCommandePublique>([entree](TfrmCommandePublique &d) {
                 ShowActive(&d);
                 d.cbListRubrique->setFocus();
                 d.cbListRubrique->setCurrentIndex(d.cbListRubrique->findData(QStringLiteral("ENTR")));
                 d.cbProcedure->setCurrentIndex(d.cbProcedure->findText(QStringLiteral("Procédure adaptée")));
                 Saisit(Cible{d.edMontant}, entree);
                 Clic(d.BtOK);
             });
             window->mmSelectionAdd->trigger();
         },
         lu(QStringLiteral("SELECT SEUIL_EPCP FROM NOMENCLATURES_MARCHES WHERE ETABLISSEMENT_ID = ?")), montant},
        {"Charges communes, participation du support",
         [this](Entree entree) {
             admin(QStringLiteral("DELETE FROM charges_communes"));
             WhenShown<TfrmChargesCommunes>([entree](TfrmChargesCommunes &d) {
                 Saisit(Cible{nullptr, d.SGM5, 1, 1}, entree);
                 Clic(d.btOK);
             });
             ShowChargesCommunes(*dm);
         },
         lu(QStringLiteral("SELECT PARTICIPATION_SUPPORT FROM charges_communes WHERE ETABLISSEMENT_ID = ? "
                           "AND CHAPITRE_ID = 'C'")),
         montant},
        {"Options du service d'hébergement, nombre de maîtres au pair (entier)",
         [this](Entree entree) {
             WhenShown<TfrmPropertySAH>([entree](TfrmPropertySAH &d) {
                 Saisit(Cible{d.edNBMAITRE}, entree);
                 Clic(d.BtOK);
             });
             TOptionsSAH options;
             options_.clear();
             if (ShowPropertySAH(*dm, nullptr, options))
                 options_ = QString::number(options.NbMaitre);
         },
         [this] { return options_.isEmpty() ? std::nullopt : std::optional(options_); }, entier},
        {"Assistant du service d'hébergement, tarif des internes",
         [this](Entree entree) {
             ouvre();
             TStringGridMod *internes = montre(PageSAH::IN0);
             saisit(internes, 1, 1, QStringLiteral("10"));
             Saisit(Cible{nullptr, internes, 2, 1}, entree);
             montre(PageSAH::Introduction);
             jusquAuBout();
             enregistre();
         },
         lu(QStringLiteral("SELECT MONTANT_2 FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ? AND SAH_ID = 'IN0'")), montant},
        {"Assistant du service d'hébergement, cotisation globale au FCSH",
         [this](Entree entree) {
             ouvre();
             TStringGridMod *internes = montre(PageSAH::IN0);
             saisit(internes, 1, 1, QStringLiteral("10"));
             saisit(internes, 2, 1, QStringLiteral("5000"));
             montre(PageSAH::MONT);
             Saisit(Cible{assistant->edMontFCSH}, entree);
             montre(PageSAH::Introduction);
             jusquAuBout();
             enregistre();
         },
         lu(QStringLiteral("SELECT MONTANT_2 FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ? AND SAH_ID = 'FCSH'")), montant},
    };
    BoxAnswers boites;
    for (const Champ &champ : champs)
        for (std::size_t i = 0; i < kEntrees.size(); ++i) {
            SCOPED_TRACE(std::string(champ.nom) + " : " + Nom(kEntrees[i]));
            boites.expect({});
            champ.saisit(kEntrees[i]);
            const std::optional<QString> lu = champ.lu();
            const char *attendu = champ.attendu[i];
            EXPECT_EQ(lu.has_value(), attendu != nullptr)
                << lu.value_or(QString()).toStdString() << boites.texts().join(u'|').toStdString();
            // Nothing stored is always told.
            if (!attendu) {
                EXPECT_FALSE(boites.texts().isEmpty());
            }
            if (attendu && lu) {
                EXPECT_EQ(Montant::parse(*lu), Montant::parse(QString::fromLatin1(attendu))) << lu->toStdString();
            }
        }
}
