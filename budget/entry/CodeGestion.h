#pragma once
// The management-code dialog: creates, modifies or shows one management code
// of the working establishment (code and label). It writes nothing; its
// callers write through SPINSERTUPDATECODEGESTION.

#include "CodeLabelDialog.h"

#include <QString>
#include <QStringList>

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

// Shows the dialog modally and returns its modal result. On OK the code (in
// capitals, at most 5 characters) and the label are returned; otherwise the
// var arguments stay as they were.
int ShowCodeGestion(int Mode, QString &Code, QString &Libelle);
