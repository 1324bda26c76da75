// The official-documents workflow through the running program: the choice of
// documents before the board, the commands for the board and the control
// authorities with their checks and questions, the special-service notice,
// the extraction question and the print batch, printed to PDF and read back.

#include "StartupFixture.h"
#include "../entry/DialogDriving.h"

#include "DeseqChapSpe.h"
#include "DocumentServices.h"
#include "ExportCaDBF.h"
#include "Main.h"
#include "ModalWindows.h"
#include "PdfReadBack.h"
#include "QtPrinters.h"
#include "PreviewDocuments.h"
#include "ProgramMain.h"
#include "RadioGroup.h"
#include "Report.h"
#include "ImageComboBox.h"
#include "SelectEtab.h"
#include "UBoutonsVek.h"
#include "UCryptage.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QRadioButton>
#include <map>

namespace {

const QString kEtab = QStringLiteral("0750001") + LettreCleEtab(750001);

// A question as the message box shows it: its " ?" kept on the line.
QString Q(const char *question)
{
    return QString::fromUtf8(question).replace(QStringLiteral(" ?"), QString(QChar(0x00A0)) + u'?');
}

const QString kEmplois = Q("Avez-vous pensé à vérifier et modifier éventuellement votre Etat des emplois ?");
const QString kAttentionCA = Q("Attention, l'édition pour le Conseil d'Administration rendra toute "
                               "modification de la saisie impossible.\rVoulez-vous effectuer cette édition ? ");
const QString kModifications = Q("Les modifications de saisie, suite au résultat du CA, ont-elles été effectuées ?");
const QString kAttentionAC = Q("Attention, l'édition pour les Autorités de Contrôle rendra toute "
                               "modification de la saisie impossible.\rVoulez-vous effectuer cette édition ? ");
const QString kReserves = Q("Voulez-vous renseigner la situation des réserves ?");

// How the test answers the print, preview and extraction windows.
struct Fenetres
{
    bool imprime = true;                 // the print dialog: accepted or cancelled
    bool noticeOK = true;                // the special-service notice
    int extraction = 1;                  // 0 cancel, 1 printer, 2 files into `dossier`
    int choixAvant = 0;                  // the item chosen before the board; -1 cancels
    QString dossier;
    QStringList vues;                    // classes of the windows met, in order
    QStringList titresApercu;            // captions of the previews
    QString typeEdition;                 // the extraction question's label
};

} // namespace

// The choice before the board, without the program.
TEST(PreviewDocuments, OkAnswersByItemAndTheReservesBox)
{
    const struct { int item; bool reserve; int choix; } cases[] = {
        {0, false, 0}, {0, true, 100}, {1, false, 10}, {2, false, 20}, {3, false, 30}, {4, false, 99},
        {3, true, 30},   // the box only counts on the first item
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.item);
        TfrmPreviewDocuments dialog(true, true);
        dialog.cbReserve->setChecked(c.reserve);
        dialog.rgList->Item(c.item)->click();
        EXPECT_EQ(dialog.cbReserve->isEnabled(), c.item == 0);
        EXPECT_EQ(dialog.stDescription->text(), TfrmPreviewDocuments::Description(c.item));
        EXPECT_EQ(dialog.Choix(), c.choix);
    }
    EXPECT_EQ(TfrmPreviewDocuments::Description(-1), QStringLiteral("Pas de description."));
    EXPECT_EQ(TfrmPreviewDocuments::Description(1),
              QStringLiteral("Aperçu avant impression de la saisie du Service Annexe d'Hébergement. (Pièce B4)"));

    const struct { bool sah, immo; } etats[] = {{false, false}, {true, false}, {false, true}};
    for (const auto &e : etats) {
        TfrmPreviewDocuments dialog(e.sah, e.immo);
        EXPECT_EQ(dialog.rgList->Item(1)->isEnabled(), e.sah);
        EXPECT_EQ(dialog.rgList->Item(2)->isEnabled(), e.immo);
        EXPECT_TRUE(dialog.rgList->Item(0)->isChecked());
        EXPECT_EQ(dialog.stDescription->text(), QStringLiteral("Impression des pièces B1, B2, B3, B5, B6, B8, B9."));
    }

    {
        ModalWindows annule;   // cancels
        EXPECT_EQ(ShowPreviewDocuments(true, true), -1);
    }
    ModalWindows ok([](QDialog *d) {
        auto *dialog = qobject_cast<TfrmPreviewDocuments *>(d);
        dialog->rgList->Item(3)->click();
        dialog->BtOK->click();
        return true;
    });
    EXPECT_EQ(ShowPreviewDocuments(true, true), 30);
}

