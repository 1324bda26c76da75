#pragma once
// The working establishment's sub-categories of boarders and diners as the
// boarding-service options window changes them. Every change runs inside the
// transaction of the establishment parameters: the window marks where it
// started, and cancelling it goes back there, undoing every change made in
// it; the parameters dialog then keeps or undoes the rest. Knows no widget.

#include <QHash>
#include <QObject>
#include <QStringList>

class SqlDataSet;
class TdmMain;

class SousCategoriesSAH : public QObject
{
    Q_OBJECT
public:
    SousCategoriesSAH(TdmMain &dm, QObject *owner = nullptr);
    ~SousCategoriesSAH() override;

    // The eight kinds, in the order of the window's second page.
    static const QStringList &Genres();
    // The kinds whose rows name the other establishment that lodges or feeds
    // the pupils (IN1, DF1, DT1).
    static bool EstExterne(const QString &genre);

    // The kind's list (tqSS_CAT_IN0 ...), in its order; open once OuvreListes ran.
    SqlDataSet *Liste(const QString &genre) const;
    void OuvreListes();
    // Reopens the kind's list on the row of that id, else on its first row.
    void Rouvre(const QString &genre, int id = -1);
    // True when the kind has no sub-category (read from its open list).
    bool EstVide(const QString &genre) const;

    // The establishment's SAH row, open (empty without one); its caller
    // closes it.
    SqlDataSet *LitOptions();

    // --- The window's mark in the transaction; errors propagate --------------
    // Opens a transaction of its own when none is open.
    void MarqueDebut();
    // Back to the mark: every change since is undone.
    void RevientAuDebut();
    // Keeps the changes (committed when the transaction was its own).
    void Garde();

    // --- Writes (errors propagate; a label used already raises 1062) --------
    int Insere(const QString &genre, const QString &libelle, const QString &etablissement);
    void Modifie(int id, const QString &genre, const QString &libelle, const QString &etablissement);
    void Supprime(int id);
    // Every sub-category of the kind.
    void SupprimeGenre(const QString &genre);

private:
    TdmMain &FdmMain;
    QHash<QString, SqlDataSet *> FListes;
    SqlDataSet *tqSAH;
    bool FTransactionPropre = false;
};
