#pragma once
// What the board's and the authorities' result wizards share: the picture on
// the left, the pages, the bottom bar (save and close, previous, next,
// cancel, help), the page of the attached establishments (SACD), and the way
// out: a wizard left before its end asks first, and a failed save asks
// whether to close anyway. Its modal result is mrOk after a save, mrCancel
// for any other way out.

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

#include "ResultatsData.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class QStackedWidget;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonPrecedent;
class TBoutonSuivant;
class TdmMain;

// The SACD page: which attached establishments the modification concerns.
class ResultatsSACDPage : public QWidget
{
    Q_OBJECT
public:
    explicit ResultatsSACDPage(QWidget *parent = nullptr);

    // One item per SACD number, every one checked.
    void Remplir(const QStringList &sacds);
    QList<TResultatSACD> SACDs() const;

    QCheckBox *cbCheckList;
    QLabel *stSACD;
    QListWidget *clbSACD;
    QPushButton *btSelectAll;
    QPushButton *btDeSelectAll;

private:
    void CocheTout(bool coche);
    void cbCheckListClick();
};

class ResultWizard : public QDialog
{
    Q_OBJECT
public:
    ~ResultWizard() override;

    ResultatsData &Data() const { return *FData; }

    // Every way out passes here; see Fermable.
    void done(int result) override;
    // The close box and Esc answer mrCancel.
    void reject() override;

    QLabel *pnImage;
    QStackedWidget *nbPages;
    QPushButton *btSaveAndClose;
    TBoutonPrecedent *BtPrevious;
    TBoutonSuivant *BtNext;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

protected:
    ResultWizard(TdmMain &dm, const QString &caption, QWidget *parent);

    // A page with its title in bold, if any; its layout takes the page's controls.
    QWidget *AddPage(const QString &title);
    // Whether the wizard may close without asking.
    virtual bool Fermable() const = 0;
    // Runs the save: mrOk when it worked; otherwise the question, and Yes closes.
    void EnregistrerEtFermer(const std::function<bool()> &enregistrer);

    TdmMain &FdmMain;

private:
    ResultatsData *FData;
};

// Shows the wizard modally: mrOk after a save, else mrCancel.
int ShowResultWizard(ResultWizard &wizard);
