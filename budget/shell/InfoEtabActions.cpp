// The commands of the establishment parameters: the attached establishments,
// the boarding-service options, OK and the closing of the dialog.
#include "InfoEtab.h"

#include "DataModuleHelpers.h"
#include "MavoDBGrid.h"
#include "ParametresEtablissement.h"
#include "ProprietesSAHService.h"
#include "RadioGroup.h"
#include "SACD.h"
#include "ServiceUnavailable.h"
#include "SqlDataSet.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>

using namespace DataModuleHelpers;

namespace {

// Heads the log details of the steps of MetAJourOptionsSAH that follow the saving of the options;
// when an error was caught, its text comes after " : ".
const QString kDetailSAH = QStringLiteral("TfrmInfoEtab.btSAHPropertyClick");

// What a command on ETAB_SACD logs and shows. The texts with the code leave
// its place marker for it.
struct TextesSACD
{
    // echecAppel is logged as it stands when the call throws. echecCode and succes go through
    // .arg(code) in ExecuteSACD, so each must arrive there with exactly one place marker still
    // open.
    QString echecAppel;
    QString echecCode;
    QString detailEchec;
    QString boite;
    QString succes;
    QString detailSucces;
};

// Runs the procedure; a call that fails counts as code 1. True on code 0.
bool ExecuteSACD(const std::function<int()> &appel, const TextesSACD &textes)
{
    // Starting at 1 lets a thrown error fall through to the test below. Such a call therefore
    // leaves two log entries, the error's own text and then the text with code 1, but shows a
    // single message box.
    int code = 1;
    try {
        code = appel();
    } catch (const VekError &e) {
        LogError(textes.echecAppel, e.message());
    }
    if (code != 0) {
        LogError(textes.echecCode.arg(code), textes.detailEchec);
        MsgError(textes.boite);
        return false;
    }
    LogInfo(textes.succes.arg(code), textes.detailSucces);
    return true;
}

// A point of the dialog's transaction to come back to: the options of the
// boarding service and the deletions they bring are kept or undone together.
const QString kPointOptionsSAH = QStringLiteral("OPTIONS_SAH");

// Only an explicit Yes gives true. Whatever else ends the box counts as a refusal, so the callers
// can stop there without telling the cases apart.
bool Confirme(const QString &question)
{
    return MessageDlgVek(question, mkConfirmation, TMsgDlgButtons(mbYes) | mbNo, 0, mbNo) == mrYes;
}

} // namespace

// --- Attached establishments ------------------------------------------------

void TfrmInfoEtab::ApresSACD()
{
    // A list that cannot be read again is only logged: the procedure has already run, and the
    // buttons and OK must still be brought up to date with whatever the list now holds.
    try {
        FDonnees->RouvreSACD();
    } catch (const VekError &e) {
        LogError(QStringLiteral("KWEN : Impossible de relire les établissements SACD de %1").arg(FEtab), e.message());
    }
    // Both updates come after the reopening because the number of attached establishments may have
    // changed, and with it what the dialog allows.
    MajBoutonsSACD();
    MajOK();
}

void TfrmInfoEtab::btAddClick()
{
    // ShowSACD receives the insertion as a callback, whose result tells it whether the number was
    // added. The two-value .arg(numero, FEtab) fills %1 and %2 in one pass and leaves %3, which
    // ExecuteSACD then fills with the code.
    const auto ajoute = [this](const QString &numero) {
        return ExecuteSACD(
            [&] { return FDonnees->AjouteSACD(numero); },
            {QStringLiteral("Erreur de procédure stockée Ajout d'un établissement SACD"),
             QStringLiteral("Impossible d'insérer %1, %2 dans ETAB_SACD (Code:%3)").arg(numero, FEtab),
             QStringLiteral("Insertion d'un établissement SACD"),
             QStringLiteral("Erreur de création du nouveau établissement SACD."),
             QStringLiteral("Insertion de %1, %2 réussie dans ETAB_SACD (Code:%3)").arg(numero, FEtab),
             QStringLiteral("Insertion d'un établissement SACD")});
    };
    QString numero;
    // numero is declared here because ShowSACD takes it as a parameter; the callback gets its own
    // number. The list is reread only if ShowSACD reports success.
    if (ShowSACD(numero, FEtab, this, ajoute))
        ApresSACD();
}

