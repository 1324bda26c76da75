// TfrmSAHAssist: the checks of the tables and the save of the whole entry in
// one transaction.
#include "sah_assist.h"

#include "DonneesAssistantSAH.h"
#include "DataModuleHelpers.h"
#include "LignesSAH.h"
#include "Main.h"
#include "MessageVek.h"
#include "NumberEdit.h"
#include "SaveSAH.h"
#include "StringGridMod1.h"
#include "Tools.h"
#include "UBoutonsVek.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>

using namespace DataModuleHelpers;

namespace {

const QString kDetailCreation = QStringLiteral("Création des lignes SAH");

} // namespace

bool TfrmSAHAssist::CheckTable(int Table, TStringGridMod *Grid)
{
    if (Table == PageSAH::IN2 || Table == PageSAH::DP2)
        return CheckEtablissements(Grid);
    if (Table == PageSAH::PAIR)
        return CheckAuPair();
    if (Table == PageSAH::TRS)
        return CheckTrousseaux();
    if (Table == PageSAH::PCC) {
        // Each deduction line is saved equal to the annex saved with it.
        SetDeductionLines();
        ComputePCC();
        return CheckPCC();
    }
    if (Table == PageSAH::Depenses && Lu(stCreditNourriture).isNegative()) {
        HideProgress();
        const bool corriger = MessageDlgVek(QStringLiteral("Crédit nourriture négatif. Voulez-vous le corriger ?"),
                                            mkConfirmation, TMsgDlgButtons(mbYes) | mbNo)
                              == mrYes;
        if (corriger)
            return false;
        ShowProgress();
    }
    return true;
}

void TfrmSAHAssist::btCloseClick()
{
    if (FSaving)
        return;
    bool enregistre = false;
    RunGuarded([this, &enregistre] { enregistre = Save(); });
    if (!enregistre)
        return;
    FDone = true;
    done(mrOk);
    MsgInfo(QStringLiteral("Pensez à demander la génération automatique dès que la saisie du SAH est correctement "
                           "effectuée"));
}

// True once committed. A check that stops the save, or a write that fails,
// rolls everything back; the assistant keeps what was typed.
bool TfrmSAHAssist::Save()
{
    FSaving = true;
    FEtatsControles.clear();
    const QList<QWidget *> controles{nbPages, btPrevious, btNext, btClose, btCancel, btHelp};
    for (QWidget *controle : controles) {
        FEtatsControles.append({controle, controle->isEnabled()});
        controle->setEnabled(false);
    }
    FSablier = std::make_unique<WaitCursor>();
    FGauge = new TfrmGauge(this);
    FGauge->show();
    FGauge->Repeint(true);
    QPointer<TfrmGauge> gauge = FGauge;
    FDonnees->Progression = {[gauge](const QString &code, int lignes) {
                                 if (gauge)
                                     gauge->Debut(code, lignes);
                             },
                             [gauge] {
                                 if (gauge)
                                     gauge->Pas();
                             }};
    bool enregistre = false;
    try {
        FDonnees->Debute();
        if (SaveTables()) {
            FDonnees->FixeTotal(QStringLiteral("CN"), Lu(stCreditNourriture));
            SaveRecap(lvRecettes, QStringLiteral("RCP"));
            SaveRecap(lvDepenses, QStringLiteral("DCP"));
            SaveGlobalAmounts();
            FDonnees->Valide();
            enregistre = true;
        } else {
            FDonnees->Annule();
        }
    } catch (const EchecSauvegardeSAH &echec) {
        FDonnees->Annule();
        EndSave();
        MsgError(echec.message());
        LogError(echec.message(), kDetailCreation + QStringLiteral(" : ") + echec.Cause);
        return false;
    } catch (...) {
        // Whatever else went wrong, the transaction and the frozen controls
        // must not outlive the save.
        FDonnees->Annule();
        EndSave();
        throw;
    }
    EndSave();
    return enregistre;
}