class DocumentsWorkflowTest : public StartupFixture
{
protected:
    void SetUp() override
    {
        StartupFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            dialogs.append(shown);
            const auto answer = reponses.find(shown.text);
            if (answer != reponses.end())
                return answer->second;
            return shown.buttons.testFlag(mbYes) ? int(mrYes) : int(mrOk);
        });
        if (!s_etabMade) {
            MakeEtab();
            s_etabMade = !HasFailure();
        }
        ResetEtab();
        scriptLogin({QStringLiteral("vek")});
        program = std::make_unique<QuillmarProgram>();
        ASSERT_TRUE(program->Demarre()) << dialogTexts().join(u'|').toStdString();
        noteLogServer();
        WhenShown<TdlgSelectEtab>([](TdlgSelectEtab &dialog) {
            for (int i = 0; i < dialog.cbListEtab->count(); ++i)
                if (dialog.cbListEtab->itemText(i).startsWith(kEtab))
                    dialog.cbListEtab->setCurrentIndex(i);
            QTest::mouseClick(dialog.BtOK, Qt::LeftButton);
        });
        ASSERT_TRUE(QTest::qWaitFor([] { return EtabCourant == kEtab; }, 10000));
        sortie = env->path(QStringLiteral("sortie"));
        QDir().mkpath(sortie);
        Report &maitre = BudgetDocumentsRegistry().ReportAutonome();
        maitre.printerSetup().outputFileName = QDir(sortie).filePath(QStringLiteral("pieces.pdf"));
        dialogs.clear();
        logged.clear();
    }

    void TearDown() override
    {
        if (program)
            program->Termine();
        program.reset();
        StartupFixture::TearDown();
    }

    // A balanced budget of 1 500 in chapter A1 and receipt chapter RG.
    static void MakeEtab()
    {
        exec(QStringLiteral("CALL `%1`.SPINSERTETABLISSEMENT(?, 'LYCEE DU PARC', '01', 'PARIS', 'M')"), {kEtab});
        for (int year : {2010, 2011}) {
            exec(QStringLiteral("CALL `%1`.SPINSERTFROMPLANCOMPTEREF(?, 'A')"), {year});
            exec(QStringLiteral("CALL `%1`.SPINSERTFROMCHAPITRESREF(?, ?, 'A')"), {kEtab, year});
        }
        exec(QStringLiteral("CALL `%1`.SPCREATENULLGESTION(?)"), {kEtab});
        exec(QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET VILLE = 'LYON', LIBELLE_ACADEMIE = 'LYON' "
                            "WHERE ETABLISSEMENT_ID = ?"),
             {kEtab});
    }

    // The establishment as each test starts: balanced, nothing printed yet.
    static void ResetEtab()
    {
        exec(QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET EDITION_CA = 'N', EDITION_AC = 'N', RESULT_CA = NULL, "
                            "EPCP = 'N', SAH = 'N', SUPPORT_IMMOBILIER = 'N', STATUT_JURIDIQUE = '1' "
                            "WHERE ETABLISSEMENT_ID = ?"),
             {kEtab});
        for (const char *table : {"CHAPITRES_MONTANTS", "LIGNES_BUDGETAIRES", "NOMENCLATURES_MARCHES", "RESERVES"})
            exec(QStringLiteral("DELETE FROM `%1`.%2 WHERE ETABLISSEMENT_ID = ?").replace(QStringLiteral("%2"),
                                                                                          QString::fromLatin1(table)),
                 {kEtab});
        exec(QStringLiteral("INSERT INTO `%1`.CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, "
                            "MONTANT_ENCOURS, TYPE_CHAPITRE) VALUES (?, 'A1 ', 2011, 1500, 1500, 'D'), "
                            "(?, 'RG ', 2011, 1500, 1500, 'R')"),
             {kEtab, kEtab});
        exec(QStringLiteral("INSERT INTO `%1`.LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                            "GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES (?, 2011, 'A1 ', '6061   ', '     ', 1500, 'D')"),
             {kEtab});
        exec(QStringLiteral("UPDATE `%1`.CONSTANTES SET NOMENCLATURE_REFERENCE = 'O', CODE_METROPOLE = 'M'"));
    }

    static void SetEtab(const QString &assignments)
    {
        exec(QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET ") + assignments + QStringLiteral(" WHERE ETABLISSEMENT_ID = ?"),
             {kEtab});
    }

    static QString Edition(const char *column)
    {
        return value(QStringLiteral("SELECT %2 FROM `%1`.ETABLISSEMENTS WHERE ETABLISSEMENT_ID = '")
                         .replace(QStringLiteral("%2"), QString::fromLatin1(column))
                     + kEtab + u'\'')
            .toString();
    }

    TfrmMain &main() const { return *program->MainWindow(); }

    // Runs a command of the Documents menu, answering its windows as `f` says.
    void Run(const char *item, Fenetres &f)
    {
        ModalWindows windows([&f](QDialog *dialog) {
            f.vues << QString::fromLatin1(dialog->metaObject()->className());
            if (auto *choix = qobject_cast<TfrmPreviewDocuments *>(dialog)) {
                if (f.choixAvant < 0)
                    return false;
                choix->rgList->Item(f.choixAvant)->click();
                choix->BtOK->click();
                return true;
            }
            if (qobject_cast<QPrintDialog *>(dialog)) {
                if (f.imprime)
                    dialog->accept();
                return f.imprime;
            }
            if (auto *apercu = qobject_cast<QPrintPreviewDialog *>(dialog)) {
                f.titresApercu << apercu->windowTitle();
                return false;
            }
            if (auto *notice = qobject_cast<TfrmDeseqChapSpe *>(dialog)) {
                if (f.noticeOK)
                    notice->BtOK->click();
                return f.noticeOK;
            }
            if (auto *extraction = qobject_cast<TfrmExportCaDBF *>(dialog)) {
                f.typeEdition = extraction->lbTypeEdition->text();
                if (f.extraction == 0)
                    return false;
                if (f.extraction == 2) {
                    extraction->rbDBF->click();
                    extraction->edRepertoire->setText(f.dossier);
                }
                extraction->btOK->click();
                return true;
            }
            return false;
        });
        auto *action = main().findChild<QAction *>(QLatin1String(item));
        ASSERT_NE(action, nullptr) << item;
        action->setEnabled(true);
        action->trigger();
        QCoreApplication::processEvents();
    }

    QStringList PdfFiles() const
    {
        return QDir(sortie).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name);
    }

    bool Asked(const QString &question) const { return dialogTexts().contains(question); }

    bool LoggedError(const QString &start) const
    {
        for (const LoggedEntry &entry : logged)
            if (entry.type == QStringLiteral("Erreur") && entry.msg.startsWith(start))
                return true;
        return false;
    }

    static inline bool s_etabMade = false;
    std::unique_ptr<QuillmarProgram> program;
    std::map<QString, int> reponses;
    QString sortie;
};

