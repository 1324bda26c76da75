#pragma once
// The login dialog of the budget program: the user name (fixed) and the
// password, checked by TdmMain::Login; it stays open after a wrong password
// and closes as cancelled when another connection uses the database.

#include <QDialog>
#include <functional>
#include <memory>

class QGroupBox;
class QLabel;
class QLineEdit;
class QTimer;
class TActThread;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TdmMain;

class TdlgConnexion : public QDialog
{
    Q_OBJECT
public:
    explicit TdlgConnexion(TdmMain &dm, QWidget *parent = nullptr);
    ~TdlgConnexion() override;

    // Pauses (false) or resumes (true) the keep-in-front timer: a message box
    // shown by the login must not end up behind the dialog.
    void SuspendTopThread(bool Resume);
    bool TopThreadRunning() const;

    // Failed attempts so far, and how long OK stays disabled after the last
    // one: each failure doubles the wait, up to kDelaiMaxMs.
    int Echecs() const { return FEchecs; }
    static int DelaiApresEchecs(int echecs);
    static constexpr int kDelaiInitialMs = 500;
    static constexpr int kDelaiMaxMs = 8000;

    // Test seam: called with the dialog once it is shown.
    using ShownHook = std::function<void(TdlgConnexion &)>;
    static void SetShownHook(ShownHook hook);

    QLabel *Image;
    QGroupBox *gbInformation;
    QLabel *lbNom;
    QLineEdit *edUserName;
    QLabel *lbMotDePasse;
    QLineEdit *edPassword;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

public slots:
    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void BtOKClick();
    void MajBoutonOK();
    void FinAttente();
    void TapeMotDePasseScript();

    TdmMain &FdmMain;
    std::unique_ptr<TActThread> FTopThread;
    QTimer *FAttente;
    int FEchecs = 0;
    bool FCursorPushed = false;
    // Passwords typed in turn for the user, read from the file named by
    // VEK_LOGIN_PASSWORD_FILE (one a line; the file must be the user's own
    // and unreadable by others): how a scripted start logs in.
    QStringList FScript;
};

// The open login dialog; null when none is open.
extern TdlgConnexion *dlgConnexion;

// Shows the login dialog modally and frees it; its modal result.
int ShowConnexion(TdmMain &dm);

// The passwords of a login script file; empty, with the reason, when the file
// is missing, not the user's own or readable by others.
QStringList LitScriptConnexion(const QString &fileName, QString *error = nullptr);
