/*
 * Shows the imbalance of the special-service chapters and turns it into a modal result for the
 * caller. VerifDesequilibreChapSpe has the data module open tqDesequiChapSpe, shows the notice
 * over it when there is something to show, and closes the data set on the way out. The notice
 * itself outlives the call, so its grid stays linked to a data set that is closed between two
 * checks.
 */
#include "DeseqChapSpe.h"

#include "DataSetGridLink.h"
#include "DataSetModel.h"
#include "DataModuleHelpers.h"
#include "Main.h"
#include "MavoDBGrid.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"
#include "WindowFit.h"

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
    struct Colonne { const char *champ, *titre; };
    const Colonne colonnes[] = {
        {"ACHAP_ID", "Chapitre"}, {"ADEPENSES", "Dépenses"}, {"ARECETTES", "Recettes"}, {"ADIFF", "Différence"}};
    for (const Colonne &colonne : colonnes) {
        const QString champ = QString::fromLatin1(colonne.champ);
        link->Model()->setColumnTitle(champ, QString::fromUtf8(colonne.titre));
        if (champ != QLatin1String("ACHAP_ID"))
            link->Model()->setColumnAlignment(champ, Qt::AlignRight | Qt::AlignVCenter);
    }
    // The notice is kept for the run: its columns follow the amounts each
    // time the chapters are read again.
    connect(link, &DataSetGridLink::rowsShown, this, [this] { FitColumnsToContents(DBGDeseqChapSpe); });
    // The connection above serves later readings; the rows already there at construction are
    // fitted here.
    FitColumnsToContents(DBGDeseqChapSpe);
    LayOut(DBGDeseqChapSpe);
}

// Gives mrOk when the data module finds nothing to show, mrNo when it does but ShowWindow is
// false, and otherwise the answer given in the notice.
int TfrmMain::VerifDesequilibreChapSpe(bool ShowWindow)
{
    // Made on first need and kept for the rest of the run.
    static QPointer<TfrmDeseqChapSpe> notice;
    TdmMain &dm = dmMain();
    // Set before the opening, so that each return and an exception close the data set, and not
    // before exec has ended, as the grid reads it until then.
    const auto fermeture = qScopeGuard([&dm] { dm.tqDesequiChapSpe->close(); });
    if (!dm.OuvreDesequilibreChapSpe())
        return mrOk;
    if (!ShowWindow)
        return mrNo;
    try {
        // The notice is a child of this window and dies with it; the QPointer then turns null and
        // a new notice is built instead of a dead one being used.
        if (!notice)
            notice = new TfrmDeseqChapSpe(dm, this);
        return notice->exec();
    } catch (const std::exception &) {
        // The imbalance exists but could not be shown, so the answer is mrNo and not mrOk. An
        // error of the opening itself lies outside this try and reaches the caller.
        DataModuleHelpers::LogError(QStringLiteral("Impossible d'ouvrir la fenêtre déséquilibre des services spéciaux"));
        return mrNo;
    }
}
