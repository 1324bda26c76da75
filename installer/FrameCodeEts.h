#pragma once
// Entering the main establishment code, and choosing one of the codes of the
// parameter file for an installation session.

#include <QDialog>
#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListWidget;
class TBoutonAnnuler;
class TBoutonOK;

// Seven digits and a letter, in capitals; "Code invalide" shows while eight
// characters are typed that do not make a valid code.
class TFrameCodeEts : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameCodeEts(QWidget *parent = nullptr);

    QString Code() const;
    bool EstValide() const;

    QLineEdit *MaskEditCodeEts;
    QLabel *LabelCodeNonValide;

signals:
    void CodeChange();

private:
    void MaskEditCodeEtsChange();
};

class TFormCreateEts : public QDialog
{
    Q_OBJECT
public:
    explicit TFormCreateEts(QWidget *parent = nullptr);

    TFrameCodeEts *FrameCodeEts;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;

private:
    void FrameCodeEtsMaskEditCodeEtsChange();
};

// The caller fills ListBoxEts and takes the selected code when the window ends with OK.
class TFormSelectEts : public QDialog
{
    Q_OBJECT
public:
    explicit TFormSelectEts(QWidget *parent = nullptr);

    QListWidget *ListBoxEts;
    TBoutonOK *BtOK;

private:
    void ListBoxEtsClick();
};

// The typed code (valid) on OK; empty on Cancel.
QString SaisieCodeEtablissement();
