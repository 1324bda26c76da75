#pragma once
// The management-code dialog: creates, modifies or shows one management code
// of the working establishment (code and label). Its callers give it the
// write (through SPINSERTUPDATECODEGESTION), which OK runs while the dialog
// is open: a refused code keeps the dialog as typed.

#include "CodeLabelDialog.h"

#include <QString>
#include <QStringList>
#include <functional>

// The width of a management code; shorter codes are stored padded with blanks.
inline constexpr int kLargeurCodeGestion = 5;

class TfrmCodeGestion : public CodeLabelDialog
{
    Q_OBJECT
public:
    explicit TfrmCodeGestion(QWidget *parent = nullptr);

    // 0 create, 1 modify, 2 view; any other mode changes nothing.
    void SetMode(int AMode);

private:
    void edCodeChange(const QString &text);
};

// The codes the family keeps for itself: never created nor chosen in a line.
const QStringList &CodesGestionReserves();
bool IsCodeGestionReserve(const QString &Code);

// Writes a code and its label; false once its refusal has been shown.
using TEcritureCodeGestion = std::function<bool(const QString &Code, const QString &Libelle)>;

// Shows the dialog modally and returns its modal result. OK runs `Ecrit` with
// the code (in capitals, at most 5 characters) and the label, and closes only
// once it answers true; they are then returned. Otherwise the var arguments
// stay as they were.
int ShowCodeGestion(int Mode, QString &Code, QString &Libelle, const TEcritureCodeGestion &Ecrit = {});
