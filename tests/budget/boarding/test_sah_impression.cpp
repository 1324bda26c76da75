// The boarding service's print menu: the choice dialog with its descriptions
// and its refusals of the payment letters, then the four answers of the main
// window's command (nothing, the generation report, the payments' list
// purged of hosts no longer named, piece B4 for the workflow's document).
#include "PrintoutsFixture.h"

#include "BoardingPrintCommands.h"
#include "CommandRegistry.h"
#include "RadioGroup.h"
#include "SAHEdition.h"
#include "SelectVersement.h"
#include "UBoutonsVek.h"

#include <QLabel>
#include <QPointer>
#include <QRadioButton>

namespace {

class SAHImpressionTest : public PrintoutsFixture
{
protected:
    void SetUp() override
    {
        PrintoutsFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RegisterBoardingPrintCommands(*dm, *sah, *depenses, *versement);
    }

    void sousCategorie(const char *code, const char *libelle)
    {
        bound(QStringLiteral("INSERT INTO SOUS_CATEGORIES (SOUS_CAT_ID, ETABLISSEMENT_ID, SAH_ID, LIBELLE, ETABLISSEMENT) "
                             "VALUES (0, ?, ?, ?, '0330001A')"),
              {etab, QString::fromLatin1(code), QString::fromLatin1(libelle)});
    }

    // Shows the choice dialog, picks `item` (-1: Annuler) and answers what it returned.
    int choisit(int item)
    {
        quandModal([this, item](QDialog *dialog) { repond(dialog, item); });
        return ShowSAHEdition(*dm, main.get());
    }

    void repond(QDialog *dialog, int item)
    {
        auto *choix = qobject_cast<TfrmSAHEdition *>(dialog);
        ASSERT_NE(choix, nullptr);
        if (item < 0) {
            clique(choix->BtCancel);
            return;
        }
        choix->rgList->Item(item)->click();
        descriptions << choix->stDescription->text();
        clique(choix->BtOK);
    }

    // Runs the main window's command, choosing `item`, then closes the
    // preview that follows (its caption noted).
    void commande(int item)
    {
        quandModal([this, item](QDialog *choix) {
            apresModal(choix, [this](QDialog *preview) {
                apercu = preview->windowTitle();
                preview->reject();
            });
            repond(choix, item);
        });
        CommandRegistry::Command(TCommande::SAHImpression)();
    }

    // Acts on the next modal dialog other than `avant`, once it shows.
    static void apresModal(QDialog *avant, std::function<void(QDialog *)> act)
    {
        auto *timer = new QTimer;
        QPointer<QDialog> ancien(avant);
        QObject::connect(timer, &QTimer::timeout, [timer, ancien, act] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible() || (ancien && dialog == ancien.data()))
                return;
            timer->stop();
            timer->deleteLater();
            act(dialog);
        });
        timer->start(10);
    }

    QStringList descriptions;
    QString apercu;
};

TEST_F(SAHImpressionTest, TheDialogDescribesEachChoiceAndAnswersItTimesTen)
{
    sousCategorie("IN1", "Internes au lycée voisin");
    ligne("INE", QStringLiteral("0330001A"), "0", "0");
    EXPECT_EQ(choisit(0), 0);
    EXPECT_EQ(choisit(1), 10);
    EXPECT_EQ(choisit(2), 20);
    EXPECT_EQ(choisit(-1), -1);
    EXPECT_EQ(descriptions,
              QStringList({"Aperçu avant impression du résultat de la liste des affectations du Service Annexe "
                           "d'Hébergement.",
                           "Saisie des informations concernant les établissements pour les versements forfaitaires "
                           "avant impression de la lettre.",
                           "Aperçu avant impression de la saisie du Service Annexe d'Hébergement."}));
    EXPECT_TRUE(dialogs.isEmpty());

    TfrmSAHEdition dialog(*dm);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Impression/Aperçu du Service d'Annexe d'Hébergement"));
    EXPECT_EQ(dialog.rgList->ItemIndex(), 0);
    dialog.rgList->SetItemIndex(-1);
    emit dialog.rgList->Clicked(-1);
    EXPECT_EQ(dialog.stDescription->text(), QStringLiteral("Pas de description."));
}

