/*
 * Runs the modal password dialog until the login succeeds, is cancelled or is refused. What is
 * typed goes through the textChanged handlers into the globals NomUtilisateur and
 * MotDePasseUtilisateur, and BtOKClick passes the password to TdmMain::Login. A wrong password
 * starts the FAttente timer, which keeps OK disabled for a growing time; the other outcomes end in
 * done(), which clears the password and stops the helpers. Passwords from a script file take the
 * same path, typed into the field and sent by a click on OK.
 */
#include "Connexion.h"

#include "Globales.h"
#include "HelpTopic.h"
#include "Intro.h"
#include "MessageVek.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <unistd.h>

TdlgConnexion *dlgConnexion = nullptr;

namespace {

constexpr int kHelpContext = 20;
const char kScriptSetting[] = "VEK_LOGIN_PASSWORD_FILE";

// One hook for the whole program, so it can be set before a dialog exists.
TdlgConnexion::ShownHook &shownHook()
{
    static TdlgConnexion::ShownHook hook;
    return hook;
}

} // namespace

// The checks run in order and the first that fails gives the reason and an empty list. On success
// *error is set to an empty string, which is how the caller tells the two apart.
QStringList LitScriptConnexion(const QString &fileName, QString *error)
{
    const QFileInfo info(fileName);
    // One of these bits is enough to refuse the file: mode 0640 fails on ReadGroup, 0600 passes.
    const auto shared = QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
    QString reason;
    // Empty lines are skipped, so the file's final newline does not count as a password. Carriage
    // returns are removed, but spaces stay as part of the password.
    QStringList lines;
    QFile file(fileName);
    if (!info.isFile())
        reason = QStringLiteral("Le fichier de connexion %1 n'existe pas.").arg(fileName);
    else if (info.ownerId() != ::geteuid() || (info.permissions() & shared))
        reason = QStringLiteral("Le fichier de connexion %1 doit appartenir à l'utilisateur et n'être lisible "
                                "que par lui : il est ignoré.").arg(fileName);
    else if (!file.open(QIODevice::ReadOnly))
        reason = QStringLiteral("Le fichier de connexion %1 ne peut pas être lu.").arg(fileName);
    else
        for (const QByteArray &line : file.readAll().split('\n'))
            if (const QString text = QString::fromUtf8(line).remove(u'\r'); !text.isEmpty())
                lines << text;
    if (error)
        *error = reason;
    return lines;
}

TdlgConnexion::TdlgConnexion(TdmMain &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint),
      FdmMain(dm), FAttente(new QTimer(this))
{
    setObjectName(QStringLiteral("dlgConnexion"));
    setWindowTitle(QStringLiteral("Connexion à Préparation Budgétaire"));
    setProperty(kHelpContextProperty, kHelpContext);
    SetFormFont(this, PoliceEcran);

    Image = new QLabel(this);
    Image->setPixmap(style()->standardIcon(QStyle::SP_DriveNetIcon).pixmap(48, 48));

    gbInformation = new QGroupBox(QStringLiteral("Information utilisateur"), this);
    lbNom = new QLabel(QStringLiteral("&Nom:"), gbInformation);
    edUserName = new QLineEdit(gbInformation);
    edUserName->setObjectName(QStringLiteral("edUserName"));
    edUserName->setEnabled(false);
    lbNom->setBuddy(edUserName);
    lbMotDePasse = new QLabel(QStringLiteral("&Mot de passe:"), gbInformation);
    edPassword = new QLineEdit(gbInformation);
    edPassword->setObjectName(QStringLiteral("edPassword"));
    edPassword->setEchoMode(QLineEdit::Password);
    lbMotDePasse->setBuddy(edPassword);
    auto *grid = new QGridLayout(gbInformation);
    grid->addWidget(lbNom, 0, 0);
    grid->addWidget(edUserName, 0, 1);
    grid->addWidget(lbMotDePasse, 1, 0);
    grid->addWidget(edPassword, 1, 1);

    BtOK = new TBoutonOK(this);
    BtOK->setObjectName(QStringLiteral("BtOK"));
    BtOK->SetModalResult(mrNone); // the login decides
    BtCancel = new TBoutonAnnuler(this);
    BtCancel->setObjectName(QStringLiteral("BtCancel"));
    BtHelp = new TBoutonAide(this);
    BtHelp->setObjectName(QStringLiteral("BtHelp"));

    auto *top = new QHBoxLayout;
    top->addWidget(Image, 0, Qt::AlignTop);
    top->addWidget(gbInformation, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BtOK);
    buttons->addWidget(BtCancel);
    buttons->addWidget(BtHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    setMinimumWidth(380);

    // These handlers also fire on setText() and clear(), so changing a field from code updates the
    // global and the OK button too.
    connect(edUserName, &QLineEdit::textChanged, this, [this](const QString &text) {
        NomUtilisateur = text;
        MajBoutonOK();
    });
    connect(edPassword, &QLineEdit::textChanged, this, [this](const QString &text) {
        MotDePasseUtilisateur = text;
        MajBoutonOK();
    });
    connect(BtOK, &QPushButton::clicked, this, &TdlgConnexion::BtOKClick);
    FAttente->setSingleShot(true);
    connect(FAttente, &QTimer::timeout, this, &TdlgConnexion::FinAttente);

    // A refused script only logs a warning: FScript stays empty and the user types the password by
    // hand.
    const QString script = qEnvironmentVariable(kScriptSetting);
    if (!script.isEmpty()) {
        QString error;
        FScript = LitScriptConnexion(script, &error);
        if (!error.isEmpty())
            qWarning("%s", qPrintable(error));
    }
    MajBoutonOK();
    dlgConnexion = this;
}

// Also covers a dialog destroyed without passing through done(). The override cursor is popped
// only if showEvent pushed it, since Qt keeps these cursors on a stack shared by the application.
TdlgConnexion::~TdlgConnexion()
{
    FTopThread.reset();
    FScript.clear();
    MotDePasseUtilisateur.clear();
    if (FCursorPushed)
        QApplication::restoreOverrideCursor();
    if (dlgConnexion == this)
        dlgConnexion = nullptr;
}

void TdlgConnexion::SetShownHook(ShownHook hook)
{
    shownHook() = std::move(hook);
}

// Doubles once for each failure after the first: 1 gives 500 ms, 2 gives 1000, 3 gives 2000, 4
// gives 4000, and 5 or more give 8000. Stopping the loop at the maximum also keeps a large count
// from overflowing the int.
int TdlgConnexion::DelaiApresEchecs(int echecs)
{
    if (echecs <= 0)
        return 0;
    int delay = kDelaiInitialMs;
    for (int i = 1; i < echecs && delay < kDelaiMaxMs; ++i)
        delay *= 2;
    return qMin(delay, kDelaiMaxMs);
}

void TdlgConnexion::SuspendTopThread(bool Resume)
{
    // Pausing destroys the TActThread and resuming builds a new one, but only while the dialog is
    // visible and has none.
    if (!Resume)
        FTopThread.reset();
    else if (isVisible() && !FTopThread)
        FTopThread = std::make_unique<TActThread>(this);
}

bool TdlgConnexion::TopThreadRunning() const
{
    return FTopThread && FTopThread->Running();
}

void TdlgConnexion::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (!FCursorPushed) {
        // The splash's hourglass is not for a window that waits for the user.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        FCursorPushed = true;
    }
    edUserName->setText(NomUtilisateur);
    if (!NomUtilisateur.isEmpty())
        edPassword->setFocus();
    if (!FTopThread)
        FTopThread = std::make_unique<TActThread>(this);
    // Queued so that the hook runs from the event loop, after the show event has finished. It is
    // tested again there because it may have been cleared meanwhile.
    if (shownHook())
        QTimer::singleShot(0, this, [this] {
            if (shownHook())
                shownHook()(*this);
        });
    if (!FScript.isEmpty())
        QTimer::singleShot(0, this, &TdlgConnexion::TapeMotDePasseScript);
}

