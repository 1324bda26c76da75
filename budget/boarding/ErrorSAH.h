#pragma once
// The window that tells an inconsistency between two tables of the
// boarding-service entry, as an error (OK alone) or as a question (Oui, Non).

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class TBoutonAnnuler;
class TBoutonOK;

class TfrmErrorSAH : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmErrorSAH(QWidget *parent = nullptr);

    QLabel *imgError;
    QLabel *imgConfirm;
    QLabel *stTitle;
    QLabel *stComment;
    QLabel *stConfirm;
    QPlainTextEdit *mmSummary;
    TBoutonOK *BtYes;
    TBoutonAnnuler *BtNo;
    // 1: the question, 0: the error.
    int FShowConfirm = 0;

protected:
    void showEvent(QShowEvent *event) override;
};

// The error: True when the window was closed with OK.
bool ShowErrorSAH(const QString &Comment, const QString &Summary);
// The question: True when the user chose "Oui".
bool ConfirmErrorSAH(const QString &Comment, const QString &Summary);
