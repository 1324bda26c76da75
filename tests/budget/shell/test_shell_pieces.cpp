// The small pieces of the shell that need no database: the tool-bar layout,
// the print notice, the budget-view holders and the budget printout dialog.

#include "LigneBudget.h"
#include "MessageVek.h"
#include "Print.h"
#include "Registry.h"
#include "SelectVisuBudget.h"
#include "TestEnvironment.h"
#include "ToolBarLayout.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

TEST(ToolBarLayout, ButtonsAndSeparatorsLineUpFromTheLeft)
{
    QWidget bar;
    // The children made with new belong to the bar, which deletes them at the end of the test.
    auto *a = new QToolButton(&bar);
    a->setText(QStringLiteral("A"));
    auto *b = new QToolButton(&bar);
    auto *line = new QFrame(&bar);
    line->setFrameShape(QFrame::VLine);
    line->resize(2, 10);
    auto *c = new QToolButton(&bar);
    auto *hidden = new QToolButton(&bar);
    // Hidden explicitly, which is not the same as not visible: the bar is never shown, so none of
    // its children is visible, and yet the others must get their places. The layout therefore has
    // to go by the explicit hiding.
    hidden->hide();
    auto *d = new QToolButton(&bar);

    // The positions below add up from the left: buttons of 25 pixels start at 1, so b is at 26 and
    // ends at 51. The separator goes to 51 + 3 = 54, and c to 54 + 2 + 3 = 59. Then d is at 84,
    // and its end, 109, is the width of the bar.
    ToolBarLayout::LayoutBar(&bar, false);
    EXPECT_EQ(a->geometry(), QRect(1, 1, 25, 25));
    EXPECT_EQ(b->x(), 26);
    // A separator after a button: 3 pixels first, then its width and 3 more.
    EXPECT_EQ(line->x(), 54);
    EXPECT_EQ(line->height(), 23);
    EXPECT_EQ(c->x(), 59);
    EXPECT_EQ(d->x(), 84) << "a hidden button takes no room";
    EXPECT_EQ(bar.width(), 109);
    EXPECT_EQ(bar.height(), 28);
    EXPECT_EQ(a->toolButtonStyle(), Qt::ToolButtonIconOnly);
}

TEST(ToolBarLayout, BarsThatNoLongerFitStartANewRow)
{
    QWidget panel;
    panel.resize(300, 30);
    // The bars are declared after the panel, so they are destroyed first and take themselves off
    // its list of children. In the reverse order the panel would try to delete objects that live
    // on the stack.
    QWidget first(&panel), second(&panel), third(&panel);
    first.resize(200, 28);
    second.resize(150, 28);
    third.resize(90, 28);
    // 200 + 150 is more than 300, so the second bar starts a row at y = 30. The third fits beside
    // it, 150 + 90 = 240, and the panel's height becomes 30 + 28 = 58.
    ToolBarLayout::LayoutRows(&panel, {&first, &second, &third}, false);
    EXPECT_EQ(first.pos(), QPoint(0, 2));
    EXPECT_EQ(second.pos(), QPoint(0, 30));
    EXPECT_EQ(third.pos(), QPoint(150, 30));
    EXPECT_EQ(panel.height(), 58);

    // With the second bar hidden, 200 + 90 = 290 fits in 300: the third moves up to the first row
    // and the panel shrinks back to 30.
    second.hide();
    ToolBarLayout::LayoutRows(&panel, {&first, &second, &third}, false);
    EXPECT_EQ(third.pos(), QPoint(200, 2));
    EXPECT_EQ(panel.height(), 30);
}

TEST(PrintNotice, ShowsTheDocumentAndOnlyHideImpressionRemovesIt)
{
    ShowImpression(QStringLiteral("Liste des codes de gestion"));
    ASSERT_TRUE(frmPrint);
    // A guarded pointer, since frmPrint is cleared by HideImpression and the test still has to see
    // when the object itself goes.
    QPointer<TfrmPrint> notice = frmPrint;
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->windowTitle(), QStringLiteral("Impression"));
    EXPECT_EQ(notice->stPrint->text(), QStringLiteral("Impression en cours de Liste des codes de gestion..."));
    EXPECT_TRUE(notice->windowFlags() & Qt::WindowStaysOnTopHint);

    // Neither close() nor Escape may remove the notice while a print is running; close() reports
    // the refusal by returning false.
    EXPECT_FALSE(notice->close());
    QTest::keyClick(notice, Qt::Key_Escape);
    EXPECT_TRUE(notice->isVisible());

    HideImpression();
    EXPECT_FALSE(frmPrint);
    // HideImpression clears frmPrint at once but leaves the deletion to the event loop. This line
    // carries it out, and only then does the guarded pointer become null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(notice);
    HideImpression();   // twice, or with nothing shown: nothing happens
    EXPECT_FALSE(frmPrint);
}

