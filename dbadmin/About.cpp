/*
 * Builds the about box entirely in its constructor: picture on the left, name, version and
 * description on the right, OK button below. It keeps no state of its own.
 */
#include "About.h"

#include "Illustration.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace Ostrel {

TfrmAPropos::TfrmAPropos(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAPropos"));
    setWindowTitle(QStringLiteral("A propos d'Ostrel"));
    auto *image = new QLabel(this);
    image->setPixmap(ImageBases(QSize(96, 128)));
    auto *name = new QLabel(QStringLiteral("Ostrel"), this);
    QFont bold = name->font();
    bold.setBold(true);
    bold.setPointSize(bold.pointSize() + 4);
    // font() gave a copy, so the bold and larger settings show once they are set back on the
    // label.
    name->setFont(bold);
    // Made without a parent: addLayout hands it to the enclosing layout, which then owns it.
    auto *texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(new QLabel(QStringLiteral("Version %1").arg(kVersionOstrel), this));
    texts->addWidget(new QLabel(QStringLiteral("Gestion des bases de données de la famille Vek :\n"
                                               "sauvegarde, restauration, initialisation et suppression."),
                                this));
    texts->addStretch();
    auto *top = new QHBoxLayout;
    top->addWidget(image);
    top->addSpacing(12);
    top->addLayout(texts);
    auto *ok = new TBoutonOK(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    // Comes last because sizeHint is computed from the finished layouts.
    setFixedSize(sizeHint());
}

} // namespace Ostrel
