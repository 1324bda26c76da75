/*
 * Reads and changes the SOUS_CATEGORIES rows of the establishment in EtabCourant, with one lasting
 * list per kind and a short-lived data set for each write. A session begins with MarqueDebut and
 * ends with either RevientAuDebut or Garde; both rely on the flag MarqueDebut stored to choose
 * between the whole transaction and the savepoint. Insere, Modifie and Supprime leave the open
 * lists as they were, so Rouvre must follow before a list shows the change.
 */
#include "SousCategoriesSAH.h"

#include "DataModuleHelpers.h"
#include "UdmMain.h"

using namespace DataModuleHelpers;

namespace {

// The same name must serve to set, go back to and release the savepoint.
const QString kPoint = QStringLiteral("SOUS_CATEGORIES_SAH");
const QString kEtab = QStringLiteral("sEtab");

// A kind that is not external has no other establishment: NULL, not a text.
QVariant EtablissementDe(const QString &genre, const QString &etablissement)
{
    // With "DF1" the text given is stored; with "DF0" the same text is dropped and the column
    // becomes NULL.
    return SousCategoriesSAH::EstExterne(genre) ? QVariant(etablissement) : QVariant();
}

} // namespace

SousCategoriesSAH::SousCategoriesSAH(TdmMain &dm, QObject *owner) : QObject(owner), FdmMain(dm)
{
    for (const QString &genre : Genres()) {
        // External kinds sort by establishment first, so the rows of one establishment stand
        // together. The order goes in through arg() because column names cannot be bound as
        // parameters.
        const QString ordre = EstExterne(genre) ? QStringLiteral("ETABLISSEMENT, SOUS_CAT_ID")
                                                : QStringLiteral("SOUS_CAT_ID");
        auto *liste = new SqlDataSet(QStringLiteral("select * from SOUS_CATEGORIES where etablissement_id  = :sEtab "
                                                    "and SAH_ID = :AGenre order by %1")
                                         .arg(ordre),
                                     this);
        liste->setObjectName(QStringLiteral("tqSS_CAT_") + genre);
        liste->setKeyFields({QStringLiteral("SOUS_CAT_ID")});
        FListes.insert(genre, liste);
    }
    tqSAH = new SqlDataSet(QStringLiteral("select * from SAH where etablissement_id = :AEtab"), this);
    // Comes last, once every list and tqSAH exist as children of this object.
    FdmMain.AttachDataSets(this);
}

SousCategoriesSAH::~SousCategoriesSAH()
{
    // The data sets are children, deleted later by the QObject destructor, so they are still alive
    // here.
    FdmMain.CloseDataSets(this);
}

const QStringList &SousCategoriesSAH::Genres()
{
    static const QStringList genres{"IN0", "IN1", "DF0", "DT0", "DF1", "DT1", "CM", "RP"};
    return genres;
}

bool SousCategoriesSAH::EstExterne(const QString &genre)
{
    return genre == u"IN1" || genre == u"DF1" || genre == u"DT1";
}

SqlDataSet *SousCategoriesSAH::Liste(const QString &genre) const
{
    // A kind outside Genres() gives a null pointer, which Rouvre and EstVide would dereference:
    // pass them only the listed kinds.
    return FListes.value(genre);
}

void SousCategoriesSAH::OuvreListes()
{
    for (const QString &genre : Genres())
        Rouvre(genre);
}

void SousCategoriesSAH::Rouvre(const QString &genre, int id)
{
    SqlDataSet *liste = Liste(genre);
    liste->close();
    liste->setParam(kEtab, EtabCourant);
    liste->setParam(QStringLiteral("AGenre"), genre);
    liste->open();
    // The default -1 skips the search; an id of 0 or more is looked up.
    if (id >= 0)
        liste->locate(QStringLiteral("SOUS_CAT_ID"), {id});
}

bool SousCategoriesSAH::EstVide(const QString &genre) const
{
    return Liste(genre)->isEmpty();
}

