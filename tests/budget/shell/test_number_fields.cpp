// Every field where a user types a number, on the window its command opens
// over an establishment the program made: a decimal comma typed, the keypad's
// decimal key, an amount pasted with its thousands grouped, and a second
// separator typed; each read back from what the program stored. A number a
// field cannot hold whole, typed, pasted, middle-clicked or dropped, is refused
// whole: the field keeps its earlier value and the user gets a sign.
#include "AssistantFixture.h"

#include "AddChapitres.h"
#include "ChargesCommunes.h"
#include "CommandePublique.h"
#include "DialogDriving.h"
#include "EntryDataModules.h"
#include "EntryWrites.h"
#include "ImageComboBox.h"
#include "Emplois.h"
#include "Install.h"
#include "Lines.h"
#include "NumberEdit.h"
#include "NumberInput.h"
#include "PropertySAH.h"
#include "ProprietesSAHService.h"
#include "RefusalSign.h"
#include "RefusalTable.h"
#include "Reserve.h"
#include "ResultCA.h"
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
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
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

// Replaces what the field holds by the text, typed key by key (on the keypad
// with `pave`) or pasted over the whole of it; a grid's cell is then ended by Enter.
void Remplace(const Cible &cible, const QString &texte, bool colle, bool pave = false)
{
    if (colle)
        QGuiApplication::clipboard()->setText(texte);
    if (cible.edit) {
        cible.edit->setFocus();
        cible.edit->selectAll();
        if (colle) {
            QTest::keySequence(cible.edit, QKeySequence::Paste);
        } else {
            QTest::keyClick(cible.edit, Qt::Key_Delete);
            Touches(cible.edit, texte, pave);
        }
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
        for (const QChar c : texte)
            Touches(EditeurOuGrille(grid), QString(c), pave);
    }
    QTest::keyClick(EditeurOuGrille(grid), Qt::Key_Return);
}

// Replaces what the field holds by the entry, as the keyboard or the clipboard brings it.
void Saisit(const Cible &cible, Entree entree)
{
    const QString texte = entree == Entree::Colle           ? QStringLiteral("1 234,5")
                          : entree == Entree::Virgule       ? QStringLiteral("2,5")
                          : entree == Entree::PaveNumerique ? QStringLiteral("7,25")
                                                            : QStringLiteral("3,5.1");
    Remplace(cible, texte, entree == Entree::Colle, entree == Entree::PaveNumerique);
}

// The text brought in by a middle-click of the X selection at the edit's end.
// Where the platform keeps no selection (offscreen), the text goes the way
// the edit's middle-click sends it.
void ClicMilieu(QLineEdit *edit, const QString &texte)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection()) {
        InsertWhole(edit, texte);
        return;
    }
    clipboard->setText(texte, QClipboard::Selection);
    QTest::mouseClick(edit, Qt::MiddleButton, {}, QPoint(edit->width() - 4, edit->height() / 2));
}

