/*
 * Sets the chapters' amounts on accounts 6588 and 7588 side by side, with both totals and their
 * gap below. The grid reads a data set that must already be open, while the totals come from
 * separate queries made during construction. They are therefore fixed texts: a notice kept and
 * shown again would still carry the old totals.
 */
#include "DeseqContribService.h"

#include "DataSetGridLink.h"
#include "DataSetModel.h"
#include "DataModuleHelpers.h"
#include "MavoDBGrid.h"
#include "NumberEdit.h"
#include "Tools.h"
#include "UBoutonsVek.h"
#include "UdmMain.h"

#include <QGridLayout>
#include <QLabel>

TfrmDeseqContribService::TfrmDeseqContribService(TdmMain &dm, QWidget *parent)
    : TDeseqNotice(QStringLiteral("frmDeseqContribService"), QStringLiteral("Déséquilibre des contributions internes"),
                   kHelpContext, parent)
{
    DBGDeseqContribServices = new TMavoDBGrid(this);
    DBGDeseqContribServices->setObjectName(QStringLiteral("DBGDeseqContribServices"));
    auto *link = new DataSetGridLink(DBGDeseqContribServices, dm.tqDeseqContribServices);
    link->Model()->setColumnTitle(QStringLiteral("CHAPITRE_ID"), QStringLiteral("Chapitre"));
    link->Model()->setColumnTitle(QStringLiteral("MONT6588"), QStringLiteral("Compte 6588"));
    link->Model()->setColumnTitle(QStringLiteral("MONT7588"), QStringLiteral("Compte 7588"));
    // Titles are bound to field names but widths to positions, so a change in the order of the
    // data set's fields would move the widths to other columns.
    DBGDeseqContribServices->setColumnWidth(0, 68);
    DBGDeseqContribServices->setColumnWidth(1, 109);
    DBGDeseqContribServices->setColumnWidth(2, 116);

    const int decimales = dm.GetNbDecimales();
    // The three boxes are children of the notice, which deletes them, and are read-only because
    // they hold results, not entries.
    auto edit = [&](const char *name) {
        auto *e = new TNumberEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDecimalCount(decimales);
        e->setReadOnly(true);
        return e;
    };
    edTot6588 = edit("edTot6588");
    edTot7588 = edit("edTot7588");
    edDiff6588_7588 = edit("edDiff6588_7588");
    const Montant total6588 = TotalCompte(dm, QStringLiteral("6588"));
    const Montant total7588 = TotalCompte(dm, QStringLiteral("7588"));
    // The gap is computed with its sign and shown without it: totals of 1200 and 1500 give -300,
    // displayed as 300. The two totals above tell which side is larger.
    const Montant ecart = total6588 - total7588;
    edTot6588->setText(TexteFormatMontant(total6588).trimmed());
    edTot7588->setText(TexteFormatMontant(total7588).trimmed());
    edDiff6588_7588->setText(TexteFormatMontant(ecart.isNegative() ? -ecart : ecart).trimmed());

    auto *totaux = new QGridLayout;
    totaux->addWidget(new QLabel(QStringLiteral("Totaux"), this), 0, 0);
    totaux->addWidget(edTot6588, 0, 1);
    totaux->addWidget(edTot7588, 0, 2);
    totaux->addWidget(new QLabel(QStringLiteral("Différence"), this), 1, 0);
    totaux->addWidget(edDiff6588_7588, 1, 2);
    // Called once the boxes exist, since LayOut makes the buttons and these must come last in the
    // tab order.
    LayOut(DBGDeseqContribServices, totaux);
    resize(340, 320);
}

// Sums one account over all chapters of the current establishment and year. It borrows the data
// module's work query tqTravail2, replacing its SQL and parameters, so no caller may be in the
// middle of reading that query.
Montant TfrmDeseqContribService::TotalCompte(TdmMain &dm, const QString &compte)
{
    SqlDataSet &query = *dm.tqTravail2;
    DataModuleHelpers::ClosedAfter closer(&query);
    query.close();
    query.setSql(QStringLiteral("select sum(MONTANT) as TOTAL from LIGNES_BUDGETAIRES where ETABLISSEMENT_ID = :AEtab "
                                "and ANNEE = :AYear and COMPTE_ID = :ACompte"));
    query.setParam(QStringLiteral("AEtab"), EtabCourant);
    query.setParam(QStringLiteral("AYear"), AnneeExercice);
    query.setParam(QStringLiteral("ACompte"), compte);
    query.open();
    // An aggregate without "group by" gives one row even when no line matches; the eof branch
    // covers a result with no row at all. The amount is taken before closer is destroyed.
    return query.eof() ? Montant() : query.field(QStringLiteral("TOTAL")).asMontant();
}