SqlDataSet *SousCategoriesSAH::LitOptions()
{
    // Reread at each call, so the row follows EtabCourant. It is one shared data set: a second
    // call closes and refills the one handed out before.
    tqSAH->close();
    tqSAH->setParam(QStringLiteral("AEtab"), EtabCourant);
    tqSAH->open();
    return tqSAH;
}

void SousCategoriesSAH::MarqueDebut()
{
    // Must be asked before StartTrans, after which the answer would be true in both cases. Inside
    // the parameters dialog's transaction the flag is false and only the savepoint is set.
    FTransactionPropre = !FdmMain.InTransaction();
    if (FTransactionPropre)
        FdmMain.StartTrans();
    FdmMain.Savepoint(kPoint);
}

void SousCategoriesSAH::RevientAuDebut()
{
    // A full rollback also ends the transaction opened here. Going back to the savepoint leaves
    // the outer transaction open, with the changes made before the mark.
    if (FTransactionPropre)
        FdmMain.Rollback();
    else
        FdmMain.RollbackToSavepoint(kPoint);
}

void SousCategoriesSAH::Garde()
{
    // Releasing the savepoint only drops the mark: the changes stay pending until the outer
    // transaction is committed or rolled back.
    if (FTransactionPropre)
        FdmMain.Commit();
    else
        FdmMain.ReleaseSavepoint(kPoint);
}

int SousCategoriesSAH::Insere(const QString &genre, const QString &libelle, const QString &etablissement)
{
    SqlDataSet insert(QStringLiteral("INSERT INTO SOUS_CATEGORIES (SOUS_CAT_ID, ETABLISSEMENT_ID, SAH_ID, LIBELLE, "
                                     "ETABLISSEMENT) VALUES (0, :sEtab, :SAH_ID, :Libelle, :Etablissement)"),
                      nullptr);
    FdmMain.AttachDataSet(&insert);
    insert.setParamValues({EtabCourant, genre, libelle, EtablissementDe(genre, etablissement)});
    insert.execSql();
    // MySQL keeps this value per connection, so it is read right after the insert, before another
    // one can replace it.
    return FirstValue(FdmMain.MyConnection(), QStringLiteral("select LAST_INSERT_ID()"), {}).toInt();
}

void SousCategoriesSAH::Modifie(int id, const QString &genre, const QString &libelle, const QString &etablissement)
{
    SqlDataSet update(QStringLiteral("UPDATE SOUS_CATEGORIES SET LIBELLE = :Libelle, ETABLISSEMENT = :Etablissement "
                                     "WHERE SOUS_CAT_ID = :aId and ETABLISSEMENT_ID = :sEtab"),
                      nullptr);
    FdmMain.AttachDataSet(&update);
    // The kind is not written: it only decides whether the establishment is kept or set to NULL,
    // so it must be the row's real kind.
    update.setParamValues({libelle, EtablissementDe(genre, etablissement), id, EtabCourant});
    update.execSql();
}

void SousCategoriesSAH::Supprime(int id)
{
    // The establishment is part of the condition, so an id belonging to another one deletes
    // nothing.
    SqlDataSet remove(QStringLiteral("DELETE FROM SOUS_CATEGORIES WHERE SOUS_CAT_ID = :aId and ETABLISSEMENT_ID = :sEtab"),
                      nullptr);
    FdmMain.AttachDataSet(&remove);
    remove.setParamValues({id, EtabCourant});
    remove.execSql();
}

void SousCategoriesSAH::SupprimeGenre(const QString &genre)
{
    SqlDataSet remove(QStringLiteral("DELETE FROM SOUS_CATEGORIES WHERE ETABLISSEMENT_ID = :sEtab and SAH_ID = :SAH_ID"),
                      nullptr);
    FdmMain.AttachDataSet(&remove);
    remove.setParamValues({EtabCourant, genre});
    remove.execSql();
    // Unlike the other writes, this one refreshes its list, so EstVide reads the emptied kind at
    // once.
    Rouvre(genre);
}