// The text dragged from another window and dropped at the edit's end: the
// drop goes to the widget that took the drag's entry.
void Depose(QLineEdit *edit, const QString &texte)
{
    QMimeData donnees;
    donnees.setText(texte);
    const QPoint fin(edit->width() - 4, edit->height() / 2);
    QDragEnterEvent entree(fin, Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &entree);
    ASSERT_TRUE(entree.isAccepted());
    QDropEvent drop(QPointF(fin), Qt::CopyAction, &donnees, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
}

// The clipboard's text pasted by the edit's context menu, its "Coller" clicked.
void ColleParLeMenu(QLineEdit *edit, const QString &texte)
{
    QGuiApplication::clipboard()->setText(texte);
    const QPoint fin(edit->width() - 4, edit->height() / 2);
    QContextMenuEvent demande(QContextMenuEvent::Mouse, fin, edit->mapToGlobal(fin));
    QApplication::sendEvent(edit, &demande);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    auto *coller = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
    ASSERT_NE(coller, nullptr);
    ASSERT_TRUE(coller->isEnabled());
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(coller).center());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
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

    // What the user does in the field, between its window's opening and its OK.
    using Saisie = std::function<void(const Cible &)>;

    // The support's participation of the first heading, up to the dialog's OK.
    void chargesCommunes(const Saisie &saisie)
    {
        admin(QStringLiteral("DELETE FROM charges_communes"));
        WhenShown<TfrmChargesCommunes>([saisie](TfrmChargesCommunes &d) {
            saisie(Cible{nullptr, d.SGM5, 1, 1});
            Clic(d.btOK);
        });
        ShowChargesCommunes(*dm);
    }

    std::optional<QString> participationSupport() const
    {
        return stocke(QStringLiteral("SELECT PARTICIPATION_SUPPORT FROM charges_communes WHERE ETABLISSEMENT_ID = ? "
                                     "AND CHAPITRE_ID = 'C'"));
    }

    // The boarders' rate in the assistant, up to its save.
    void tarifDesInternes(const Saisie &saisie)
    {
        ouvre();
        TStringGridMod *internes = montre(PageSAH::IN0);
        saisit(internes, 1, 1, QStringLiteral("10"));
        saisie(Cible{nullptr, internes, 2, 1});
        montre(PageSAH::Introduction);
        jusquAuBout();
        enregistre();
    }

    // The global FCSH contribution in the assistant, up to its save.
    void cotisationFCSH(const Saisie &saisie)
    {
        ouvre();
        TStringGridMod *internes = montre(PageSAH::IN0);
        saisit(internes, 1, 1, QStringLiteral("10"));
        saisit(internes, 2, 1, QStringLiteral("5000"));
        montre(PageSAH::MONT);
        saisie(Cible{assistant->edMontFCSH});
        montre(PageSAH::Introduction);
        jusquAuBout();
        enregistre();
    }

    std::optional<QString> montantSAH(const char *sah) const
    {
        return stocke(QStringLiteral("SELECT MONTANT_2 FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ? AND SAH_ID = '%1'")
                          .arg(QLatin1String(sah)));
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
         [this](Entree e) { chargesCommunes([e](const Cible &cible) { Saisit(cible, e); }); },
         [this] { return participationSupport(); }, montant},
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
         [this](Entree e) { tarifDesInternes([e](const Cible &cible) { Saisit(cible, e); }); },
         [this] { return montantSAH("IN0"); }, montant},
        {"Assistant du service d'hébergement, cotisation globale au FCSH",
         [this](Entree e) { cotisationFCSH([e](const Cible &cible) { Saisit(cible, e); }); },
         [this] { return montantSAH("FCSH"); }, montant},
    };
    // The number each entry brings, when the field takes it whole.
    const std::array<const char *, 4> apporte{"2.5", "7.25", "1234.5", nullptr};
    BoxAnswers boites;
    QSignalSpy bips(&RefusalSign::Instance(), &RefusalSign::Given);
    for (const Champ &champ : champs)
        for (std::size_t i = 0; i < kEntrees.size(); ++i) {
            SCOPED_TRACE(std::string(champ.nom) + " : " + Nom(kEntrees[i]));
            boites.expect({});
            bips.clear();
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
            // A key or a paste the field refuses gives the beep or a box; one it takes, no beep.
            const bool pris = attendu && apporte[i] && Montant::parse(QString::fromLatin1(attendu))
                                                           == Montant::parse(QString::fromLatin1(apporte[i]));
            if (pris) {
                EXPECT_TRUE(bips.isEmpty()) << bips.count() << " bips";
            } else {
                EXPECT_TRUE(!bips.isEmpty() || !boites.texts().isEmpty());
            }
        }
}

