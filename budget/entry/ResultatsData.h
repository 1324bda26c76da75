#pragma once
// The board's and the control authorities' results of the working
// establishment: the codes each attached establishment (SACD) receives, the
// checks of the board's vote, and the saves. A save is all or nothing: every
// statement runs in one transaction, and a statement that fails or finds no
// row to change (an SACD detached meanwhile) rolls the whole save back.
// Every failure has been shown and logged when a save answers false.

#include <QChar>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

class SqlDataSet;
class TdmMain;

// The board's vote as the wizard's last page gives it.
struct TVoteCA
{
    QDate DateCA;
    int Membres = 0;
    int Presents = 0;
    int Abstentions = 0;
    int Blancs = 0;
    int Nuls = 0;
    int Pour = 0;
    int Contre = 0;
};

// The field a failed check names, in the order of the checks.
enum class TChampVote { Date, Membres, Presents, Abstentions, Blancs, Nuls, Pour, Contre };

struct TErreurVote
{
    TChampVote Champ;
    QString Message;
};

// An SACD of the list and whether the user marked it concerned by the modification.
struct TResultatSACD
{
    QString EtabId;
    bool Concerne = false;
};

// The vote date's year is the running or the fiscal year.
bool IsDateDeliberationValide(const QDate &date);
// The first check the vote fails, the date first; none when it is valid.
std::optional<TErreurVote> ControleVote(const TVoteCA &vote);

// An SACD's code under the board's code (A, M, N, R) and under the
// authorities' (A, M). Only a modification tells the SACDs apart.
QChar CodeSACDConseil(QChar code, bool concerne);
QChar CodeSACDAutorites(QChar code, bool concerne);

class ResultatsData : public QObject
{
    Q_OBJECT
public:
    explicit ResultatsData(TdmMain &dm, QObject *owner = nullptr);
    ~ResultatsData() override;

    // The working establishment's SACDs, by number.
    QStringList ListeSACD();

    // RESULT_CA, each SACD's RESULTAT_CA (and TRANSFERT '5' unless its code is
    // M), the vote row replaced.
    bool EnregistrerCA(QChar code, const QList<TResultatSACD> &sacds, const TVoteCA &vote);
    // RESULT_AC with TRANSFERT_BUDGET emptied, each SACD's RESULTAT_AUT.
    bool EnregistrerAC(QChar code, const QList<TResultatSACD> &sacds);

    SqlDataSet *tqDynamicRequest;

private:
    // One statement; false once it has been shown and logged as failed. An
    // update that finds no row counts as failed.
    struct Statement
    {
        QString sql;
        QVariantMap params;
        bool needsRow = false;
        QString doneLog, detail, failureBox, failureLog;
    };
    bool Run(const Statement &statement);
    // The save's transaction; a failure of its own is shown and logged as `echec`.
    bool Commence(const QString &echec);
    // Commits when everything went, otherwise rolls back; the save's answer.
    bool Termine(bool reussi, const QString &echec);

    TdmMain &FdmMain;
};
