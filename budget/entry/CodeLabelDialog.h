#pragma once
// What the dialogs of the structure lists (chapter, account) share: the
// number and label edits, the row of choice groups under them, the "Autres..."
// marks the program sets, the standard buttons, and what the create (0),
// modify (1) and view (2) modes do to the edits and buttons, and the write
// OK makes while the dialog is open.

#include <QDialog>
#include <QList>
#include <functional>

class QCheckBox;
class QFormLayout;
class QGroupBox;
class QLineEdit;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;

class CodeLabelDialog : public QDialog
{
    Q_OBJECT
public:
    int Mode = 0;

    QLineEdit *edCode;
    QLineEdit *edLib;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

    // Writes what was typed, from OK while the dialog is open; false (the
    // refusal shown) keeps the dialog as typed. None: OK only closes.
    std::function<bool()> Ecriture;

protected:
    // The number is typed in capitals, at most codeLength characters.
    CodeLabelDialog(const QString &caption, int helpContext, const QString &codeCaption, int codeLength,
                    QWidget *parent);

    // A captioned field above the number, first in the tab order.
    void InsertFirstField(const QString &caption, QWidget *field);
    // The group of marks the dialog shows but the user may not change.
    QGroupBox *MarksGroup(const QList<QCheckBox *> &marks);
    // Lays the dialog out: edits, the groups in a row, buttons. Call once.
    void Build(const QList<QWidget *> &groups);
    // Create: both edits typed in, the number focused. Modify: the number a
    // fixed key, the label focused. View: both shown only, OK hidden, Cancel
    // becomes "Fermer" and has the focus.
    void ApplyMode(int mode, const QString &caption);
    // Runs Ecriture from OK once the dialog's own checks passed; a refusal
    // keeps the dialog open, the focus on the number in create mode and on
    // the label otherwise.
    bool Ecrit();

private:
    QFormLayout *FEdits;
};
