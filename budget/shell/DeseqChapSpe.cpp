#include "DeseqChapSpe.h"

#include "DataSetGridLink.h"
#include "DataSetModel.h"
#include "DataModuleHelpers.h"
#include "Main.h"
#include "MavoDBGrid.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"

#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScopeGuard>

TfrmDeseqChapSpe::TfrmDeseqChapSpe(TdmMain &dm, QWidget *parent)
    : TDeseqNotice(QStringLiteral("frmDeseqChapSpe"), QStringLiteral("Déséquilibre des Chapitres de Services Spéciaux"),
                   kHelpContext, parent)
{
    DBGDeseqChapSpe = new TMavoDBGrid(this);
    DBGDeseqChapSpe->setObjectName(QStringLiteral("DBGDeseqChapSpe"));
    auto *link = new DataSetGridLink(DBGDeseqChapSpe, dm.tqDesequiChapSpe);
    struct Colonne { const char *champ, *titre; int largeur; };
    const Colonne colonnes[] = {{"ACHAP_ID", "Chapitre", 50}, {"ADEPENSES", "Dépenses", 75},
                                {"ARECETTES", "Recettes", 75}, {"ADIFF", "Différence", 75}};
    for (int i = 0; i < 4; ++i) {
        const QString champ = QString::fromLatin1(colonnes[i].champ);
        link->Model()->setColumnTitle(champ, QString::fromUtf8(colonnes[i].titre));
        if (i > 0)
            link->Model()->setColumnAlignment(champ, Qt::AlignRight | Qt::AlignVCenter);
        DBGDeseqChapSpe->setColumnWidth(i, colonnes[i].largeur);
    }
    LayOut(DBGDeseqChapSpe);
    resize(360, 260);
}

int TfrmMain::VerifDesequilibreChapSpe(bool ShowWindow)
{
    // Made on first need and kept for the rest of the run.
    static QPointer<TfrmDeseqChapSpe> notice;
    TdmMain &dm = dmMain();
    const auto fermeture = qScopeGuard([&dm] { dm.tqDesequiChapSpe->close(); });
    if (!dm.OuvreDesequilibreChapSpe())
        return mrOk;
    if (!ShowWindow)
        return mrNo;
    try {
        if (!notice)
            notice = new TfrmDeseqChapSpe(dm, this);
        return notice->exec();
    } catch (const std::exception &) {
        DataModuleHelpers::LogError(QStringLiteral("Impossible d'ouvrir la fenêtre déséquilibre des services spéciaux"));
        return mrNo;
    }
}