// A paste a grid cell cannot hold whole, more decimals than its column takes
// or a minus sign where none is allowed, is refused whole: a box says why, and
// what is stored after OK is the value the cell held before.
TEST_F(NumberFieldsTest, AGridCellKeepsItsEarlierValueWhenAPasteIsRefused)
{
    const QString decimales = QStringLiteral("Nombre de décimales incorrect...");
    const QString positif = QStringLiteral("Vous devez saisir un nombre positif...");
    struct Cellule
    {
        const char *nom;
        std::function<void(const Saisie &)> ouvre;
        std::function<std::optional<QString>()> lu;
    };
    const std::vector<Cellule> cellules{
        {"Charges communes, participation du support", [this](const Saisie &s) { chargesCommunes(s); },
         [this] { return participationSupport(); }},
        {"Assistant du service d'hébergement, tarif des internes", [this](const Saisie &s) { tarifDesInternes(s); },
         [this] { return montantSAH("IN0"); }},
    };
    const std::vector<std::pair<const char *, QString>> collages{
        {"12,345", decimales}, {"1 234,5678", decimales}, {"-5", positif}};
    BoxAnswers boites;
    for (const Cellule &cellule : cellules)
        for (const auto &[colle, message] : collages) {
            SCOPED_TRACE(std::string(cellule.nom) + " : " + colle);
            boites.expect({});
            cellule.ouvre([colle](const Cible &cible) {
                Remplace(cible, QStringLiteral("7"), false);
                Remplace(cible, QString::fromUtf8(colle), true);
            });
            QStringList refus = boites.texts();
            refus.removeAll(kPensez);
            EXPECT_EQ(refus, QStringList{message});
            const std::optional<QString> lu = cellule.lu();
            ASSERT_TRUE(lu.has_value());
            EXPECT_EQ(Montant::parse(*lu), Montant::fromUnits(7)) << lu->toStdString();
        }
}

// The boarding assistant's fields typed key by key read the comma as every
// number field does: ",5" is one half; a minus sign asks for a positive number
// and is refused alone; a second separator and a paste with too many decimals
// are refused with a sign. Each read back from what the save stored.
TEST_F(NumberFieldsTest, TheBoardingFieldsReadTheCommaAndAskForAPositiveNumber)
{
    const QString positif = QStringLiteral("Vous devez saisir un nombre positif...");
    struct Champ
    {
        const char *nom;
        std::function<void(const Saisie &)> ouvre;
        const char *sah;
    };
    const std::vector<Champ> champs{
        {"tarif des internes", [this](const Saisie &s) { tarifDesInternes(s); }, "IN0"},
        {"cotisation globale au FCSH", [this](const Saisie &s) { cotisationFCSH(s); }, "FCSH"},
    };
    struct Frappe
    {
        const char *texte;
        bool colle;         // pasted over "7" typed before
        const char *stocke;
        QStringList boites; // empty: any box, or none
        bool signe;
    };
    const std::vector<Frappe> frappes{
        {",5", false, "0.5", {}, false},
        {"-5", false, "5", {positif}, true},
        {"1000,5,3", false, "1000.53", {}, true},
        {"1234,567", true, "7", {}, true},
    };
    BoxAnswers boites;
    QSignalSpy bips(&RefusalSign::Instance(), &RefusalSign::Given);
    for (const Champ &champ : champs)
        for (const Frappe &frappe : frappes) {
            SCOPED_TRACE(std::string(champ.nom) + " : " + frappe.texte);
            boites.expect({});
            bips.clear();
            champ.ouvre([&frappe](const Cible &cible) {
                if (frappe.colle)
                    Remplace(cible, QStringLiteral("7"), false);
                Remplace(cible, QString::fromUtf8(frappe.texte), frappe.colle);
            });
            const std::optional<QString> lu = montantSAH(champ.sah);
            ASSERT_TRUE(lu.has_value());
            EXPECT_EQ(Montant::parse(*lu), Montant::parse(QString::fromLatin1(frappe.stocke))) << lu->toStdString();
            QStringList refus = boites.texts();
            refus.removeAll(kPensez);
            EXPECT_EQ(!bips.isEmpty() || !refus.isEmpty(), frappe.signe)
                << bips.count() << " bips, boîtes : " << refus.join(u'|').toStdString();
            if (!frappe.boites.isEmpty()) {
                EXPECT_EQ(refus, frappe.boites);
            }
            EXPECT_FALSE(refus.join(u'|').contains(QStringLiteral("Erreur de conversion")));
        }
}