TEST_F(DocumentsWorkflowTest, TheAuthoritiesAskOnlyAfterAModifiedBoardResult)
{
    const struct { const char *resultat; int modifications; QStringList questions; bool dialogue; } cases[] = {
        // 'M': both questions; No to the first stops before anything prints.
        {"M", mrNo, {kModifications}, false},
        {"M", mrYes, {kModifications, kAttentionAC, kReserves}, true},
        // 'A': neither question.
        {"A", mrYes, {kReserves}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.resultat) + (c.modifications == mrNo ? " non" : " oui"));
        SetEtab(QStringLiteral("RESULT_CA = '%1'").arg(QString::fromLatin1(c.resultat)));
        dialogs.clear();
        reponses = {{kModifications, c.modifications}, {kReserves, mrNo}};
        Fenetres f;
        f.imprime = false;   // the print dialog, cancelled: nothing is marked
        Run("mmPrintAUT", f);
        EXPECT_EQ(dialogTexts(), c.questions);
        EXPECT_EQ(f.vues.contains(QStringLiteral("QPrintDialog")), c.dialogue) << f.vues.join(u',').toStdString();
        EXPECT_TRUE(PdfFiles().isEmpty());
        EXPECT_EQ(Edition("EDITION_AC"), QStringLiteral("N"));
        EXPECT_FALSE(IsPiecesImprimees);
    }
}