void TfrmInfoEtab::btDeleteClick()
{
    // With no current row in the grid, or an empty list, the command ends silently, before
    // anything is asked.
    const QModelIndex current = DBGridSACD->currentIndex();
    SqlDataSet *liste = FDonnees->tqEtabSACD;
    if (!current.isValid() || liste->isEmpty())
        return;
    // The column is found by name and the value read at the grid's row number, so the position of
    // the data set's own cursor does not matter. This requires the grid to show the rows in the
    // order of the data set. Trailing blanks are cut so that the question, the log and the
    // procedure all get the bare number.
    const int colonne = liste->field(QStringLiteral("ETAB_ID")).column();
    const QString numero = TrimRight(liste->valueAt(current.row(), colonne).toString());
    if (!Confirme(QStringLiteral("Confirmer la suppression de l'établissement SACD %1 ?").arg(numero)))
        return;
    const bool fait = ExecuteSACD(
        [&] { return FDonnees->SupprimeSACD(numero); },
        {QStringLiteral("Erreur de procédure stockée Suppression d'un établissement SACD"),
         QStringLiteral("Impossible de supprimer %1 dans ETAB_SACD (Code: %2)").arg(numero),
         QStringLiteral("Suppression d'établissement SACD"),
         QStringLiteral("Impossible de supprimer cet établissement SACD."),
         QStringLiteral("Suppression de %1 réussie dans ETAB_SACD (Code: %2)").arg(numero),
         QStringLiteral("Suppression d'un établissement SACD")});
    // A refused or failed deletion leaves the list as shown, so it is not read again.
    if (fait)
        ApresSACD();
}

// With demander false the deletion starts at once, without a question; the caller then answers for
// the user's consent.
void TfrmInfoEtab::btDeleteAllClick(bool demander)
{
    if (demander && !Confirme(QStringLiteral("Confirmer la suppression de tous les établissements SACD de %1 ?").arg(FEtab)))
        return;
    // Filling in FEtab uses up %1, so the code lands in %2. The result is dropped on purpose,
    // since the list is reread in both cases and ExecuteSACD has already told the user of a
    // failure.
    ExecuteSACD([&] { return FDonnees->SupprimeTousSACD(); },
                {QStringLiteral("Erreur de procédure stockée Suppression de tous les établissements SACD"),
                 QStringLiteral("Impossible de supprimer les établissements SACD de %1 dans ETAB_SACD (Code: %2)")
                     .arg(FEtab),
                 QStringLiteral("Suppression d'établissement SACD"),
                 QStringLiteral("Impossible de supprimer tous les établissements SACD."),
                 QStringLiteral("Suppression de tous les établissements SACD de %1 réussie dans ETAB_SACD (Code: %2)")
                     .arg(FEtab),
                 QStringLiteral("Suppression d'un établissement SACD")});
    // Even a failure may have left the list otherwise than it was shown.
    ApresSACD();
}

// --- Boarding-service options -------------------------------------------------

void TfrmInfoEtab::btSAHPropertyClick()
{
    // The boarding-service functions come through this set of services. It is checked for
    // completeness before the first of them is called, which also covers PurgeSAH, used later by
    // MetAJourOptionsSAH.
    const ProprietesSAHService::Services &services = ProprietesSAHService::Courants();
    if (!services.Complets()) {
        MsgWarning(ServiceUnavailable(QStringLiteral("La fenêtre des propriétés du SAH")).message());
        return;
    }
    // The question is asked only when an entry exists that new options would delete. It mentions
    // the generated budget lines only if they were generated as well, so that the user is told
    // exactly what will be lost.
    if (services.IsSAHSaisi()) {
        const QString question =
            services.IsGenerationEffectuee()
                ? QStringLiteral("La génération automatique des lignes budgétaires du SAH ainsi que la saisie du SAH ont "
                                 "été effectuées. Si vous modifiez les propriétés du SAH, les lignes budgétaires seront "
                                 "supprimées ainsi que toute la saisie du SAH. Voulez-vous continuer ?")
                : QStringLiteral("La saisie du SAH a été effectuée, si vous modifiez les propriétés du SAH, cette saisie "
                                 "sera supprimée. Voulez-vous continuer ?");
        if (!Confirme(question))
            return;
    }
    // EditeOptions fills this local copy, and nothing is saved unless it returns true. The result
    // of MetAJourOptionsSAH is not needed here, because it shows its own message on failure.
    TOptionsSAH options;
    if (services.EditeOptions(this, options))
        MetAJourOptionsSAH(options);
}

