// The establishment choice: its list, the establishment it proposes, that
// only a listed establishment can be chosen, and what the main window does
// with the choice.
#include "EtabFixture.h"

#include "ImageComboBox.h"
#include "SelectEtab.h"
#include "StatusPanel.h"
#include "UBoutonsVek.h"

#include <QLineEdit>
#include <QPushButton>

namespace {

class SelectEtabTest : public EtabFixture
{
protected:
    void SetUp() override
    {
        EtabFixture::SetUp();
        // The base SetUp may have failed or skipped without stopping this one, and the lines below
        // need its database.
        if (HasFatalFailure() || IsSkipped())
            return;
        // The list is the whole table: the establishments of other tests go first.
        admin(QStringLiteral("DELETE FROM ETABLISSEMENTS"));
        for (const auto &[id, nom] : etabs)
            creeEtab(id, nom);
        // Only the second establishment gets this status and the EPCP mark. The tests that check
        // what a choice carries along choose that one, so values taken from another row would be
        // noticed.
        bound(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '2', EPCP = 'O' WHERE ETABLISSEMENT_ID = ?"),
              {etabs[1].first});
    }

    QStringList items(const TdlgSelectEtab &dialog) const
    {
        QStringList list;
        for (int i = 0; i < dialog.cbListEtab->count(); ++i)
            list.append(dialog.cbListEtab->itemText(i));
        return list;
    }

