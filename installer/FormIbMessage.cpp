/*
 * Builds one message window and adapts it in two derived classes. Lines arrive through AjouteLigne
 * or AfficheLignes, which keep FLignes and the text box in step, while AfficheDetail folds the box
 * in or out and refits the height. The derived constructors extend the vertical layout the base
 * has built, so they rely on its being a QVBoxLayout with the texts first.
 */
#include "FormIbMessage.h"

#include "DialogLayout.h"
#include "DialogueInstallateur.h"
#include "UBoutonsVek.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBlock>
#include <QVBoxLayout>

#include <algorithm>

TFormIbMessage::TFormIbMessage(QWidget *parent) : QDialog(parent)
{
    PrepareDialogue(this);
    setWindowTitle(QStringLiteral("Interbase Manager"));
    setCursor(Qt::WaitCursor);
    LabelAction = new QLabel(QStringLiteral("Action en cours"), this);
    QFont bold = LabelAction->font();
    bold.setBold(true);
    LabelAction->setFont(bold);
    LabelBase = new QLabel(this);
    LabelDesc = new QLabel(QStringLiteral("Attente de la fin du processus"), this);
    LabelWait = new QLabel(QStringLiteral("Veuillez patienter..."), this);
    RichEditLog = new QPlainTextEdit(this);
    RichEditLog->setReadOnly(true);
    RichEditLog->setLineWrapMode(QPlainTextEdit::NoWrap);
    BtnDetail = new QPushButton(QStringLiteral("Détail >>"), this);
    BtnDetail->setToolTip(QStringLiteral("Afficher le détail"));
    BtnDetail->setFlat(true);
    BtnMasque = new QPushButton(QStringLiteral("<< Détail"), this);
    BtnMasque->setToolTip(QStringLiteral("Cacher le détail"));
    BtnMasque->setFlat(true);
    connect(BtnDetail, &QPushButton::clicked, this, [this] { AfficheDetail(true); });
    connect(BtnMasque, &QPushButton::clicked, this, [this] { AfficheDetail(false); });

    auto *texts = new QVBoxLayout;
    for (QLabel *label : {LabelAction, LabelBase, LabelDesc, LabelWait})
        texts->addWidget(label);
    auto *top = new QHBoxLayout;
    top->addWidget(ImageInformation(this), 0, Qt::AlignTop);
    top->addLayout(texts, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BtnDetail);
    buttons->addWidget(BtnMasque);
    buttons->addStretch();
    auto *main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addLayout(buttons);
    main->addWidget(RichEditLog, 1);
    setMinimumWidth(450);
    AfficheDetail(false);
}

void TFormIbMessage::AfficheDetail(bool detail)
{
    RichEditLog->setVisible(detail);
    BtnDetail->setVisible(!detail);
    BtnMasque->setVisible(detail);
    FDetail = detail;
    AjusteHauteur();
}

void TFormIbMessage::AjusteHauteur()
{
    // Recomputes the layout at once, so the hint counts the widgets just shown or hidden.
    layout()->activate();
    const int voulue = layout()->totalSizeHint().height();
    // With the log shown, a hint of 300 gives 350 and one of 400 gives 400; hidden, the hint
    // itself is the height.
    setFixedHeight(FDetail ? std::max(kHauteurDetail, voulue) : voulue);
}

void TFormIbMessage::showEvent(QShowEvent *event)
{
    // The base constructor sized the window before a derived one added its widgets, so the height
    // is computed again here.
    AjusteHauteur();
    QDialog::showEvent(event);
}

void TFormIbMessage::AjouteLigne(const QString &ligne)
{
    LabelDesc->setText(ligne);
    // At 51 lines the oldest leaves before the new one enters, so the count stays at 51.
    if (FLignes.size() >= kLignesMax) {
        FLignes.removeFirst();
        QTextCursor first(RichEditLog->document()->firstBlock());
        first.select(QTextCursor::BlockUnderCursor);
        // The block selection leaves out the break after the first line; extending it to the next
        // block removes that as well, so no empty line is left at the top.
        first.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
        first.removeSelectedText();
    }
    FLignes << ligne;
    RichEditLog->appendPlainText(ligne);
    RichEditLog->setFocus();
}

void TFormIbMessage::AfficheLignes(const QStringList &lignes)
{
    FLignes = lignes;
    RichEditLog->setPlainText(lignes.join(u'\n'));
}

TFCopyProgressIB::TFCopyProgressIB(QWidget *parent) : TFormIbMessage(parent)
{
    AnimateWait = new QProgressBar(this);
    AnimateWait->setRange(0, 0); // moves until the run ends
    AnimateWait->setTextVisible(false);
    // Index 1 places the bar between the texts and the detail buttons.
    static_cast<QVBoxLayout *>(layout())->insertWidget(1, AnimateWait);
}

void TFCopyProgressIB::done(int result)
{
    // Escape, accept and reject all end here, so a result given before PermetFermeture is dropped.
    if (FPeutFermer)
        QDialog::done(result);
}

void TFCopyProgressIB::closeEvent(QCloseEvent *event)
{
    if (FPeutFermer)
        QDialog::closeEvent(event);
    else
        event->ignore();
}

TFormIbErrorMessage::TFormIbErrorMessage(QWidget *parent) : TFormIbMessage(parent)
{
    // Undoes the wait cursor set by the base constructor.
    unsetCursor();
    LabelAction->setText(QStringLiteral("Echec de l'opération"));
    LabelDesc->setWordWrap(true);
    LabelWait->setText(QStringLiteral("Cliquez sur le bouton détail pour avoir plus d'informations..."));
    LabelBase->hide();
    RichEditLog->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    BtOK = new TBoutonOK(this);
    static_cast<QVBoxLayout *>(layout())->addLayout(RightAlignedButtons({BtOK}));
}