// Works in a fixed order: set the savepoint, save the options, delete the entry, purge the budget
// lines of the preparation chapter, release the savepoint. True means that all of it went through,
// but nothing is final yet: BtOKClick commits it, and closing without OK rolls it back with the
// rest of the dialog.
bool TfrmInfoEtab::MetAJourOptionsSAH(const TOptionsSAH &options)
{
    // The entry and the generated lines go only with options that were saved:
    // a failure anywhere leaves the options, the entry and the lines as they were.
    try {
        // If the savepoint itself fails, nothing has been changed and there is nothing to return
        // to, so this path returns false directly instead of going through annule.
        FdmMain.Savepoint(kPointOptionsSAH);
    } catch (const VekError &e) {
        LogError(QStringLiteral("KWEN : Impossible de mettre à jour la table SAH."), e.message());
        MsgError(QStringLiteral("KWEN : Impossible de mettre à jour la table SAH."));
        return false;
    }
    // Goes back to the savepoint only, so attached establishments added or deleted earlier in the
    // same transaction are kept. It returns false whatever happens, which lets each failing step
    // end with "return annule()". A failed rollback is logged without a second box, as the step
    // has already shown its message.
    const auto annule = [this] {
        try {
            FdmMain.RollbackToSavepoint(kPointOptionsSAH);
        } catch (const VekError &e) {
            LogError(QStringLiteral("KWEN : Annulation des propriétés du SAH impossible"), e.message());
        }
        return false;
    };
    int code = -1;
    try {
        code = FDonnees->MetAJourSAH(options);
    } catch (const VekError &) {
        LogError(QStringLiteral("KWEN : Impossible de mettre à jour la table SAH."),
                 QStringLiteral("Impossible d'exécuter la procédure stockée."));
        MsgError(QStringLiteral("KWEN : Impossible de mettre à jour la table SAH. Impossible d'exécuter la procédure "
                                "stockée."));
        return annule();
    }
    // The procedure can fail in two ways, by throwing or by returning a code other than 0. Both
    // undo the work, but only this one has a code to log.
    if (code != 0) {
        LogError(QStringLiteral("KWEN : Impossible de mettre à jour la table SAH."),
                 QStringLiteral("Code : %1").arg(code));
        MsgError(QStringLiteral("KWEN : Impossible de mettre à jour la table SAH."));
        return annule();
    }
    LogInfo(QStringLiteral("Mise à jour de la table SAH réussie."));
    // The deletions start only once the options have been accepted. In the opposite order, refused
    // options would depend on the rollback alone to bring the entry back.
    try {
        FdmMain.SupprimeSAH();
    } catch (const VekError &e) {
        LogError(QStringLiteral("KWEN : Impossible de supprimer les lignes SAH."), kDetailSAH + QStringLiteral(" : ") + e.message());
        MsgError(QStringLiteral("KWEN : Impossible de supprimer les lignes SAH."));
        return annule();
    }
    // Stays at -1 if either call below throws, so an error and a non-zero result meet in the same
    // test: one box, one rollback. An error is logged twice, first with its own text.
    int purge = -1;
    try {
        // GetChapPrepa fills both strings, but the purge needs only the chapter.
        QString chapitre, codeService;
        FdmMain.GetChapPrepa(FEtab, chapitre, codeService, false);
        purge = ProprietesSAHService::Courants().PurgeSAH(chapitre);
    } catch (const VekError &e) {
        LogError(QStringLiteral("KWEN : Impossible de supprimer les lignes budgétaires du SAH."),
                 kDetailSAH + QStringLiteral(" : ") + e.message());
    }
    if (purge != 0) {
        LogError(QStringLiteral("KWEN : Impossible de supprimer les lignes budgétaires du SAH."), kDetailSAH);
        MsgError(QStringLiteral("KWEN : Impossible de supprimer les lignes budgétaires du SAH."));
        return annule();
    }
    try {
        FdmMain.ReleaseSavepoint(kPointOptionsSAH);
    } catch (const VekError &) {
        // The work is done; the point to come back to goes with the transaction.
    }
    return true;
}

// --- OK -----------------------------------------------------------------------

