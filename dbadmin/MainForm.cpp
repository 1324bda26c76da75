/*
 * Runs the main window, where the user picks a database and starts an operation on it. The
 * constructor builds the widgets, then FormCreate opens the connection, takes up interrupted
 * restores and fills the list. A choice in the list sets FdmMain.BaseCourante and MajBoutons
 * enables what that database allows; a button goes through Lance to the handler registered for its
 * operation. BaseCourante is a plain pointer into FListe, so it has to be cleared before the list
 * is replaced or emptied.
 */
#include "MainForm.h"

#include "About.h"
#include "ExecutionProtegee.h"
#include "HelpTopic.h"
#include "HelpWindow.h"
#include "Illustration.h"
#include "MessageVek.h"
#include "PdfHelp.h"
#include "ServerLog.h"
#include "UdmSauvRest.h"
#include "VekError.h"
#include "VisuHistoriqueOp.h"

#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMap>
#include <QMenuBar>
#include <QShortcut>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// The help pages are compiled into the static library: registered by hand, outside any namespace.
static void initAideOstrel() { Q_INIT_RESOURCE(aide_ostrel); }

namespace Ostrel {

namespace {

const QString kDossierAide = QStringLiteral("ostrel");
const QString kAidePdf = QStringLiteral("ostrel.pdf");
const QString kMessageInitialisation = QStringLiteral(
    "Une erreur s'est produite à l'initialisation du module. Consulter le journal de l'application pour en savoir plus.");

QMap<TMainForm::Operation, TMainForm::OperationHandler> &operations()
{
    // Built at the first call, so handlers can be registered from other files' static initialisers
    // whatever order these run in.
    static QMap<TMainForm::Operation, TMainForm::OperationHandler> registered;
    return registered;
}

QUrl pageOstrel(int helpContext)
{
    switch (helpContext) {
    case 10:
    case 20:
    case 30:
    case 40:
    case 41:
    case 50:
    case 51:
    case 52:
    case 60:
        return QUrl(QStringLiteral("qrc:/aide-ostrel/%1.html").arg(helpContext));
    default:
        // A context without a page of its own gives an empty address.
        return {};
    }
}

void installeAide()
{
    // The resource must be registered first, for the book's addresses point into it.
    initAideOstrel();
    HelpWindow::SetBook({QStringLiteral("Aide d'Ostrel"), QUrl(QStringLiteral("qrc:/aide-ostrel/index.html")),
                         pageOstrel});
    SetHelpTopicOpener([](int helpContext) { HelpWindow::ShowTopic(helpContext); });
}

// "1.1", "2.0": three characters, digits and points, the first point second.
bool versionBienFormee(const QString &version)
{
    // One character for each part, so "10.2" is refused; cbBDDClick counts on this shape when it
    // compares versions as text.
    if (version.size() != 3 || version.indexOf(u'.') != 1)
        return false;
    for (const QChar c : version)
        if (!c.isDigit() && c != u'.')
            return false;
    return true;
}

QToolButton *bouton(QWidget *parent, const char *name, const QString &caption, QStyle::StandardPixmap icon)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(caption);
    button->setIcon(parent->style()->standardIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Buttons stretch across their column; CreeBoutons sets a fixed size again on the two of the
    // bottom row.
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setMinimumHeight(38);
    return button;
}

} // namespace

void TMainForm::EnregistreOperation(Operation operation, OperationHandler handler)
{
    // A second handler for the same operation replaces the first.
    operations().insert(operation, std::move(handler));
}

TMainForm::TMainForm(TdmMain &dm, QWidget *parent) : QMainWindow(parent), FdmMain(dm)
{
    setObjectName(QStringLiteral("MainForm"));
    setProperty(kHelpContextProperty, kHelpContext);
    installeAide();
    CreeMenus();

    auto *client = new QWidget(this);
    auto *image = new QLabel(client);
    image->setObjectName(QStringLiteral("imBases"));
    image->setPixmap(ImageBases(QSize(150, 330)));
    auto *choix = new QLabel(QStringLiteral("Base de données à administrer :"), client);
    cbBDD = new QComboBox(client);
    cbBDD->setObjectName(QStringLiteral("cbBDD"));
    cbBDD->setMinimumWidth(300);
    choix->setBuddy(cbBDD);
    // The activated signal comes from the user's choice and not from changes made by code, so
    // filling the list selects no database.
    connect(cbBDD, &QComboBox::activated, this, [this](int index) { ExecuteProtege([this, index] { cbBDDClick(index); }); });

    auto *right = new QVBoxLayout;
    right->addWidget(choix);
    right->addWidget(cbBDD);
    right->addSpacing(12);
    // This call also creates sbAide and sbQuitter, so it must come before the bottom row that
    // places them.
    right->addWidget(CreeBoutons(client));
    right->addStretch();
    auto *bottom = new QHBoxLayout;
    bottom->addWidget(sbAide);
    bottom->addStretch();
    bottom->addWidget(sbQuitter);
    right->addLayout(bottom);
    auto *layout = new QHBoxLayout(client);
    layout->addWidget(image, 0, Qt::AlignTop);
    layout->addSpacing(8);
    layout->addLayout(right, 1);
    setCentralWidget(client);

    auto *help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] {
        // Help opens for the widget that has the focus, or for the window itself when none has it.
        ShowHelpTopic(NearestHelpContext(QApplication::focusWidget() ? QApplication::focusWidget() : this));
    });
    // Comes last because it uses the menu actions, the list and the buttons made above.
    FormCreate();
}