TEST(LigneBudget, InfoChapitreCutsItsTexts)
{
    // Each text is longer than its field: 4 characters for 3, 40 for 30, 9 for 8, and 2 for 1
    // twice. The excess is cut off at the end, without an error.
    const TInfoChapitre chapitre(QStringLiteral("A12X"), QString(40, u'L'), QStringLiteral("0750001UU"),
                                 QStringLiteral("GS"), QStringLiteral("DR"));
    EXPECT_EQ(chapitre.Chapitre, QStringLiteral("A12"));
    EXPECT_EQ(chapitre.Libelle.size(), 30);
    EXPECT_EQ(chapitre.Etablissement, QStringLiteral("0750001U"));
    EXPECT_EQ(chapitre.CodeService, QStringLiteral("G"));
    EXPECT_EQ(chapitre.TypeChapitre, QStringLiteral("D"));
    EXPECT_FALSE(chapitre.LignesAffichees);
    EXPECT_TRUE(chapitre.Total.isZero());
}

TEST(LigneBudget, InitLigneBudgetReadsTheLineList)
{
    QTreeWidget list;
    list.setColumnCount(6);
    const auto add = [&list](const QStringList &texts) { return new QTreeWidgetItem(&list, texts); };
    // Only the first line of an account carries the account's label, as in the list on screen. For
    // third, InitLigneBudget has to find "FOURNITURES" on an earlier line of 6061. The amount has
    // leading spaces, which must not prevent its reading.
    QTreeWidgetItem *first = add({"6061", "FOURNITURES", "00010", "ENTRETIEN", "    12.50"});
    add({"6061", "", "00020", "CHAUFFAGE", "8"});
    QTreeWidgetItem *third = add({"6061", "", "00030", "EAU", "abc"});
    QTreeWidgetItem *other = add({"6063", "", "", "", "-3.14159"});

    struct Case {
        const char *title;
        const QTreeWidgetItem *item;
        QString compte, libelle, gestion, libelleGestion;
        Montant montant;
    };
    const Case cases[] = {
        {"première ligne", first, "6061", "FOURNITURES", "00010", "ENTRETIEN", Montant::fromRaw(125000)},
        {"troisième ligne du compte", third, "6061", "FOURNITURES", "00030", "EAU", Montant()},
        {"première ligne d'un compte sans libellé", other, "6063", "", "", "", Montant::fromRaw(-31416)},
        {"sans ligne", nullptr, "", "", "", "", Montant()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.title);
        TLigneBudget ligne;
        // An old value is left in the line on purpose: with no item, the account must come back
        // empty and not keep "ancien".
        ligne.Compte = QStringLiteral("ancien");
        InitLigneBudget(QStringLiteral("0750001U"), QStringLiteral("A1"), QStringLiteral("D"), 2011, c.item, ligne);
        EXPECT_EQ(ligne.Etablissement, QStringLiteral("0750001U"));
        EXPECT_EQ(ligne.Chapitre, QStringLiteral("A1"));
        EXPECT_EQ(ligne.Annee, 2011);
        EXPECT_EQ(ligne.TypeChapitre, QStringLiteral("D"));
        EXPECT_EQ(ligne.Compte, c.compte);
        EXPECT_EQ(ligne.LibelleCompte, c.libelle);
        EXPECT_EQ(ligne.Gestion, c.gestion);
        EXPECT_EQ(ligne.LibelleGestion, c.libelleGestion);
        EXPECT_EQ(ligne.Montant, c.montant);
    }
}

TEST(SelectVisuBudget, OffersBothChoicesWithTheFirstSelected)
{
    TfrmSelectVisuBudget dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Visualisation du budget"));
    EXPECT_EQ(dialog.property("helpContext").toInt(), 161);
    EXPECT_EQ(dialog.rbAvecGestions->text(), QStringLiteral("Avec codes de gestion"));
    EXPECT_EQ(dialog.rbSansGestion->text(), QStringLiteral("Sans code de gestion "));
    EXPECT_EQ(dialog.ItemIndex(), 0);
    dialog.rbSansGestion->click();
    EXPECT_EQ(dialog.ItemIndex(), 1);
}
