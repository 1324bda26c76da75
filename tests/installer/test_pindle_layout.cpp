// Every window of the installer, opened as a user meets it on a network
// machine (the wizard's pages walked with its buttons, the dialogs its
// buttons and its steps open), measured whole on a 1280×800 screen.
#include "LayoutChecks.h"
#include "WizardFixture.h"

#include "FormDetail.h"
#include "FormIbMessage.h"
#include "FormParamGroupe.h"
#include "FormParamInstall.h"
#include "FormSelectDriveParam.h"
#include "FormSelectUnite.h"
#include "FormSelectUnst.h"
#include "FrameCodeEts.h"
#include "MessageVek.h"
#include "TypeInstall.h"
#include "UParamInstall.h"
#include "VekError.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Opens the installer's windows one after another from a table and has
// LayoutChecks::OuverteEntiere measure each. The entries share one wizard and one set of globals,
// so their order counts: the first ones walk the pages, and later ones replace the drives and
// TypeInstall. An opener returns the window to measure, or null when its call runs a modal window
// and comes back after that has closed. An entry can also carry a step that gets past one dialog
// to reach the next.
QString str(const char *text) { return QString::fromUtf8(text); }

// A choice the user cancels ends in the error it throws.
void Ignore(QString (*choix)())
{
    // VekError alone is swallowed; another exception would go on and fail the test.
    try {
        choix();
    } catch (const VekError &) {
    }
}

// One row of the table: how to reach a window and the name it is reported under.
struct Fenetre
{
    const char *nom;
    // Gives back the window to measure, or null when the window is modal and has been closed by
    // the time the call returns.
    std::function<QWidget *()> ouvre;
    // Empty for a window reached directly. Otherwise it returns true for a dialog that is a mere
    // step on the way, and false for those it does not know.
    std::function<bool(QDialog *)> passe = {};
};

class PindleLayout : public WizardFixture
{
protected:
    void SetUp() override
    {
        // The network drives are declared before the wizard opens on them.
        NetworkMachine();
        Open();
        // Nothing can be measured until the wizard is really on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(wizard.get()));
    }
    // ProgrammeCourant is static and would carry the path set by two of the entries into other
    // tests.
    ~PindleLayout() override { TFormSelectDriveParam::ProgrammeCourant.clear(); }

    // Keeps the InterBase copy window alive after its opener has returned, as no modal loop holds
    // it.
    std::unique_ptr<QWidget> garde;   // a window shown without a loop of its own

    // Takes a pointer to member, so the wizard's button is looked up when the entry runs and not
    // while the table is built. The result is null because the click runs the dialog to its end.
    std::function<QWidget *()> Clic(QPushButton *TFormMain::*bouton)
    {
        return [this, bouton]() -> QWidget * {
            (wizard.get()->*bouton)->click();
            return nullptr;
        };
    }
};

