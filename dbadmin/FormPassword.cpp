#include "FormPassword.h"

#include "MessageVek.h"
#include "UBoutonsVek.h"
#include "UCryptage.h"
#include "UPassword.h"
#include "UTools.h"
#include "UdmMain.h"
#include "UpperCaseEdit.h"
#include "VekError.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QVBoxLayout>

namespace Ostrel {

TNumVersion TNumVersion::Lit(const QString &texte)
{
    QString reste = texte;
    TNumVersion version;
    version.Major = StrToIntVal(NextToken(reste, u'.'));
    version.Minor = StrToIntVal(NextToken(reste, u'.'));
    version.Release = StrToIntVal(NextToken(reste, u'.'));
    version.Build = StrToIntVal(reste);
    return version;
}

int ComparerVersions(const QString &a, const QString &b, bool avecBuild)
{
    if (a == b)
        return 0;
    const TNumVersion va = TNumVersion::Lit(a);
    const TNumVersion vb = TNumVersion::Lit(b);
    for (const auto &[x, y] : {std::pair{va.Major, vb.Major}, std::pair{va.Minor, vb.Minor}, std::pair{va.Release, vb.Release}})
        if (x != y)
            return x - y;
    return avecBuild ? va.Build - vb.Build : 0;
}

QString TirageCodeAcces()
{
    const int numero = QRandomGenerator::system()->bounded(1000000, 9999999);
    return QString::number(numero) + LettreCleEtab(numero);
}

TfrmPassword::TfrmPassword(const QByteArray &cle, QWidget *parent)
    : QDialog(parent), FCode(TirageCodeAcces()), FReponse(DeriveMotDePasse(FCode, cle))
{
    setObjectName(QStringLiteral("frmPassword"));
    setWindowTitle(QStringLiteral("Saisie du mot de passe"));
    QFont grand = font();
    grand.setPointSizeF(grand.pointSizeF() * 1.8);
    grand.setBold(true);
    auto *acces = new QLabel(QStringLiteral("Accès protégé"), this);
    auto *parMotDePasse = new QLabel(QStringLiteral("par mot de passe"), this);
    for (QLabel *titre : {acces, parMotDePasse}) {
        titre->setFont(grand);
        titre->setAlignment(Qt::AlignCenter);
    }
    auto *consigne = new QLabel(QStringLiteral("Veuillez contacter un technicien du Brelm en lui indiquant le code suivant :"),
                                this);
    consigne->setWordWrap(true);
    labCode = new QLabel(FCode, this);
    labCode->setObjectName(QStringLiteral("labCode"));
    labCode->setFont(grand);
    labCode->setAlignment(Qt::AlignCenter);
    labCode->setTextInteractionFlags(Qt::TextSelectableByMouse);
    edMDP = new QLineEdit(this);
    edMDP->setObjectName(QStringLiteral("edMDP"));
    SetUpperCase(edMDP);
    BoutonOK1 = new TBoutonOK(this);
    btAnnuler = new TBoutonAnnuler(this);
    // The answer is checked before the form may close.
    BoutonOK1->SetModalResult(mrNone);
    connect(BoutonOK1, &QPushButton::clicked, this, &TfrmPassword::BoutonOK1Click);

    auto *saisie = new QHBoxLayout;
    saisie->addWidget(new QLabel(QStringLiteral("Mot de passe :"), this));
    saisie->addWidget(edMDP, 1);
    auto *boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(BoutonOK1);
    boutons->addWidget(btAnnuler);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(acces);
    layout->addWidget(parMotDePasse);
    layout->addSpacing(10);
    layout->addWidget(consigne);
    layout->addWidget(labCode);
    layout->addLayout(saisie);
    layout->addLayout(boutons);
    setFixedWidth(380);
}

void TfrmPassword::BoutonOK1Click()
{
    if (FReponse.isEmpty() || edMDP->text().trimmed() != FReponse) {
        MessageDlgVek(QStringLiteral("Mot de passe incorrect."), mkWarning, mbOK);
        // The answer stays as typed, ready to be corrected.
        edMDP->setFocus();
        return;
    }
    done(mrOk);
}

void TfrmPassword::LanceAssistant() const
{
    QString chemin;
    try {
        chemin = ExpandRegistryTags(kCheminAssistant);
    } catch (const VekError &) {
        return;
    }
    if (chemin.trimmed().isEmpty() || !QFileInfo(CheminHote(chemin)).isFile())
        return;
    if (ComparerVersions(VersionFichier(chemin), QStringLiteral("1.1.0"), false) < 0)
        return;
    ExecuteCommande(u'"' + chemin + QStringLiteral("\" ") + FCode, true);
}

int SaisieMotDePasse(QWidget *parent)
{
    TfrmPassword form(GetCleDerivationAdmin(FichierListeBases, kMarqueurRozIroda), parent);
    form.LanceAssistant();
    return form.exec() == mrOk ? mrOk : mrCancel;
}

} // namespace Ostrel
