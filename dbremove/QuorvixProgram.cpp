/*
 * Leads the removal from the first check to the exit code. Execute builds the data module, runs
 * Supprime and turns a VekError into a message and a stop. Supprime goes through its checks in
 * order, and each one that fails ends the run before anything is dropped: the database exists, its
 * names are accepted, the user agrees, nobody else is connected.
 */
#include "QuorvixProgram.h"

#include "MessageVek.h"
#include "ServerLog.h"
#include "UFMsg.h"
#include "UdmMain.h"
#include "VekError.h"

#include <memory>

namespace Quorvix {

namespace {

constexpr int kPoursuivre = 0;
constexpr int kArreter = 1;

const QString kFinDeLigne = QStringLiteral("\r\n");

QString guillemets(const QString &texte)
{
    return u'"' + texte + u'"';
}

// The tool logs only an account it keeps for the other databases it serves:
// the log client is reached then, not before.
void Journalise(const QString &avertissement)
{
    TServerLog journal;
    journal.SetUser(QStringLiteral("Quorvix"));
    journal.SetActive(true);
    journal.AddWarning(QStringLiteral("Quorvix : ") + avertissement, QStringLiteral("Quorvix"));
}

int Supprime(TdmMain &dm)
{
    // An absent database leaves nothing to ask or remove, so the uninstallation goes on without a
    // message.
    if (!dm.BaseExiste())
        return kPoursuivre;
    dm.VerifieNoms();
    const QString question = QStringLiteral("Avant de désinstaller ce module, vous devez procéder à la suppression de la base ")
                             + guillemets(dm.Base()) + u'.' + kFinDeLigne + kFinDeLigne
                             + QStringLiteral("Voulez-vous effectuer cette suppression ?");
    // Any answer other than Yes, including a closed box, counts as a refusal.
    if (MessageDlgVek(question, mkWarning, TMsgDlgButtons(mbYes) | mbNo, 0, mbNo) != mrYes)
        return kArreter;
    // Checked after the answer, since others may connect while the question stays on screen.
    if (!dm.JeSuisSeul()) {
        MessageDlgVek(QStringLiteral("D'autres utilisateurs travaillent sur la base ") + guillemets(dm.Base()) + u'.'
                          + kFinDeLigne + kFinDeLigne + QStringLiteral("Suppression impossible."),
                      mkWarning, mbOK);
        return kArreter;
    }
    bool supprimee = false;
    QString compteConserve;
    {
        // The block destroys the wait window before the next message box, which it would otherwise
        // cover as it stays on top.
        TFMsg attente;
        attente.Affiche();
        compteConserve = dm.SupprimeBase();
        // Success is judged by looking for the database again; the returned text only tells of an
        // account that was kept.
        supprimee = !dm.BaseExiste();
    }
    if (!compteConserve.isEmpty())
        Journalise(compteConserve);
    if (!supprimee) {
        MessageDlgVek(QStringLiteral("Echec de la suppression."), mkError, mbOK);
        return kArreter;
    }
    MessageDlgVek(QStringLiteral("La base a été supprimée avec succès.") + kFinDeLigne + kFinDeLigne
                      + QStringLiteral("La désinstallation va maintenant se poursuivre."),
                  mkInformation, mbOK);
    return kPoursuivre;
}

} // namespace

int Execute(const QStringList &arguments, const QString &programPath)
{
    TdmMain dm(arguments, programPath);
    if (!dm.ErreurEntrees().isEmpty())
        MessageDlgVek(dm.ErreurEntrees(), mkError, mbOK);
    int code = kArreter;
    try {
        code = Supprime(dm);
    } catch (const VekError &e) {
        MessageDlgVek(QStringLiteral("Echec de la suppression : ") + e.message(), mkError, mbOK);
        code = kArreter;
    }
    // Follows every stop, so after a failure the user sees the cause first, then this consequence.
    if (code == kArreter)
        MessageDlgVek(QStringLiteral("La désinstallation de l'application ne sera pas effectuée."), mkWarning, mbOK);
    return code;
}

} // namespace Quorvix