bool TfrmInfoEtab::PeutEnregistrer()
{
    // The page is brought to the front before the focus is set, so that the control is visible
    // when it receives it. A null control only turns the page. It returns false so that each check
    // can refuse in a single statement.
    const auto refuse = [this](QWidget *page, QWidget *control, const QString &warning) {
        PageControl->setCurrentWidget(page);
        if (control)
            control->setFocus();
        MsgWarning(warning);
        return false;
    };
    // The checks run one after the other and stop at the first refusal, so the user sees one
    // warning at a time. The sub-categories are looked up only if the establishment runs a
    // boarding service; the count that comes back is not used here.
    const bool sah = DBRGSAH->ItemIndex() == Oui;
    int sousCategories = 0;
    if (sah && FdmMain.IsSousCategoriesVides(QString(), sousCategories))
        return refuse(tsOthers, DBRGSAH,
                      QStringLiteral("L'établissement %1 gère un Service Annexe d'Hébergement. Vous devez saisir les "
                                     "sous-catégories d'hébergement.")
                          .arg(FEtab));
    // No control is given here: what is missing is a row of the attached establishments, not the
    // value of a field.
    if (DBRGStatutJuridique->ItemIndex() == SupportSACD && FDonnees->tqEtabSACD->isEmpty())
        return refuse(tsStatut, nullptr,
                      QStringLiteral("Un établissement support de SACD doit gérer au moins un établissement SACD."));
    if (sah && DBLCBChapPrepa->currentText().trimmed().isEmpty())
        return refuse(tsOthers, DBLCBChapPrepa, QStringLiteral("Vous devez saisir le chapitre de restauration."));
    // The checks that may throw are grouped here. An error counts as a refusal, because settings
    // that could not be verified must not be saved.
    try {
        // Three conditions must hold before the question is asked: procurement was followed until
        // now, its box has just been cleared, and the establishment already has procurement
        // nomenclatures. The last one is tested only if the first two hold. On No, the focus
        // returns to the box with no further warning.
        if (IsEPCPEtabCourant && !DBCB_EPCP->isChecked() && !FdmMain.IsNomenclaturesMarchesVides(FEtab)
            && !Confirme(QStringLiteral("Vous ne souhaitez plus suivre la commande publique alors que la saisie a "
                                        "commencé.\rValidez-vous ce choix ? "))) {
            PageControl->setCurrentWidget(tsOthers);
            DBCB_EPCP->setFocus();
            return false;
        }
        // Two establishments of the same name could not be told apart in the lists.
        const QString homonyme = FDonnees->HomonymeDe(DBEdit2->text());
        // An empty result means that the name is free; otherwise it identifies the establishment
        // that bears it, which the warning quotes.
        if (!homonyme.isEmpty())
            return refuse(tsGeneral, DBEdit2,
                          QStringLiteral("L'établissement %1 possède un patronyme identique.").arg(homonyme));
    } catch (const VekError &e) {
        LogError(QStringLiteral("KWEN : Vérification des paramètres de l'établissement %1 impossible").arg(FEtab),
                 e.message());
        MsgError(QStringLiteral("Erreurs, consulter le log."));
        return false;
    }
    return true;
}

// Carries the controls over to the row, column by column, through Modifie. BtOKClick calls
// Enregistre right afterwards, and calls this only once PeutEnregistrer has accepted the contents.
void TfrmInfoEtab::VersLigne()
{
    const struct { QLineEdit *edit; const char *colonne; } champs[] = {
        {DBEdit2, "PATRONYME"},     {DBEdit3, "ADRESSE1"},     {DBEdit4, "ADRESSE2"},   {DBEdit5, "CODE_POSTAL"},
        {DBEdit6, "VILLE"},         {DBEdit7, "TELEPHONE"},    {DBEdit8, "TELECOPIE"},  {DBEdit9, "EMAIL"},
        {DBEdit10, "NOM_MINISTERE"}, {DBEdit11, "NOM_CHEF_ETAB"}, {DBEdit12, "NOM_AG_COMP"},
        {DBEdit13, "LIB_AG_COMP"},
    };
    for (const auto &champ : champs)
        FDonnees->Modifie(QString::fromLatin1(champ.colonne), champ.edit->text().trimmed());

    // A collectivity typed by hand wins over the radio buttons. Without one, the chosen button
    // gives DEPARTEMENT (index 0) or REGION, provided CollectiviteLiee() holds. If neither
    // applies, COLLECTIVITE_RAT is not touched.
    const QString autre = DBEdCollectivite->text().trimmed();
    if (!autre.isEmpty())
        FDonnees->Modifie(QStringLiteral("COLLECTIVITE_RAT"), autre);
    else if (CollectiviteLiee() && DBRGCollectivite->ItemIndex() >= 0)
        FDonnees->Modifie(QStringLiteral("COLLECTIVITE_RAT"),
                          DBRGCollectivite->ItemIndex() == 0 ? QStringLiteral("DEPARTEMENT") : QStringLiteral("REGION"));
    FDonnees->Modifie(QStringLiteral("LIB_COL_RAT"), cbCollectivite->currentText().trimmed());
    // Code and label are written as a pair, or not at all, so that they cannot describe two
    // different academies.
    if (DBLookupComboBox2->isEnabled() && DBLookupComboBox2->currentIndex() >= 0) {
        FDonnees->Modifie(QStringLiteral("CODE_ACADEMIE"), DBLookupComboBox2->currentData().toString());
        FDonnees->Modifie(QStringLiteral("LIBELLE_ACADEMIE"), DBLookupComboBox2->currentText().trimmed());
    }

    // The item index picks the character to store: in "123" index 0 gives 1 and index 2 gives 3,
    // in "ON" index 0 gives O and index 1 gives N. The string must have one character per button,
    // in the order of the buttons, so a button added to a group needs its character here.
    const struct { TRadioGroup *group; const char *colonne; const char *codes; } choix[] = {
        {DBRGStatutJuridique, "STATUT_JURIDIQUE", "123"}, {DBRGTypeEtab, "TYPE_ETAB", "123"},
        {DBRGSupport, "SUPPORT_IMMOBILIER", "ON"},        {DBRGSAH, "SAH", "ON"},
    };
    // A group with nothing selected has index -1 and is skipped, which leaves its column
    // unchanged.
    for (const auto &c : choix)
        if (c.group->ItemIndex() >= 0)
            FDonnees->Modifie(QString::fromLatin1(c.colonne), QString(QLatin1Char(c.codes[c.group->ItemIndex()])));

    // Chapter codes are stored padded to their three characters.
    const struct { QComboBox *box; const char *colonne; } chapitres[] = {
        {DBLCBChapCours, "CHAP_COURS"}, {DBLCBChapPrepa, "CHAP_PREPA"}};
    // "F1" becomes "F1 " with one trailing blank, while a code of three characters or more stays
    // as it is. An empty choice is kept empty instead of turning into three blanks.
    for (const auto &chapitre : chapitres) {
        const QString code = chapitre.box->currentText().trimmed();
        FDonnees->Modifie(QString::fromLatin1(chapitre.colonne), code.isEmpty() ? code : code.leftJustified(3));
    }
    FDonnees->Modifie(QStringLiteral("EPCP"), BoolToON(DBCB_EPCP->isChecked()));
}

