/*
 * Shows a small "printing" notice while a report is produced. A PrintNotice object ties it to a
 * report: the report's beforePrint signal opens the notice, and the object's destruction closes
 * it. A single window is shared through frmPrint, so a second document only changes its text.
 */
#include "Print.h"

#include "Globales.h"
#include "Report.h"
#include "Tools.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScreen>
#include <QStyle>

// Becomes null by itself when the window is deleted, so ShowImpression knows it must create
// another.
QPointer<TfrmPrint> frmPrint;

TfrmPrint::TfrmPrint(QWidget *parent)
    : TWaitWindow(parent, true)
{
    setObjectName(QStringLiteral("frmPrint"));
    setWindowTitle(QStringLiteral("Impression"));
    SetFormFont(this, PoliceEcran);
    auto *icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(32, 32));
    stPrint = new QLabel(QStringLiteral("Impression en cours de"), this);
    stPrint->setObjectName(QStringLiteral("stPrint"));
    stPrint->setWordWrap(true);
    stPrint->setMinimumSize(337, 31);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(icon);
    layout->addWidget(stPrint, 1);
    setFixedSize(416, 68);
}

namespace {

void centreOnScreen(QWidget *window)
{
    if (const QScreen *screen = QApplication::primaryScreen()) {
        QRect frame = window->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
}

} // namespace

void ShowImpression(const QString &document)
{
    if (!frmPrint) {
        auto *notice = new TfrmPrint;
        notice->setAttribute(Qt::WA_DeleteOnClose);
        frmPrint = notice;
    }
    frmPrint->stPrint->setText(QStringLiteral("Impression en cours de %1...").arg(document));
    centreOnScreen(frmPrint);
    frmPrint->show();
    // Lets the notice be painted before the caller's work holds up the event loop; user input is
    // left out so no click is handled in between.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void HideImpression()
{
    if (TfrmPrint *notice = frmPrint) {
        // Cleared before Release, so a later ShowImpression builds a new window and does not reuse
        // one that is going away.
        frmPrint = nullptr;
        notice->Release();
    }
}

QString ProgramAmountMask()
{
    // Falls back to a two-decimal mask when no program-wide one is set.
    return MasqueMontant.isEmpty() ? AmountMask::forDecimals(2) : MasqueMontant;
}

PrintNotice::PrintNotice(Report &report, const QString &documentName)
    : FConnection(QObject::connect(&report, &Report::beforePrint, [documentName] { ShowImpression(documentName); }))
{
}

PrintNotice::~PrintNotice()
{
    // Disconnected first, so a later print of the same report cannot bring the notice back.
    QObject::disconnect(FConnection);
    HideImpression();
}