// The payment letters need a pupil lodged outside (a sub-category IN1, DF1
// or DT1) and the payments due entered (an INE or DPE line).
TEST_F(SAHImpressionTest, ThePaymentLettersAreRefusedWithoutOutsideLodging)
{
    EXPECT_EQ(choisit(1), -1);
    EXPECT_TRUE(shown(QStringLiteral("Pas d'hébergement extérieur.")));

    dialogs.clear();
    sousCategorie("DT1", "Demi-pensionnaires au ticket");
    EXPECT_EQ(choisit(1), -1);
    EXPECT_TRUE(shown(QStringLiteral("Saisie de l'hébergement extérieur non effectuée.")));
    EXPECT_FALSE(shown(QStringLiteral("Pas d'hébergement extérieur.")));

    dialogs.clear();
    ligne("DPE", QStringLiteral("0330001A"), "0", "0");
    EXPECT_EQ(choisit(1), 10);
    EXPECT_TRUE(dialogs.isEmpty());
}

TEST_F(SAHImpressionTest, TheCommandRunsWhatWasChosen)
{
    // Cancelled: nothing.
    quandModal([this](QDialog *dialog) { repond(dialog, -1); });
    CommandRegistry::Command(TCommande::SAHImpression)();
    EXPECT_TRUE(dialogs.isEmpty());
    EXPECT_EQ(main->Instance(TFenetre::Versements), nullptr);

    // The list of assignments: without a generation it only says so.
    quandModal([this](QDialog *dialog) { repond(dialog, 0); });
    CommandRegistry::Command(TCommande::SAHImpression)();
    EXPECT_TRUE(shown(QStringLiteral("La génération du Service Annexe d'Hébergement n'a pas été effectuée.")));
    bound(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, "
                         "MONTANT, GENERATION_AUTO, TYPE_CHAPITRE) VALUES (?, 2011, 'R1 ', '7062   ', '     ', 100, 'B4', 'R')"),
          {etab});
    commande(0);
    EXPECT_EQ(apercu, QStringLiteral("Aperçu du Rapport de la génération du Service Annexe d'Hébergement"));

    // Piece B4 on screen, named for the entry, its recipient from the workflow.
    ligne("IN0", QStringLiteral("Internes"), "1", "10");
    totalSAH("IN0", "10");
    struct Cas { const char *resultatCA, *resultatAC, *destinataire; };
    for (const Cas &c : {Cas{nullptr, nullptr, "Avant le C.A."}, Cas{"O", nullptr, "Pour le C.A."},
                         Cas{"O", "O", "Pour les A.C."}}) {
        SCOPED_TRACE(c.destinataire);
        bound(QStringLiteral("UPDATE ETABLISSEMENTS SET RESULT_CA = ?, RESULT_AC = ? WHERE ETABLISSEMENT_ID = ?"),
              {c.resultatCA ? QVariant(QString::fromLatin1(c.resultatCA)) : QVariant(),
               c.resultatAC ? QVariant(QString::fromLatin1(c.resultatAC)) : QVariant(), etab});
        apercu.clear();
        commande(2);
        EXPECT_EQ(apercu, QStringLiteral("Aperçu de la pièce B4"));
        EXPECT_EQ(depenses->ppReportSAH().documentName(), QStringLiteral("Sah-Saisie"));
        EXPECT_EQ(DestinataireB4, QString::fromLatin1(c.destinataire));
    }

    // The payments: the list opens, without the host whose lines are gone.
    sousCategorie("IN1", "Internes au lycée voisin");
    ligne("INE", QStringLiteral("0330001A"), "0", "0");
    for (const char *hote : {"0330001A", "0330002B"})
        bound(QStringLiteral("INSERT INTO VersementForfaitaires (ETABLISSEMENT_ID, ETABLISSEMENT, PATRONYME) "
                             "VALUES (?, ?, 'Lycée')"),
              {etab, QString::fromLatin1(hote)});
    quandModal([this](QDialog *dialog) { repond(dialog, 1); });
    CommandRegistry::Command(TCommande::SAHImpression)();
    auto *liste = qobject_cast<TfrmSelectVersement *>(main->Instance(TFenetre::Versements));
    ASSERT_NE(liste, nullptr);
    EXPECT_EQ(rows("VersementForfaitaires", "2").size(), 1);
    QTRY_VERIFY(liste->DataSet()->isOpen());
    EXPECT_EQ(liste->DataSet()->recordCount(), 1);
    liste->close();
}

} // namespace