void TfrmInfoEtab::BtOKClick()
{
    // In read-only mode OK saves nothing, and the checks are not even run. Otherwise
    // PeutEnregistrer has already told the user why it refused.
    if (FLectureSeule || !PeutEnregistrer()) {
        SetFormModalResult(BtOK, mrNone);
        return;
    }
    const QString echec = QStringLiteral("Impossible d'enregistrer les paramètres de l'établissement %1.").arg(FEtab);
    try {
        VersLigne();
        FDonnees->Enregistre();
    } catch (const VekError &e) {
        // The row was not written: the dialog and its transaction stay open,
        // so that the user may correct it or cancel everything.
        SetFormModalResult(BtOK, mrNone);
        LogError(echec, e.message());
        MsgError(echec + QStringLiteral("\r") + FilterMessage(e.message()));
        return;
    }
    // The commit must come before the dialog closes, because done() rolls back a transaction that
    // is still open.
    try {
        FdmMain.Commit();
    } catch (const VekError &e) {
        // Nothing of the dialog was kept: it closes as cancelled.
        try {
            FdmMain.Rollback();
        } catch (const VekError &) {
            // The commit's failure is the one to report.
        }
        // As in done(), the pending changes of the row are dropped after the rollback. The result
        // is mrCancel, so the caller does not take the parameters as saved.
        FDonnees->Annule();
        SetFormModalResult(BtOK, mrCancel);
        LogError(echec, e.message());
        MsgError(echec + QStringLiteral("\r") + FilterMessage(e.message()));
        return;
    }
    // Changed only after the commit: PeutEnregistrer compares the box with the former value of
    // this flag, and a failed save must leave flag and label as they were.
    IsEPCPEtabCourant = DBCB_EPCP->isChecked();
    FLibelle = DBEdit2->text().trimmed();
    LogInfo(QStringLiteral("Mise à jour réussie de l'établissement %1").arg(FEtab),
            QStringLiteral("Mise à jour Etablissement"));
}

// Accepting, rejecting and closing the window all end in QDialog::done, so the clean-up is written
// once, here. After a successful OK the transaction is over and the rollback is skipped.
void TfrmInfoEtab::done(int result)
{
    // Closing without OK undoes the row, the attached establishments and the
    // boarding-service options; a viewer has no transaction of its own.
    if (!FLectureSeule && FdmMain.InTransaction()) {
        // A failed rollback is logged but does not stop the closing: the row is still cancelled
        // and the data sets are still closed.
        try {
            FdmMain.Rollback();
        } catch (const VekError &e) {
            LogError(QStringLiteral("KWEN : Annulation de la transaction impossible"), e.message());
        }
        FDonnees->Annule();
    }
    FdmMain.CloseDataSets(FDonnees);
    QDialog::done(result);
}
