#include "DetailOperation.h"

#include "FormatSettings.h"
#include "HelpTopic.h"
#include "NombreEdit.h"
#include "SqlDataSet.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace Ostrel {

namespace {

QLineEdit *champ(QWidget *parent, const QString &text)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    edit->setCursorPosition(0);
    return edit;
}

TNombreEntier *nombre(QWidget *parent, qint64 value, int chiffres)
{
    auto *edit = new TNombreEntier(parent);
    edit->SetSigne(false);
    edit->SetMaxLength(chiffres);
    edit->setReadOnly(true);
    edit->SetValeur(qint32(std::clamp<qint64>(value, 0, std::numeric_limits<qint32>::max())));
    return edit;
}

QString typeOperation(const QString &code)
{
    const QString type = code.trimmed().toUpper();
    if (type == QStringLiteral("B"))
        return QStringLiteral("SAUVEGARDE");
    if (type == QStringLiteral("R"))
        return QStringLiteral("RESTAURATION");
    return {};
}

} // namespace

qint64 TfrmDetailOperation::Koctets(qint64 octets)
{
    const qint64 entier = octets / 1024;
    const qint64 reste = octets % 1024;
    if (reste > 512 || (reste == 512 && entier % 2 != 0))
        return entier + 1;
    return entier;
}

TfrmDetailOperation::TfrmDetailOperation(const SqlDataSet &liste, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmDetailOperation"));
    setWindowTitle(QStringLiteral("Visualisation d'une opération "));
    setProperty(kHelpContextProperty, kHelpContext);
    const auto valeur = [&liste](const char *name) { return liste.value(QString::fromLatin1(name)); };

    auto *base = new QGroupBox(QStringLiteral("Base de données"), this);
    auto *baseLine = new QHBoxLayout(base);
    edBase = champ(base, dmMain && dmMain->BaseCourante ? dmMain->BaseCourante->Base : QString());
    edHost = champ(base, ServeurBDD);
    baseLine->addWidget(edBase);
    baseLine->addWidget(new QLabel(QStringLiteral(" sur  "), base));
    baseLine->addWidget(edHost);

    auto *operation = new QGroupBox(QStringLiteral("Opération"), this);
    auto *operationForm = new QFormLayout(operation);
    edNumero = nombre(operation, valeur("operation_id").toLongLong(), 6);
    edType = champ(operation, typeOperation(valeur("operation").toString()));
    edDate = champ(operation, valeur("date").toDateTime().toString(FormatSettings::current().qtShortDateFormat()
                                                                    + QStringLiteral(" hh:mm:ss")));
    edMachine = champ(operation, valeur("machine").toString());
    edAuteur = champ(operation, valeur("utilisateur").toString());
    operationForm->addRow(QStringLiteral("Numéro"), edNumero);
    operationForm->addRow(QStringLiteral("Type "), edType);
    operationForm->addRow(QStringLiteral("Date"), edDate);
    operationForm->addRow(QStringLiteral("Machine"), edMachine);
    operationForm->addRow(QStringLiteral("Auteur"), edAuteur);

    auto *sauvegarde = new QGroupBox(QStringLiteral("Sauvegarde"), this);
    auto *sauvegardeForm = new QFormLayout(sauvegarde);
    edDescription = champ(sauvegarde, valeur("comment").toString());
    edFichier = champ(sauvegarde, valeur("image").toString());
    edTaille = nombre(sauvegarde, Koctets(valeur("taille").toLongLong()), 10);
    auto *taille = new QHBoxLayout;
    taille->addWidget(edTaille);
    taille->addWidget(new QLabel(QStringLiteral("Koctets"), sauvegarde));
    taille->addStretch();
    sauvegardeForm->addRow(QStringLiteral("Description"), edDescription);
    sauvegardeForm->addRow(QStringLiteral("Fichier"), edFichier);
    sauvegardeForm->addRow(QStringLiteral("Taille"), taille);

    btFermer = new TBoutonFermer(this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btFermer);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(base);
    layout->addWidget(operation);
    layout->addWidget(sauvegarde);
    layout->addLayout(buttons);
    resize(460, sizeHint().height());
}

} // namespace Ostrel