TEST_F(PindleLayout, EveryWindowShowsWholeOnTheSmallestScreen)
{
    // Checked first, since sizes measured on another screen would prove nothing.
    ASSERT_TRUE(LayoutChecks::EcranDeTest());
    const auto assistant = [this]() -> QWidget * { return wizard.get(); };
    // A button of the parameters dialog, pressed once its loop turns.
    const auto parametres = [](QPushButton *TFormParamInstall::*bouton) -> std::function<bool(QDialog *)> {
        return [bouton](QDialog *dialog) {
            auto *form = qobject_cast<TFormParamInstall *>(dialog);
            if (!form)
                return false;
            // Pressing the button here would block inside the callback, as the click opens a
            // second modal window. The zero timer puts it off until the parameters dialog's own
            // loop runs. With form as context, the call is dropped if the dialog is destroyed
            // first.
            QTimer::singleShot(0, form, [form, bouton] {
                (form->*bouton)->click();
                // Reached once the inner window has closed; it then ends the parameters dialog, so
                // that the wizard's click can return.
                form->done(mrCancel);
            });
            return true;
        };
    };
    // Not to be reordered freely: an entry may rely on the page, the selected item or the drives
    // left by the ones before it.
    const std::vector<Fenetre> fenetres = {
        {"Bienvenue", assistant},
        {"Type d'installation",
         [this]() -> QWidget * {
             Next();
             return wizard.get();
         }},
        {"Liste des applications",
         [this]() -> QWidget * {
             wizard->SetModeExpert(true);
             ToList(&TFrameInstallKind::SpeedButtonServeur);
             // Also serves the next entry, whose detail button acts on the current application.
             List()->setCurrentItem(Item("Comptabilité"));
             return wizard.get();
         }},
        {"Détail d'une application", [this]() -> QWidget * {
             wizard->FrameList->BoutonDetail->click();
             return nullptr;
         }},
        {"Paramètres d'installation", Clic(&TFormMain::BoutonParametres)},
        {"Paramètres > Modifier le code", Clic(&TFormMain::BoutonParametres),
         parametres(&TFormParamInstall::BoutonModifier)},
        {"Paramètres > Chemins Linux", Clic(&TFormMain::BoutonParametres), parametres(&TFormParamInstall::BoutonLinux)},
        {"Résumé",
         [this]() -> QWidget * {
             // Ticks an application before moving on, so the summary has something to show.
             Item("Paie")->setCheckState(Qt::Checked);
             Next();
             return wizard.get();
         }},
        {"Unité d'un groupe",
         [this]() -> QWidget * {
             // Two local disks on a standalone machine leave a real choice; with a single
             // candidate no window would open.
             Drives({{'C', 3}, {'D', 3}});
             TypeInstall = tiMonoposte;
             // A local is enough, since DemandeUniteGroupe returns after its window has closed.
             TParamInstall param;
             DemandeUniteGroupe(*param.Groupes.Groupe(param.Groupes.Ajoute(str("GESTION"))));
             return nullptr;
         }},
        {"Sélection d'un disque local",
         [this]() -> QWidget * {
             Drives({{'C', 3}, {'D', 3}});
             Ignore(ChoixDisqueLocal);
             return nullptr;
         }},
        {"Fichier de paramètres sur le réseau",
         [this]() -> QWidget * {
             // F: and K: get a parameter file each, with different platforms, while L: gets none,
             // so the window meets both sorts of drive.
             Drives({{'C', 3}, {'F', 4, "\\\\srv\\apps"}, {'K', 4, "\\\\novell\\sys"}, {'L', 4, "\\\\vide\\x"}});
             WriteWindows(CheminParam(str("F:")), "[General]\r\nHostIBServer=srv\r\nHostPlateforme=LINUX\r\n");
             WriteWindows(CheminParam(str("K:")), "[General]\r\nHostIBServer=novell\r\nHostPlateforme=NOVELL\r\n");
             // Undoes the standalone kind set two entries earlier.
             TypeInstall = tiServeur;
             TFormSelectDriveParam::ProgrammeCourant = str("/opt/vek/Pindle");
             Ignore(ChoixUniteReseau);
             return nullptr;
         }},
        {"Serveur MySQL",
         [this]() -> QWidget * {
             // F: and K: are no longer declared, so no drive with a parameter file is left and the
             // same call leads to another window.
             Drives({{'C', 3}, {'L', 4, "\\\\vide\\x"}});
             TFormSelectDriveParam::ProgrammeCourant = str("/opt/vek/Pindle");
             Ignore(ChoixUniteReseau);
             return nullptr;
         }},
        {"Code de l'établissement", []() -> QWidget * {
             SaisieCodeEtablissement();
             return nullptr;
         }},
        {"Choix de l'établissement", []() -> QWidget * {
             TFormSelectEts choix;   // as the list offers the codes of the parameter file
             choix.ListBoxEts->addItems({str("0750001U"), str("1234567W"), str("0000000A")});
             choix.exec();
             return nullptr;
         }},
        // The InterBase manager's windows, filled as it fills them.
        {"Copie d'une base InterBase",
         [this]() -> QWidget * {
             auto *fenetre = new TFormIbMessage;
             // garde takes ownership and the raw pointer is returned for the measure.
             garde.reset(fenetre);
             fenetre->LabelAction->setText(str("Création d'une copie de la base"));
             fenetre->LabelBase->setText(str("/srv/interbase/VUDURID/Compta2011.gdb"));
             fenetre->show();
             return fenetre;
         }},
        {"Restauration d'une base InterBase", []() -> QWidget * {
             TFCopyProgressIB fenetre;
             fenetre.LabelAction->setText(str("Restauration de la base de données"));
             fenetre.LabelBase->setText(str("Compta2011.gdb"));
             for (const char *ligne : {"gbak:opened file Compta2011.gbk", "gbak:restoring domain RDB$29",
                                       "gbak:finishing, closing, and going home"})
                 fenetre.AjouteLigne(str(ligne));
             // Called before exec, so the window can be closed as soon as its loop runs.
             fenetre.PermetFermeture();
             fenetre.exec();
             return nullptr;
         }},
        {"Erreur InterBase", []() -> QWidget * {
             TFormIbErrorMessage fenetre;
             fenetre.LabelDesc->setText(str("Sauvegarde de la base de données"));
             fenetre.AfficheLignes({str("La commande :"), str("\"gbak\" -b /srv/interbase/Compta2011.gdb /tmp/Compta.gbk"),
                                    QString(), str("a retourné le message suivant :"),
                                    str("gbak: ERROR:Unable to complete network request to host \"127.0.0.1\".")});
             fenetre.exec();
             return nullptr;
         }},
        {"Choix de la désinstallation", []() -> QWidget * {
             ChoixDesinstallation(QString());
             return nullptr;
         }},
    };
    for (const Fenetre &fenetre : fenetres) {
        // Names the entry in a failure. The check below is an EXPECT, so one window that does not
        // fit does not keep the following ones from being measured.
        SCOPED_TRACE(fenetre.nom);
        EXPECT_TRUE(LayoutChecks::OuverteEntiere(fenetre.ouvre, str(fenetre.nom), fenetre.passe));
    }
}

} // namespace