TMainForm::~TMainForm()
{
    FdmMain.FermeConnexion();
    // FdmMain is held by reference and is not destroyed with the window: it must not keep a
    // pointer to a database that the next line frees.
    FdmMain.BaseCourante = nullptr;
    FListe.clear();
}

void TMainForm::CreeMenus()
{
    QMenu *aide = menuBar()->addMenu(QStringLiteral("&Aide"));
    mmIndexAide = aide->addAction(QStringLiteral("&Rubrique d'aide"), this, [] { HelpWindow::ShowContents(); });
    mmPDF = aide->addAction(QStringLiteral("Aide en ligne PDF"), this, [this] { mmPDFClick(); });
    aide->addSeparator();
    mmAPropos = aide->addAction(QStringLiteral("&A propos"), this, [this] {
        TfrmAPropos about(this);
        about.exec();
    });
    mmIndexAide->setObjectName(QStringLiteral("mmIndexAide"));
    mmPDF->setObjectName(QStringLiteral("mmPDF"));
    mmAPropos->setObjectName(QStringLiteral("mmAPropos"));
}

QWidget *TMainForm::CreeBoutons(QWidget *parent)
{
    auto *panel = new QWidget(parent);
    auto *grid = new QVBoxLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    sbSauvegarde = bouton(panel, "sbSauvegarde", QStringLiteral("    Sauvegarde"), QStyle::SP_DialogSaveButton);
    sbRestaure = bouton(panel, "sbRestaure", QStringLiteral("Restauration"), QStyle::SP_BrowserReload);
    sbHisto = bouton(panel, "sbHisto", QStringLiteral("Historique des opérations"),
                     QStyle::SP_FileDialogDetailedView);
    sbInit = bouton(panel, "sbInit", QStringLiteral("Initialisation de la base"), QStyle::SP_FileDialogNewFolder);
    sbSupp = bouton(panel, "sbSupp", QStringLiteral("Suppression de la base"), QStyle::SP_TrashIcon);
    for (QToolButton *button : {sbSauvegarde, sbRestaure, sbHisto, sbInit, sbSupp})
        grid->addWidget(button);
    // These two belong to the parent and not to the panel, since the constructor lays them out in
    // a row of their own.
    sbAide = bouton(parent, "sbAide", QStringLiteral("Aide"), QStyle::SP_DialogHelpButton);
    sbQuitter = bouton(parent, "sbQuitter", QStringLiteral("Quitter"), QStyle::SP_DialogCloseButton);
    for (QToolButton *button : {sbAide, sbQuitter})
        button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(sbSauvegarde, &QToolButton::clicked, this, [this] { Lance(Operation::Sauvegarde, sbSauvegarde); });
    connect(sbRestaure, &QToolButton::clicked, this, [this] { Lance(Operation::Restauration, sbRestaure); });
    connect(sbInit, &QToolButton::clicked, this, [this] { Lance(Operation::Initialisation, sbInit); });
    connect(sbSupp, &QToolButton::clicked, this, [this] { Lance(Operation::Suppression, sbSupp); });
    connect(sbHisto, &QToolButton::clicked, this, [this] { ExecuteProtege([this] { sbHistoClick(); }); });
    connect(sbAide, &QToolButton::clicked, this, [] { ShowHelpTopic(kHelpContext); });
    connect(sbQuitter, &QToolButton::clicked, this, &QWidget::close);
    return panel;
}

