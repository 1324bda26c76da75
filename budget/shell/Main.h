#pragma once
// The budget program's main window: the multiple-document frame with its menus,
// tool bars and status bar, the enabling of every command from the working
// establishment's state, and the answers to a second start and to failures no
// handler caught.

#include <QMainWindow>
#include <QString>

class QMdiArea;
class TdmMain;

class TfrmMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TfrmMain(TdmMain &dm, QWidget *parent = nullptr);
    ~TfrmMain() override;

    QMdiArea *MdiArea() const { return FMdiArea; }

    // A second start of the program: restore the window and bring it to the front.
    void BringToFront();

    // Enables and shows every menu item and button from the working establishment.
    void MajMenus();
    void SetEtab(const QString &id);
    void SetLibelleEtab(const QString &libelle);
    QString Etab() const { return FEtab; }
    QString LibelleEtab() const { return FLibelleEtab; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    TdmMain &FdmMain;
    QMdiArea *FMdiArea = nullptr;
    QString FEtab;
    QString FLibelleEtab;
};

// The program's one main window; null before it is created and after it is freed.
extern TfrmMain *frmMain;