// A middle-click of the X selection, a drop or the context menu's paste into a
// number edit of a given length goes in whole or not at all: "125" is never cut into a vote count of
// two characters, nor "12" into the one-digit decimal count; the edit keeps
// its earlier text and the desktop's beep sounds. A text that fits goes in.
TEST_F(NumberFieldsTest, AMiddleClickOrADropIntoAnEditOfGivenLengthGoesInWholeOrNotAtAll)
{
    TfrmResultCA vote(*dm);
    ShowActive(&vote);
    Clic(vote.BtNext);
    ASSERT_EQ(vote.nbPages->currentIndex(), TfrmResultCA::kPageVote);
    TfrmInstall installation(*dm);
    ShowActive(&installation);
    Clic(installation.rbEtranger);
    ASSERT_TRUE(installation.edDecimal->isEnabled());

    struct Cas
    {
        const char *nom;
        QLineEdit *edit;
        const char *avant;
        const char *apporte;
        const char *apres;
    };
    const std::vector<Cas> cas{
        {"nombre de membres, 125", vote.edMembres, "7", "125", "7"},
        {"nombre de membres, 15", vote.edMembres, "", "15", "15"},
        {"décimales, 12", installation.edDecimal, "", "12", ""},
        {"décimales, 4", installation.edDecimal, "", "4", "4"},
    };
    const std::vector<std::pair<const char *, void (*)(QLineEdit *, const QString &)>> apports{
        {"clic du milieu", ClicMilieu}, {"dépôt", Depose}, {"menu Coller", ColleParLeMenu}};
    QSignalSpy bips(&RefusalSign::Instance(), &RefusalSign::Given);
    for (const Cas &c : cas)
        for (const auto &[comment, apporte] : apports) {
            SCOPED_TRACE(std::string(c.nom) + " : " + comment);
            c.edit->setText(QString::fromLatin1(c.avant));
            c.edit->setCursorPosition(int(c.edit->text().size()));
            bips.clear();
            apporte(c.edit, QString::fromLatin1(c.apporte));
            EXPECT_EQ(c.edit->text(), QString::fromLatin1(c.apres));
            EXPECT_EQ(bips.count(), qstrcmp(c.apporte, c.apres) == 0 ? 0 : 1);
        }
}

// The installation's spin boxes take what reads as a value of their range and
// nothing else: a key or a paste they turn down leaves the value and gives the
// desktop's beep, as in every number field.
TEST_F(NumberFieldsTest, ASpinBoxGivesTheSignOfWhatItRefuses)
{
    TfrmInstall installation(*dm);
    ShowActive(&installation);
    Clic(installation.rbEtranger);
    const int exercice = installation.seExercice->value();
    struct Cas
    {
        const char *nom;
        QSpinBox *boite;
        const char *apporte;
        bool colle;
        int apres;
    };
    const std::vector<Cas> cas{
        {"décimales, 12 collé", installation.UpDownDecimal, "12", true, 2},
        {"décimales, 3 collé", installation.UpDownDecimal, "3", true, 3},
        {"décimales, 9 tapé", installation.UpDownDecimal, "9", false, 3},
        {"exercice, lettre tapée", installation.seExercice, "a", false, exercice},
        {"exercice, 20255 collé", installation.seExercice, "20255", true, exercice},
    };
    QSignalSpy bips(&RefusalSign::Instance(), &RefusalSign::Given);
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        ASSERT_TRUE(c.boite->isEnabled());
        c.boite->setFocus();
        c.boite->selectAll();
        bips.clear();
        if (c.colle) {
            QGuiApplication::clipboard()->setText(QString::fromLatin1(c.apporte));
            QTest::keySequence(c.boite, QKeySequence::Paste);
        } else {
            QTest::keyClicks(c.boite, QString::fromLatin1(c.apporte));
        }
        QTest::keyClick(c.boite, Qt::Key_Tab);
        EXPECT_EQ(c.boite->value(), c.apres);
        EXPECT_EQ(bips.count(), c.apres == QString::fromLatin1(c.apporte).toInt() ? 0 : 1);
    }
}
