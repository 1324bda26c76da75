/*
 * Runs the dialog that enters one management code and its label, on top of the shared
 * CodeLabelDialog. ShowCodeGestion sets the mode, fills the edits, hands over the write and copies
 * the result back after OK. Each change of the code passes through edCodeChange, which enables OK
 * and turns reserved codes away.
 */
#include "CodeGestion.h"

#include "Globales.h"
#include "MessageVek.h"
#include "ServerCollation.h"
#include "Tools.h"
#include "UBoutonsVek.h"

#include <QApplication>
#include <QLineEdit>
#include <QStringList>

namespace {

constexpr int kHelpContext = 51;

} // namespace

const QStringList &CodesGestionReserves()
{
    static const QStringList reserved{QStringLiteral("/CAP/"), QStringLiteral("!CAP!"), QStringLiteral("$CAP$"),
                                      QStringLiteral("/PAR/"), QStringLiteral("!PAR!"), QStringLiteral("$PAR$")};
    return reserved;
}

// Blanks around the code and its case do not matter: " /cap/ " is matched as "/CAP/".
bool IsCodeGestionReserve(const QString &Code)
{
    return CodesGestionReserves().contains(Code.trimmed().toUpper());
}

TfrmCodeGestion::TfrmCodeGestion(QWidget *parent)
    : CodeLabelDialog(QStringLiteral("Gestion des codes de gestion"), kHelpContext, QStringLiteral("&Code"),
                      kLargeurCodeGestion, parent)
{
    setObjectName(QStringLiteral("frmCodeGestion"));
    Build({});
    connect(edCode, &QLineEdit::textChanged, this, &TfrmCodeGestion::edCodeChange);
    connect(BtOK, &QPushButton::clicked, this, &TfrmCodeGestion::Ecrit);
    // No change has been signalled yet, so this first call sets OK to match the empty edit.
    edCodeChange(edCode->text());
}

void TfrmCodeGestion::SetMode(int AMode)
{
    static const QStringList captions{QStringLiteral("Création d'un code de gestion"),
                                      QStringLiteral("Modification d'un code de gestion"),
                                      QStringLiteral("Visualisation d'un code de gestion")};
    if (AMode < 0 || AMode >= captions.size())
        return;
    ApplyMode(AMode, captions.at(AMode));
}

// Also runs when the caller fills the code: a reserved code read from the
// table is emptied too, so it can be neither modified nor kept.
void TfrmCodeGestion::edCodeChange(const QString &text)
{
    BtOK->setEnabled(!text.isEmpty());
    if (!IsCodeGestionReserve(text))
        return;
    MsgInfo(QStringLiteral("Vous ne pouvez pas créer ce code de gestion."));
    BtOK->setEnabled(false);
    // Clearing signals another change, which runs this slot again with an empty text. That inner
    // call leaves OK disabled and stops there, since an empty text is not reserved.
    edCode->clear();
}

int ShowCodeGestion(int Mode, QString &Code, QString &Libelle, const TEcritureCodeGestion &Ecrit)
{
    TfrmCodeGestion dialog(QApplication::activeWindow());
    dialog.SetMode(Mode);
    dialog.edCode->setText(Code);
    dialog.edLib->setText(Libelle);
    // The write and the returned value share this function, so the caller gets back exactly the
    // code that was written: "ab1" gives "AB1" in both. The cut follows the capitals, so the final
    // text is what is held to 5 characters.
    const auto code = [&dialog] { return ServerCollation::upper(dialog.edCode->text()).left(kLargeurCodeGestion); };
    if (Ecrit)
        dialog.Ecriture = [&] { return Ecrit(code(), dialog.edLib->text()); };
    const int result = dialog.exec();
    if (result == mrOk) {
        Code = code();
        Libelle = dialog.edLib->text();
    }
    return result;
}
