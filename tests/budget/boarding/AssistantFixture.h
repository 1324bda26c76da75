#pragma once
// The entry assistant on a boarding establishment of the test's own: its
// options and sub-categories written as rows, the assistant opened as the
// main window opens it, walked page by page and typed into key by key.

#include "BoardingFixture.h"

#include "StringGridMod1.h"
#include "UBoutonsVek.h"
#include "sah_assist.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

class AssistantFixture : public BoardingFixture
{
protected:
    void TearDown() override
    {
        assistant.reset();
        BoardingFixture::TearDown();
    }

    // The SAH row: every option 'N' (FCSH and reversal without choice) but
    // those given.
    void optionsSAH(const QVariantMap &valeurs = {})
    {
        QVariantMap colonnes{{"COT_FCSH", "N"}, {"FCSH_TXMT_GLOB", " "}, {"PCPRI", "N"}, {"PCPRI_TXMT_GLOB", " "},
                             {"INTERNAT", "N"}, {"NBMAITRE", 0},        {"RECEPT", "N"}, {"ENVOIE", "N"},
                             {"ENVTOUS", "O"},  {"PCCPART", "N"},       {"REPACH", "N"}, {"REPFOU", "N"},
                             {"PCREPACH", "N"}, {"PCREPFOU", "N"}};
        for (auto it = valeurs.cbegin(); it != valeurs.cend(); ++it)
            colonnes.insert(it.key(), it.value());
        QVariantList values{etab};
        for (const QVariant &v : colonnes)
            values << v;
        bound(QStringLiteral("REPLACE INTO SAH (ETABLISSEMENT_ID, %1) VALUES (?%2)")
                  .arg(colonnes.keys().join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(colonnes.size())),
              values);
    }

    void chapitre(const char *chap)
    {
        bound(QStringLiteral("UPDATE ETABLISSEMENTS SET CHAP_PREPA = ? WHERE ETABLISSEMENT_ID = ?"),
              {QString::fromLatin1(chap), etab});
    }

    // The rows the main window's command seeds before a first entry.
    void seme()
    {
        int err = 0;
        dm->CreeLignesSAH(err);
        ASSERT_EQ(err, 0);
    }

    // The assistant as the command shows it, on its introduction.
    TfrmSAHAssist &ouvre()
    {
        assistant = std::make_unique<TfrmSAHAssist>(*dm, *sah);
        assistant->FormShow();
        assistant->show();
        QApplication::setActiveWindow(assistant.get());
        (void)QTest::qWaitForWindowActive(assistant.get());
        return *assistant;
    }

    int page() const { return assistant->nbPages->currentIndex(); }

    QList<int> pagesListees() const
    {
        QList<int> pages;
        for (const TListTab &entree : assistant->Tables())
            pages << entree.Page;
        return pages;
    }

    void suivant()
    {
        ASSERT_TRUE(assistant->btNext->isEnabled()) << "page " << page();
        QTest::mouseClick(assistant->btNext, Qt::LeftButton);
    }

    // "Suivant" until the page shows, on this assistant or on one the main
    // window's command opened.
    static void allerA(TfrmSAHAssist &ouvert, int cible)
    {
        while (ouvert.nbPages->currentIndex() != cible && ouvert.btNext->isEnabled())
            QTest::mouseClick(ouvert.btNext, Qt::LeftButton);
        ASSERT_EQ(ouvert.nbPages->currentIndex(), cible);
    }
    void allerA(int cible) { allerA(*assistant, cible); }

    void jusquAuBout()
    {
        while (assistant->btNext->isEnabled())
            suivant();
    }

    // Types the text into the cell, then the move key.
    static void saisit(TStringGridMod *grid, int col, int row, const QString &text)
    {
        ASSERT_TRUE(grid->SetCurrentCell(col, row)) << col << "," << row;
        if (QApplication::activeWindow() != grid->window()) {
            QApplication::setActiveWindow(grid->window());
            (void)QTest::qWaitForWindowActive(grid->window());
        }
        grid->setFocus();
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    // The grid's move key, which leaves the cell.
    static void deplace()
    {
        QTest::keyClick(QApplication::focusWidget(), ToucheDeplacement == 1 ? Qt::Key_Tab : Qt::Key_Return);
    }

    // Keys typed into the focused cell, then the move key.
    static void tape(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
        deplace();
    }

    // Shows the page, whether or not the options list it.
    TStringGridMod *montre(int cible)
    {
        assistant->nbPages->setCurrentIndex(cible);
        return assistant->GridOfPage(cible);
    }

    // Goes to the page and types into its first row, column after column
    // from `premiere`.
    static void remplit(TfrmSAHAssist &ouvert, int cible, const QStringList &textes, int premiere = 1)
    {
        allerA(ouvert, cible);
        TStringGridMod *grid = ouvert.GridOfPage(cible);
        for (int c = 0; c < textes.size(); ++c)
            saisit(grid, premiere + c, 1, textes[c]);
    }
    void remplit(int cible, const QStringList &textes, int premiere = 1)
    {
        remplit(*assistant, cible, textes, premiere);
    }

    // The texts of the message boxes shown, in order.
    QStringList textes() const
    {
        QStringList found;
        for (const MessageDlgShown &d : dialogs)
            found << d.text;
        return found;
    }

    void enregistre()
    {
        ASSERT_TRUE(assistant->btClose->isEnabled());
        QTest::mouseClick(assistant->btClose, Qt::LeftButton);
        QApplication::processEvents();
    }

    // LIGNES_SAH of the establishment without the server's numbers, in order.
    QStringList lignes() const
    {
        return rows("LIGNES_SAH", "LIGNE_ID").replaceInStrings(QRegularExpression(QStringLiteral("^\\d+\\|")),
                                                               QString());
    }

    static inline const QString kPensez = QStringLiteral(
        "Pensez à demander la génération automatique dès que la saisie du SAH est correctement effectuée");
    std::unique_ptr<TfrmSAHAssist> assistant;
};