// The tables shown, in their order; false when a check stopped the save.
bool TfrmSAHAssist::SaveTables()
{
    for (int i = 1; i < FTables.size(); ++i) {
        const int table = FTables[i].Table;
        const int page = FTables[i].Page;
        if (!FLoaded[std::size_t(table)]) {
            if (EstTableDeLignes(table)) {
                LogInfo(QStringLiteral("Chargement du tableau %1").arg(SAHCodes(table)),
                        QStringLiteral("Enregistrement du SAH"));
                LoadTable(table);
                FLoaded[std::size_t(table)] = true;
            }
            PreparePage(page);
        }
        if (!CheckTable(table, GridOfPage(page)))
            return false;
        SaveTable(table);
        if (table == PageSAH::PCC)
            SaveDeductionTables();
    }
    return true;
}

void TfrmSAHAssist::SaveTable(int Table)
{
    SaveTable(SAHCodes(Table), GridOfPage(Table), TableSAH(Table).Forme);
}

void TfrmSAHAssist::SaveTable(const QString &Code, TStringGridMod *Grid, TFormeLigneSAH Forme)
{
    if (!Grid)
        return;
    const Montant net = Grid->LabelTotal() ? Lu(Grid->LabelTotal()) : Montant();
    FDonnees->EcritLignes(Code, LignesDeLaGrille(Code, Forme, *Grid, FCategories, net));
}

// The annexes of the meals bought and sold follow the users' contribution.
// Which of them the entry holds is read again here: a read error rolls the
// save back rather than dropping an annex.
void TfrmSAHAssist::SaveDeductionTables()
{
    const bool repasAchetes = FOptions.PCRepAch == u"O";
    const bool repasVendus = FOptions.PCRepFou == u"O";
    if (!repasAchetes && !repasVendus)
        return;
    const QHash<QString, int> comptes = FDonnees->CompteSousCategories(EtabCourant);
    const auto existe = [&comptes](std::initializer_list<const char *> codes) {
        for (const char *code : codes)
            if (comptes.value(QLatin1String(code)) > 0)
                return true;
        return false;
    };
    QStringList annexes;
    if (repasAchetes && existe({"IN0", "IN1"}))
        annexes << QStringLiteral("DRI");
    if (repasAchetes && existe({"DF0", "DF1", "DT0", "DT1"}))
        annexes << QStringLiteral("DRD");
    if (repasAchetes && existe({"CM"}))
        annexes << QStringLiteral("DRC");
    if (repasVendus && existe({"RP"}))
        annexes << QStringLiteral("DRF");
    for (const QString &code : annexes)
        SaveTable(code, FGrillesDeduction.value(code), TFormeLigneSAH::Produit);
}

// Its lines up to the first without caption (the total is never written),
// those of 0 left out.
void TfrmSAHAssist::SaveRecap(QTreeWidget *List, const QString &Code)
{
    QList<TLigneAEcrire> lignes;
    for (int i = 0; i < List->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = List->topLevelItem(i);
        if (item->text(0).isEmpty())
            break;
        const Montant montant = Lu(item->text(1));
        if (!montant.isZero())
            lignes.append(LigneDeRecap(Code, item->text(0), montant, i));
    }
    FDonnees->EcritLignes(Code, lignes, true);
}

void TfrmSAHAssist::SaveGlobalAmounts()
{
    if (FOptions.FCSHGlobal())
        FDonnees->EcritGlobal(LigneGlobale(QStringLiteral("FCSH"), edMontFCSH->Value()));
    if (FOptions.RPIGlobal())
        FDonnees->EcritGlobal(LigneGlobale(QStringLiteral("RPI"), edMontRPI->Value()));
}

// The progress window goes, and what the user did during the save is
// handed out while the controls still refuse it.
void TfrmSAHAssist::EndSave()
{
    delete FGauge;
    FSablier.reset();
    FDonnees->Progression = {};
    QCoreApplication::processEvents();
    for (const auto &[controle, actif] : FEtatsControles)
        if (controle)
            controle->setEnabled(actif);
    FEtatsControles.clear();
    FSaving = false;
}

void TfrmSAHAssist::HideProgress()
{
    if (FGauge)
        FGauge->hide();
    if (FSablier)
        FSablier->restore();
}

void TfrmSAHAssist::ShowProgress()
{
    if (FGauge)
        FGauge->show();
    FSablier = std::make_unique<WaitCursor>();
}