void TdlgConnexion::MajBoutonOK()
{
    // The timer test matters because each keystroke comes through here: typing during the wait
    // must not enable OK early.
    BtOK->setEnabled(!edUserName->text().isEmpty() && !edPassword->text().isEmpty() && !FAttente->isActive());
}

// A single-shot timer is already inactive when it signals, so MajBoutonOK can enable OK again.
void TdlgConnexion::FinAttente()
{
    MajBoutonOK();
    if (!FScript.isEmpty())
        TapeMotDePasseScript();
}

void TdlgConnexion::TapeMotDePasseScript()
{
    // Returning during a wait loses nothing, because FinAttente calls this again when the timer
    // ends.
    if (FScript.isEmpty() || !isVisible() || FAttente->isActive())
        return;
    // takeFirst() uses each password once. Setting the text enables OK through the handler, and
    // without that click() would do nothing.
    edPassword->setText(FScript.takeFirst());
    BtOK->click();
}

void TdlgConnexion::BtOKClick()
{
    if (!BtOK->isEnabled())
        return;
    bool autreConnexion = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = FdmMain.Login(MotDePasseUtilisateur, autreConnexion);
    QApplication::restoreOverrideCursor();
    // Tested before the login result, so a requested stop cancels even after a correct password.
    if (FdmMain.ArretDemande()) {
        done(mrCancel);
        return;
    }
    if (autreConnexion) {
        FTopThread.reset();
        MsgWarning(QStringLiteral("Impossible de lancer la Préparation Budgétaire. "
                                  "Un utilisateur travaille déjà sur la base."));
        done(mrCancel);
        return;
    }
    if (ok) {
        done(mrOk);
        return;
    }
    edPassword->clear();
    edPassword->setFocus();
    // Each wrong guess makes the next one wait longer.
    ++FEchecs;
    // Started before MajBoutonOK, which reads whether the timer is active.
    FAttente->start(DelaiApresEchecs(FEchecs));
    MajBoutonOK();
}

// Escape and the window's close button arrive here; they give mrCancel instead of Qt's own
// Rejected.
void TdlgConnexion::reject()
{
    done(mrCancel);
}

// The password is wiped on success too, so MotDePasseUtilisateur is empty once the dialog has
// closed.
void TdlgConnexion::done(int result)
{
    FTopThread.reset();
    FAttente->stop();
    FScript.clear();
    edPassword->clear();
    MotDePasseUtilisateur.clear();
    // Leaving without a login: nothing more will load, the splash goes.
    if (result != mrOk)
        LibereIntro();
    QDialog::done(result);
}

int ShowConnexion(TdmMain &dm)
{
    TdlgConnexion dialog(dm);
    return dialog.exec();
}
