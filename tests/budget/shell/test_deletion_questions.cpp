// The questions of the running program whose "Oui" deletes data, met as a
// hurried user meets them: the real box runs its own loop and Enter is pressed
// on it from a timer. "Non" is their default: nothing is deleted.
#include "RunningProgramFixture.h"

#include "ModalWindows.h"
#include "MavoDBGrid.h"
#include "PropertyApp.h"
#include "Select.h"
#include "ViewBudget.h"

#include <QLabel>
#include <QTabWidget>
#include <QTreeWidget>

namespace {

struct Question
{
    const char *nom;
    std::function<void()> demande;   // the user's steps up to the question
    QString texte;                   // the question, as the box shows it
    QString compte;                  // what must still be there afterwards: a count of rows
};

class DeletionQuestions : public RunningProgramFixture
{
protected:
    TfrmViewBudget *Budget(bool a1)
    {
        Trigger("mmDeveloppement");
        auto *budget = qobject_cast<TfrmViewBudget *>(main().MdiArea()->subWindowList().value(0)->widget());
        if (!budget)
            return nullptr;
        // The tree fills once its query, run aside, has come back.
        EXPECT_TRUE(QTest::qWaitFor([budget] { return budget->FindChapitreNode(QStringLiteral("A1"), QStringLiteral("D")); },
                                    10000));
        budget->TreeView->setCurrentItem(budget->FindChapitreNode(QStringLiteral("A1"), QStringLiteral("D")));
        QCoreApplication::processEvents();
        if (!a1)
            return budget;
        EXPECT_TRUE(QTest::qWaitFor([budget] { return budget->ListViewLines->topLevelItemCount() > 0; }, 10000));
        budget->ListViewLines->setCurrentItem(budget->ListViewLines->topLevelItem(0));
        return budget;
    }

    // As the box shows it: the question mark kept on its line.
    static QString Affichee(const QString &texte)
    {
        return QString(texte).replace(QStringLiteral(" ?"), QStringLiteral("\u00a0?"));
    }
};

TEST_F(DeletionQuestions, EnterOnTheQuestionDeletesNothing)
{
    main().Timer1->stop();   // no establishment choice a second after the start
    const QString etab = QStringLiteral(" WHERE ETABLISSEMENT_ID = '") + kEtab + u'\'';
    const std::vector<Question> questions = {
        {"ligne budgétaire",
         [this] {
             if (TfrmViewBudget *budget = Budget(true))
                 budget->mmDeleteLine->trigger();
         },
         Affichee(QStringLiteral("Voulez-vous supprimer cette ligne budgétaire ?")),
         QStringLiteral("SELECT COUNT(*) FROM `%1`.LIGNES_BUDGETAIRES") + etab},
        {"code de gestion",
         [this] {
             Trigger("mmGestion");
             auto *liste = qobject_cast<TfrmSelect *>(main().MdiArea()->subWindowList().value(0)->widget());
             ASSERT_TRUE(liste);
             // The list reads its rows aside.
             const QAbstractItemModel *lignes = liste->MavoDBGrid1->model();
             ASSERT_TRUE(QTest::qWaitFor([lignes] { return lignes->rowCount() > 0; }, 10000));
             for (int row = 0; row < lignes->rowCount(); ++row)
                 if (lignes->index(row, 0).data().toString().trimmed() == QLatin1String("ATEL"))
                     liste->MavoDBGrid1->setCurrentIndex(lignes->index(row, 0));
             QCoreApplication::processEvents();
             ASSERT_TRUE(liste->mmselectionDelete->isEnabled());
             liste->mmselectionDelete->trigger();
         },
         Affichee(QStringLiteral("Confirmer la suppression du code de gestion ATEL ?")),
         QStringLiteral("SELECT COUNT(*) FROM `%1`.CODE_GESTIONS") + etab + QStringLiteral(" AND GESTION_ID = 'ATEL'")},
        {"chapitre",
         [this] {
             if (TfrmViewBudget *budget = Budget(false))
                 budget->mmDelete->trigger();
         },
         Affichee(QStringLiteral("Voulez-vous supprimer le chapitre A1 ?")),
         QStringLiteral("SELECT COUNT(*) FROM `%1`.CHAPITRES_MONTANTS") + etab + QStringLiteral(" AND CHAPITRE_ID = 'A1'")},
        {"établissement", [this] { Trigger("mmAppProperty"); },
         Affichee(QStringLiteral("Voulez-vous supprimer l'établissement %1 de votre préparation budgétaire ?").arg(kEtab)),
         QStringLiteral("SELECT COUNT(*) FROM `%1`.ETABLISSEMENTS") + etab},
    };
    SetMessageDlgResponder(nullptr);   // the real boxes
    for (const auto &question : questions) {
        SCOPED_TRACE(question.nom);
        const int avant = value(question.compte).toInt();
        ASSERT_GT(avant, 0);
        QStringList boites;
        ModalWindows fenetres([&boites](QDialog *dialog) {
            if (qobject_cast<TAideEscForm *>(dialog)) {
                boites << dialog->findChild<QLabel *>(QStringLiteral("Message"))->text();
                PressEnter(dialog);
                return true;
            }
            // The application's properties: their establishments' page, the row, "Supprimer".
            auto *proprietes = qobject_cast<TfrmProperty *>(dialog);
            if (!proprietes)
                return false;
            QTimer::singleShot(0, proprietes, [proprietes] {
                proprietes->pcProperty->setCurrentWidget(proprietes->tsEtabs);
                const QAbstractItemModel *lignes = proprietes->DBGridEtab->model();
                for (int row = 0; row < lignes->rowCount(); ++row)
                    if (lignes->index(row, 0).data().toString().trimmed() == kEtab)
                        proprietes->DBGridEtab->setCurrentIndex(lignes->index(row, 0));
                proprietes->btRemove->click();
                static_cast<QDialog *>(proprietes)->done(mrCancel);
            });
            return true;
        });
        question.demande();
        QCoreApplication::processEvents();
        EXPECT_EQ(boites, QStringList{question.texte});
        EXPECT_EQ(value(question.compte).toInt(), avant);
        main().FermeToutesFenetres();
    }
}

} // namespace