TEST_F(DocumentsWorkflowTest, RefusedChecksStopTheBoardCommand)
{
    const struct { const char *name; QStringList statements; QString message; } cases[] = {
        {"commande publique absente", {QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET EPCP = 'O'")},
         QStringLiteral("Vous n'avez pas saisi la commande publique.\rVous devez\r         - soit effectuer cette "
                        "saisie,\r         - soit modifier les paramètres Etablissement (Suivi de la Commande "
                        "Publique)")},
        {"montant prévisionnel nul",
         {QStringLiteral("UPDATE `%1`.ETABLISSEMENTS SET EPCP = 'O'"),
          QStringLiteral("INSERT INTO `%1`.RUBRIQUES_MARCHES VALUES ('%2', 'PAP', 'Papier', 'F') "
                         "ON DUPLICATE KEY UPDATE LIBELLE = 'Papier'"),
          QStringLiteral("INSERT INTO `%1`.NOMENCLATURES_MARCHES (ETABLISSEMENT_ID, CODE_RUBRIQUE, PROCEDURE_ACHAT_ID, "
                         "SEUIL_EPCP) SELECT '%2', 'PAP', MIN(PROCEDURE_ACHAT_ID), 0 FROM `%1`.PROCEDURES_ACHATS")},
         QStringLiteral("La commande publique comporte des nomenclatures de marché avec des montants prévisionnels "
                        "nuls.\r\rVous devez, par nomenclature de marché\r         - soit supprimer la ligne "
                        "correpondante,\r         - soit la modifier avec un montant prévisionnel non nul.\r\r"
                        "L'édition est impossible")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ResetEtab();
        for (QString sql : c.statements)
            exec(sql.replace(QStringLiteral("%2"), kEtab));
        dialogs.clear();
        Fenetres f;
        Run("mmPrintCA", f);
        EXPECT_EQ(dialogTexts(), QStringList{c.message});
        EXPECT_TRUE(f.vues.isEmpty()) << f.vues.join(u',').toStdString();
    }

    // The internal contributions: their notice shows for the mainland on the
    // reference chart only, and its cancel stops the command.
    ResetEtab();
    exec(QStringLiteral("INSERT INTO `%1`.LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, "
                        "MONTANT, TYPE_CHAPITRE) VALUES (?, 2011, 'A1 ', '6588   ', '     ', 120, 'D')"),
         {kEtab});
    const struct { const char *metropole; bool notice; } territoires[] = {{"M", true}, {"D", false}};
    for (const auto &t : territoires) {
        SCOPED_TRACE(t.metropole);
        CodeMetropole = QChar::fromLatin1(t.metropole[0]);
        SetEtab(QStringLiteral("EDITION_CA = 'O'"));   // a reprint: no question first
        dialogs.clear();
        Fenetres f;
        f.extraction = 0;
        Run("mmPrintCA", f);
        EXPECT_EQ(f.vues.value(0), t.notice ? QStringLiteral("TfrmDeseqContribService") : QStringLiteral("TfrmExportCaDBF"));
        EXPECT_EQ(f.vues.size(), 1) << f.vues.join(u',').toStdString();
    }
}

TEST_F(DocumentsWorkflowTest, TheSpecialServiceNoticeLetsTheUserGoOnOrStop)
{
    // R1 is a special-service chapter: 200 of expenses against 150 of receipts.
    exec(QStringLiteral("UPDATE `%1`.CHAPITRES SET CODE_SERVICE = 'S' WHERE ETABLISSEMENT_ID = ? AND CHAPITRE_ID = 'R1 '"),
         {kEtab});
    exec(QStringLiteral("INSERT INTO `%1`.CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, "
                        "MONTANT_ENCOURS, TYPE_CHAPITRE) VALUES (?, 'R1 ', 2011, 200, 200, 'D'), (?, 'R1 ', 2011, 150, 150, 'R')"),
         {kEtab, kEtab});
    EXPECT_EQ(main().VerifDesequilibreChapSpe(false), int(mrNo));
    EXPECT_FALSE(main().dmMain().tqDesequiChapSpe->isOpen());

    for (const bool ok : {true, false}) {
        SCOPED_TRACE(ok ? "OK" : "annuler");
        Fenetres f;
        f.noticeOK = ok;
        f.extraction = 0;
        Run("mmPrintBeforeCA", f);
        const QStringList attendu = ok ? QStringList{QStringLiteral("TfrmDeseqChapSpe"), QStringLiteral("TfrmExportCaDBF")}
                                       : QStringList{QStringLiteral("TfrmDeseqChapSpe")};
        EXPECT_EQ(f.vues.mid(f.vues.indexOf(QStringLiteral("TfrmDeseqChapSpe"))), attendu);
        EXPECT_FALSE(main().dmMain().tqDesequiChapSpe->isOpen());
    }

    // A balanced special service passes without the notice.
    exec(QStringLiteral("UPDATE `%1`.CHAPITRES_MONTANTS SET MONTANT_TOTAL = 200 WHERE ETABLISSEMENT_ID = ? "
                        "AND CHAPITRE_ID = 'R1 '"),
         {kEtab});
    EXPECT_EQ(main().VerifDesequilibreChapSpe(true), int(mrOk));
}

TEST_F(DocumentsWorkflowTest, ACancelledGeneralPiecesDialogPrintsNothingMore)
{
    // Before the board: the general pieces on the screen set the flag ...
    Fenetres avant;
    Run("mmPrintBeforeCA", avant);
    EXPECT_EQ(avant.titresApercu, QStringList{QStringLiteral("Aperçu de la piece B1")});
    EXPECT_EQ(avant.typeEdition, QStringLiteral("Edition avant le CA"));

    // ... which a cancelled board print does not take for its own.
    reponses = {{kReserves, mrNo}};
    Fenetres f;
    f.imprime = false;
    Run("mmPrintCA", f);
    EXPECT_TRUE(Asked(kEmplois));
    EXPECT_TRUE(Asked(kAttentionCA));
    EXPECT_TRUE(f.vues.contains(QStringLiteral("QPrintDialog")));
    EXPECT_TRUE(PdfFiles().isEmpty());
    EXPECT_FALSE(IsPiecesImprimees);
    EXPECT_EQ(Edition("EDITION_CA"), QStringLiteral("N"));
    BudgetDocuments &documents = BudgetDocumentsRegistry();
    EXPECT_TRUE(documents.ReportAutonome().printDialogShown());
}

TEST_F(DocumentsWorkflowTest, TheExtractionQuestion)
{
    // A folder that does not exist: the message, the dialog stays open.
    ModeDocument = 1;
    const QString absent = env->path(QStringLiteral("absent"));
    int tag = -1;
    bool resteOuvert = false;
    {
    ModalWindows windows([&](QDialog *d) {
        auto *dialog = qobject_cast<TfrmExportCaDBF *>(d);
        if (!dialog)
            return false;
        EXPECT_EQ(dialog->lbTypeEdition->text(), QStringLiteral("Edition pour le CA"));
        EXPECT_TRUE(dialog->edRepertoire->isEnabled());
        dialog->rbImprime->click();
        EXPECT_FALSE(dialog->edRepertoire->isEnabled());
        dialog->rbDBF->click();
        EXPECT_TRUE(dialog->btParcourir->isEnabled());
        dialog->edRepertoire->setText(QStringLiteral("  ") + absent + QStringLiteral(" "));
        dialog->btOK->click();
        QCoreApplication::processEvents();
        resteOuvert = dialog->isVisible();
        return false;   // then cancelled
    });
    tag = QuestionExtraction(&main());
    }
    EXPECT_TRUE(resteOuvert);
    EXPECT_EQ(tag, 0);
    ASSERT_FALSE(dialogs.isEmpty());
    EXPECT_EQ(dialogs.last().text, absent + QStringLiteral(" : le répertoire n'existe pas."));
    EXPECT_EQ(dialogs.last().kind, -1);

    // A failing extraction: its message, and nothing prints. A folder stands
    // where the first file must go.
    const QString dossier = env->path(QStringLiteral("dbf"));
    QDir().mkpath(QDir(dossier).filePath(QStringLiteral("FPB1") + kEtab.mid(5, 3) + QStringLiteral(".dbf")));
    SetEtab(QStringLiteral("EDITION_CA = 'O'"));
    dialogs.clear();
    Fenetres f;
    f.extraction = 2;
    f.dossier = dossier;
    Run("mmPrintCA", f);
    ASSERT_EQ(dialogs.size(), 1) << dialogTexts().join(u'|').toStdString();
    EXPECT_TRUE(dialogs[0].text.startsWith(QStringLiteral("Export DBF : \r"))) << dialogs[0].text.toStdString();
    EXPECT_EQ(dialogs[0].kind, int(mkError));
    EXPECT_TRUE(LoggedError(QStringLiteral("KWEN:EXPORT DBF :\r")));
    EXPECT_FALSE(f.vues.contains(QStringLiteral("QPrintDialog")));
    EXPECT_TRUE(PdfFiles().isEmpty());

    // Before the board after a board print: the question says so.
    Fenetres avant;
    avant.extraction = 0;
    Run("mmPrintBeforeCA", avant);
    EXPECT_EQ(avant.typeEdition, QStringLiteral("Edition avant le CA"));
    EXPECT_EQ(ModeDocument, 0);
}
