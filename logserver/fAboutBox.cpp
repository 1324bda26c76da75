/*
 * Builds the about dialog entirely in its constructor, from a description object whose empty
 * title, version and notice are replaced by default texts. Two read-only memos share one place in
 * a stacked layout, and a shortcut, when the description gives one, swaps them. The system and
 * memory lines are read once, at construction, and do not change while the window is open.
 */
#include "fAboutBox.h"

#include "CustomAboutBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {

QPlainTextEdit *flatMemo(const QStringList &lines, QWidget *parent)
{
    auto *memo = new QPlainTextEdit(lines.join(QLatin1Char('\n')), parent);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    // Neither Tab nor a click gives the memo the keyboard, so the focus stays out of a text that
    // cannot be edited.
    memo->setFocusPolicy(Qt::NoFocus);
    return memo;
}

} // namespace

TfrmAboutBox::TfrmAboutBox(const TCustomAboutBox &box, QWidget *parent) : QDialog(parent)
{
    setWindowTitle(box.Titre.isEmpty() ? QStringLiteral("A propos de ...") : box.Titre);

    auto *image = new QLabel(this);
    image->setObjectName(QStringLiteral("imImage"));
    // Without a picture the label stays empty but keeps its cell in the grid.
    if (box.ShowImage && !box.Image.isNull())
        image->setPixmap(box.Image);
    auto *name = new QLabel(box.ApplicationName, this);
    name->setObjectName(QStringLiteral("stApplication"));
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    name->setFont(bold);
    auto *version = new QLabel(box.Version.isEmpty() ? QStringLiteral("Version 0.0") : box.Version, this);
    version->setObjectName(QStringLiteral("stVersion"));
    auto *notice = new QLabel(box.Copyright.isEmpty() ? QStringLiteral("Tous droits réservés.") : box.Copyright, this);
    notice->setObjectName(QStringLiteral("stCopyright"));

    FComment = flatMemo(box.Commentaire, this);
    FSecret = flatMemo(box.Secret, this);
    FTexts = new QStackedLayout;
    // The first widget added to a stacked layout becomes the current one, so the comment must go
    // in before the hidden text for the window to open on it.
    FTexts->addWidget(FComment);
    FTexts->addWidget(FSecret);

    auto *system = new QLabel(AboutSystemLine(), this);
    system->setObjectName(QStringLiteral("stSysteme"));
    auto *memory = new QLabel(AboutMemoryText(PhysicalMemoryKilobytes()), this);
    memory->setObjectName(QStringLiteral("stMemoire"));

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto *header = new QGridLayout;
    header->addWidget(image, 0, 0, 3, 1, Qt::AlignTop);
    header->addWidget(name, 0, 1);
    header->addWidget(version, 1, 1);
    header->addWidget(notice, 2, 1);
    header->setColumnStretch(1, 1);

    auto *memoryLine = new QHBoxLayout;
    memoryLine->addWidget(new QLabel(QStringLiteral("Mémoire disponible:"), this));
    memoryLine->addWidget(memory, 1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(header);
    layout->addLayout(FTexts, 1);
    layout->addWidget(system);
    layout->addLayout(memoryLine);
    layout->addWidget(buttons);

    // With no key sequence, no shortcut is made and the window stays on the comment unless
    // SwapTexts is called directly.
    if (!box.ShortCut.isEmpty())
        connect(new QShortcut(box.ShortCut, this), &QShortcut::activated, this, &TfrmAboutBox::SwapTexts);
}

void TfrmAboutBox::SwapTexts()
{
    // The layout itself holds the state, so no flag can disagree with what is shown; a second call
    // returns to the comment.
    FTexts->setCurrentWidget(FTexts->currentWidget() == FComment ? static_cast<QWidget *>(FSecret) : FComment);
}