void TMainForm::FormCreate()
{
    setWindowTitle(kCaption);
    mmPDF->setEnabled(IsLecteurPdf() && QFileInfo(DossierAide(kDossierAide) + kAidePdf).isFile());
    // Turns true after the last step. Unusable parameters or a VekError at some step lead to the
    // same end: list and operations disabled and one message, with the help and Quitter still at
    // hand.
    bool pret = false;
    if (FdmMain.ParamBDD() == TdmMain::ParamOK) {
        try {
            setWindowTitle(kCaption + QStringLiteral(" : ") + ServeurBDD);
            CreeDossierTemp();
            FdmMain.OuvreConnexion();
            // A restore cut short is put back before any database is shown.
            for (const QString &message : TdmSauvRest::ReprendRestaurations(FdmMain))
                MessageDlgVek(message, mkWarning, mbOK);
            RemplitListe(FdmMain.LitListeBases());
            // No database is chosen yet, so the operation buttons stay disabled until cbBDDClick.
            MajBoutons(true);
            pret = true;
        } catch (const VekError &e) {
            Journal::Avertissement(QStringLiteral("Initialisation du module : ") + e.message(),
                                   QStringLiteral("TMainForm.FormCreate"));
        }
    }
    if (pret)
        return;
    MajBoutons(false);
    cbBDD->setEnabled(false);
    MessageDlgVek(kMessageInitialisation, mkWarning, mbOK);
}

void TMainForm::RemplitListe(std::vector<ElementListe> elements)
{
    // Cleared before the assignment below, which frees the old elements that it may point into.
    FdmMain.BaseCourante = nullptr;
    FListe = std::move(elements);
    cbBDD->clear();
    // Items are added in the order of FListe: cbBDDClick uses the combo box's index directly as an
    // index into it.
    for (const ElementListe &element : FListe)
        cbBDD->addItem(element.Texte);
    // A combo box selects its first item when it is filled; this removes the selection, to agree
    // with the null BaseCourante.
    cbBDD->setCurrentIndex(-1);
}

QString TMainForm::LibelleBaseCourante() const
{
    // The current database is found by address, and the text is empty when none matches.
    for (const ElementListe &element : FListe)
        if (element.Base.get() == FdmMain.BaseCourante)
            return element.Texte;
    return {};
}

void TMainForm::cbBDDClick(int index)
{
    if (index < 0 || index >= int(FListe.size()))
        return;
    // Set before the version checks: a database refused below stays current, with its operations
    // disabled.
    FdmMain.BaseCourante = FListe[size_t(index)].Base.get();
    const QString version = FdmMain.BaseCourante->Ver;
    if (!versionBienFormee(version)) {
        MessageDlgVek(QStringLiteral("La version minimale requise pour cette base est inconnue ou incorrecte."),
                      mkWarning, mbOK);
        MajBoutons(false);
        return;
    }
    // Comparing as text gives the numeric order when both versions have one digit per part: "1.9"
    // comes before "2.0".
    if (version > kVersionOstrel) {
        MessageDlgVek(QStringLiteral("La version minimale requise pour administrer cette base est %1\r\n\r\n"
                                     "Version actuelle : %2").arg(version, kVersionOstrel),
                      mkWarning, mbOK);
        MajBoutons(false);
        return;
    }
    MajBoutons(true);
}

void TMainForm::MajBoutons(bool enabled)
{
    const TListBase *base = FdmMain.BaseCourante;
    // Each condition below starts with this one, so a null base is never dereferenced.
    const bool actif = enabled && base;
    sbSauvegarde->setEnabled(actif && base->Existe);
    // Restoring needs no existing database, unlike saving and deleting. Initialising asks for the
    // reverse: a database that does not exist yet and a non-empty Init.
    sbRestaure->setEnabled(actif);
    sbHisto->setEnabled(actif);
    sbInit->setEnabled(actif && !base->Init.isEmpty() && !base->Existe);
    sbSupp->setEnabled(actif && base->Existe);
}

void TMainForm::Lance(Operation operation, QToolButton *button)
{
    // An operation that nobody registered gives an empty handler, and the user gets a message
    // instead of a call.
    const OperationHandler handler = operations().value(operation);
    if (!handler) {
        MessageDlgVek(QStringLiteral("%1 n'est pas disponible dans cette version du programme.")
                          .arg(button->text().trimmed()),
                      mkWarning, mbOK);
        return;
    }
    // The handler is captured by reference to a local, so it has to run before Lance returns.
    ExecuteProtege([this, &handler] { handler(*this); });
}

void TMainForm::sbHistoClick()
{
    if (!FdmMain.BaseCourante)
        return;
    AfficheVisu<TfrmVisuHistoriqueOp>(
        QStringLiteral("Ostrel : Historique des opérations (") + FdmMain.BaseCourante->Desc + u')', fmReadWrite, {});
}

void TMainForm::mmPDFClick()
{
    // The same path as the one FormCreate tested to enable the menu entry; the file may have gone
    // since, hence the message on failure.
    const QString manuel = DossierAide(kDossierAide) + kAidePdf;
    if (!OuvrirPdf(manuel))
        MessageDlgVek(QStringLiteral("Impossible d'ouvrir l'aide en ligne %1.").arg(manuel), mkError, mbOK);
}

void TMainForm::BringToFront()
{
    // Clears the minimised state alone, so a maximised window comes back maximised.
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

} // namespace Ostrel