    // Kept in code order, which is also the order of the dialog's items, so a position here is a
    // position in the combo box. The second name contains a dash of its own, to test the splitting
    // of items.
    const QList<QPair<QString, QString>> etabs{{code(5100001), QStringLiteral("LYCEE ALPHA")},
                                               {code(5100002), QStringLiteral("COLLEGE SAINT-EXUPERY")},
                                               {code(5100003), QStringLiteral("LYCEE GAMMA")}};
};

TEST_F(SelectEtabTest, ListsEveryEstablishmentAndProposesTheWorkingOne)
{
    struct Case
    {
        const char *name;
        QString courant;
        int selected;
    };
    const Case cases[] = {
        {"no working establishment: the first", QString(), 0},
        {"the working one", etabs[2].first, 2},
        {"a working one that is not listed: none", code(5199999), -1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The working establishment is set before the dialog is built, because the dialog takes
        // its proposal from this global. With the third code the selected item is 2; with a code
        // that is not in the table it is -1, and OK must then be disabled.
        EtabCourant = c.courant;
        TdlgSelectEtab dialog(*dm);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Sélection d'un établissement"));
        EXPECT_EQ(items(dialog), QStringList({etabs[0].first + QStringLiteral(" - ") + etabs[0].second,
                                              etabs[1].first + QStringLiteral(" - ") + etabs[1].second,
                                              etabs[2].first + QStringLiteral(" - ") + etabs[2].second}));
        EXPECT_EQ(dialog.cbListEtab->currentIndex(), c.selected);
        EXPECT_EQ(dialog.BtOK->isEnabled(), c.selected >= 0);
        EXPECT_TRUE(dialog.btMigrate->isVisible());
    }
}

TEST_F(SelectEtabTest, OnlyAListedEstablishmentCanBeChosen)
{
    TdlgSelectEtab dialog(*dm);
    dialog.show();
    QLineEdit *edit = dialog.cbListEtab->lineEdit();
    edit->selectAll();
    // Two kinds of wrong text: this one has the form of an item, code and label, but is not in the
    // list; the next has no dash at all. Form alone must not enable OK.
    tape(edit, QStringLiteral("0000000 - INCONNU"));
    EXPECT_FALSE(dialog.BtOK->isEnabled());
    edit->selectAll();
    tape(edit, QStringLiteral("INCONNU"));
    EXPECT_FALSE(dialog.BtOK->isEnabled());
    // The click must have no effect, so the dialog has to be still visible afterwards.
    clique(dialog.BtOK);
    EXPECT_TRUE(dialog.isVisible());

    // An item typed in full, in whatever case, is that item.
    edit->selectAll();
    tape(edit, (etabs[1].first + QStringLiteral(" - ") + etabs[1].second).toLower());
    EXPECT_TRUE(dialog.BtOK->isEnabled());
    // Cleared first, so that the true found after the choice can only have been set by it.
    IsEPCPEtabCourant = false;
    clique(dialog.BtOK);
    EXPECT_EQ(dialog.result(), int(mrOk));
    // The label is what follows the first "-": the name keeps its own.
    EXPECT_EQ(dialog.Id(), etabs[1].first);
    EXPECT_EQ(dialog.Libelle(), etabs[1].second);
    EXPECT_EQ(dialog.Statut(), QChar(u'2'));
    EXPECT_TRUE(IsEPCPEtabCourant);
}

TEST_F(SelectEtabTest, ItemsSplitAtTheFirstDash)
{
    const struct { const char *item, *id, *libelle; } cases[] = {
        {"0750001U - LYCEE A", "0750001U", "LYCEE A"},
        {"0750001U - SAINT-JEAN", "0750001U", "SAINT-JEAN"},
        {"SANS TIRET", "", "SANS TIRET"},
    };
    for (const auto &c : cases) {
        QString id, libelle;
        TdlgSelectEtab::SplitItem(QString::fromLatin1(c.item), id, libelle);
        EXPECT_EQ(id, QString::fromLatin1(c.id)) << c.item;
        EXPECT_EQ(libelle, QString::fromLatin1(c.libelle)) << c.item;
    }
}

TEST_F(SelectEtabTest, ImportationAsksForTheMigrationExceptAbroad)
{
    {
        TdlgSelectEtab dialog(*dm);
        dialog.show();
        clique(dialog.btMigrate);
        // The dialog does not migrate anything here: it closes with mrYes, a result distinct from
        // mrOk, and the caller has to act on it.
        EXPECT_EQ(dialog.result(), int(mrYes));
    }
    // Set before the second dialog is built, since the button's visibility is settled by the time
    // the dialog shows.
    CodeMetropole = u'E';
    TdlgSelectEtab dialog(*dm);
    dialog.show();
    EXPECT_FALSE(dialog.btMigrate->isVisible());
}

TEST_F(SelectEtabTest, TheChoiceBecomesTheWorkingEstablishmentOfTheMainWindow)
{
    showMain();
    // The answer has to be in place before the action is triggered: trigger does not return until
    // the modal dialog has closed, so nothing placed after it could press the button.
    quandModal([this](QDialog *shown) {
        auto *dialog = qobject_cast<TdlgSelectEtab *>(shown);
        ASSERT_NE(dialog, nullptr);
        dialog->cbListEtab->setCurrentIndex(1);
        clique(dialog->BtOK);
    });
    main->mmChangeEtab->trigger();
    EXPECT_EQ(EtabCourant, etabs[1].first);
    EXPECT_EQ(LibelleEtabCourant, etabs[1].second);
    EXPECT_EQ(StatutEtabCourant, QChar(u'2'));
    EXPECT_EQ(TypeSACDEtabCourant, QChar(u'A'));
    EXPECT_TRUE(IsEPCPEtabCourant);
    EXPECT_EQ(main->windowTitle(),
              QStringLiteral("Préparation Budgétaire (MySQL) Version %1 - %2").arg(VersionApplication, etabs[1].second));
    EXPECT_EQ(main->StatusPanels[0]->Text(), etabs[1].first);
    EXPECT_TRUE(main->mmEtab->isEnabled());

    // Cancelling the next choice leaves everything as it is.
    quandModal([](QDialog *shown) { clique(qobject_cast<TdlgSelectEtab *>(shown)->BtCancel); });
    main->mmChangeEtab->trigger();
    EXPECT_EQ(EtabCourant, etabs[1].first);
    EXPECT_EQ(main->StatusPanels[0]->Text(), etabs[1].first);
}

} // namespace
