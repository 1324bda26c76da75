/*
 * Builds a small fixed-size wait window with two bold lines and shows it centred on the primary
 * screen.
 */
#include "UFMsg.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace Quorvix {

namespace {

QLabel *texteGras(const QString &texte, QWidget *parent)
{
    auto *label = new QLabel(texte, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

TFMsg::TFMsg(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
{
    setWindowTitle(QStringLiteral("Information"));
    lbSuppression = texteGras(QStringLiteral("Suppression de la base en cours..."), this);
    lbPatienter = texteGras(QStringLiteral("Veuillez patienter."), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 18, 24, 18);
    layout->setSpacing(10);
    layout->addWidget(lbSuppression);
    layout->addWidget(lbPatienter);
    // At least 300 pixels wide, with the height the layout asks for: a hint of 240 x 90 gives 300
    // x 90. Affiche relies on this final size to centre the window.
    setFixedSize(sizeHint().expandedTo(QSize(300, 0)));
}

void TFMsg::Affiche()
{
    if (const QScreen *screen = QApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
    // The removal then runs on this same thread without an event loop, so pending paint events
    // must be handled now.
    QApplication::processEvents();
}

} // namespace Quorvix
