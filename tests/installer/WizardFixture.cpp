/*
 * Opens the real wizard window on a machine prepared for the test and walks it to the list page.
 * The constructor moves to the test's root and installs the box responder before a window exists.
 * A test then calls NetworkMachine() if it needs drive F:, Open() to copy the catalogue and show
 * the window, and ToList() to choose the kind.
 */
#include "WizardFixture.h"

#include "CatalogueFiles.h"
#include "MessageVek.h"
#include "TypeInstall.h"
#include "UParamInstall.h"
#include "UTools.h"
#include "WindowsPath.h"

#include <QDir>

WizardFixture::WizardFixture() : answer(mrNo)
{
    TypeInstall = tiServeur;
    m_oldCurrent = QDir::currentPath();
    QDir::setCurrent(env.root());
    SetMessageDlgResponder([this](const MessageDlgShown &box) {
        // As written, before the box keeps its question marks attached.
        boxes << QString(box.text).replace(QChar(0x00A0), u' ');
        return answer;
    });
}

WizardFixture::~WizardFixture()
{
    // The window goes first, while the responder it may still call is in place; the responder
    // captures this fixture, so it must not outlive it.
    wizard.reset();
    SetMessageDlgResponder({});
    QDir::setCurrent(m_oldCurrent);
    TypeInstall = tiServeur;
}

void WizardFixture::NetworkMachine()
{
    Drives({{'C', 3}, {'F', 4, "\\\\127.0.0.1\\vek"}});
    TParamInstall param;
    param.HostIBServer = QStringLiteral("127.0.0.1");
    param.HostPlateforme = QStringLiteral("LINUX");
    param.SourceMDP = QStringLiteral("0750001U");
    param.Etablissements.Add(QStringLiteral("0750001U"));
    GroupsOn(param, QStringLiteral("F:"));
    QDir().mkpath(DossierDe(WindowsPath::resolve(CheminParam(QStringLiteral("F:")))));
    ASSERT_TRUE(param.EcritFichier(CheminParam(QStringLiteral("F:")))) << param.Message.toStdString();
}

void WizardFixture::Open(const char *catalogue)
{
    CopyWizardCatalogue(env, QString::fromUtf8(catalogue));
    wizard = std::make_unique<TFormMain>();
    wizard->OnQuitte = [this] { ++quits; };
    wizard->show();
}

void WizardFixture::ToList(QToolButton *TFrameInstallKind::*button)
{
    // One step leaves the welcome page, the next one leaves the kind page.
    Next();
    (wizard->FrameKind->*button)->click();
    Next();
    ASSERT_EQ(wizard->PageCourante(), TFormMain::PageList) << boxes.join(u'|').toStdString();
}

QStringList WizardFixture::Listed() const
{
    QStringList names;
    for (int row = 0; row < List()->count(); ++row)
        names << List()->item(row)->text();
    return names;
}

QListWidgetItem *WizardFixture::Item(const char *name) const
{
    const auto found = List()->findItems(QString::fromUtf8(name), Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}
