/*
 * Holds the rules that both sides of a budget exchange apply: which kinds of transfer a status
 * allows, which files travel, and whether a received file may be integrated. On reception,
 * DezipperEnsemble fills the work folder, ControleFichierRecu examines a file there without
 * writing anything, and UniteReception then encloses the database changes, which ExecuteRequete
 * can run. The unit keeps them only if Valide is reached before it is destroyed. The status
 * functions depend only on their arguments and touch no database.
 */
#include "EchangeSACD.h"

#include "DbfReader.h"
#include "DataModuleHelpers.h"
#include "MessageVek.h"
#include "Globales.h"
#include "SqlDataSet.h"
#include "UdmMain.h"
#include "VekError.h"
#include "ZipTransfert.h"

#include <QDir>
#include <QFileInfo>
#include <functional>

namespace {

// One fixed name serves all units, so a unit nested in another that already works on a savepoint
// would set the same name again.
const QString kSavepoint = QStringLiteral("reception_sacd");

// valeurs is a set of one-character codes, not a string to match: Est("3", "34") is true,
// Est("34", "34") is false. An empty code is false too, which is why callers test Vide separately.
bool Est(const QString &code, const char *valeurs)
{
    const QString c = code.trimmed();
    return c.size() == 1 && QByteArray(valeurs).contains(c.at(0).toLatin1());
}

bool Vide(const QString &code)
{
    return code.trimmed().isEmpty();
}

// Keeps the order of groupe, so the enabled choices come out in the order in which the wizard
// lists them.
QList<int> Filtre(const QList<int> &groupe, const std::function<bool(int)> &actif)
{
    QList<int> actifs;
    for (int type : groupe)
        if (actif(type))
            actifs << type;
    return actifs;
}

// Returns the first reason found, fields before record count. The establishment and year fields
// join the required ones, so after an empty answer their columns are known to exist.
QString Verifie(const DbfReader &table, const ControleFichier &c)
{
    QStringList champs = c.Champs;
    for (const QString &champ : {c.ChampEtab, c.ChampAnnee})
        if (!champ.isEmpty())
            champs << champ;
    for (const QString &champ : std::as_const(champs))
        if (table.columnOf(champ) < 0)
            return QStringLiteral("Le fichier %1 reçu ne contient pas le champ %2.").arg(c.Fichier, champ.toUpper());
    if (c.NonVide && table.recordCount() == 0)
        return QStringLiteral("Le fichier %1 reçu ne contient aucun enregistrement : il n'est pas intégré.").arg(c.Fichier);
    return {};
}

} // namespace

QString NomTypeTransfert(int Type)
{
    switch (Type) {
    case 1: return QStringLiteral("Saisie");
    case 2: return QStringLiteral("AcSaisie");
    case 4: return QStringLiteral("ModifCa");
    case 5: return QStringLiteral("AcModifCa");
    case 7: return QStringLiteral("ModifAc");
    case 8: return QStringLiteral("AcModifAc");
    default: return {};
    }
}

QString LibelleStatutTransfert(const QString &Code)
{
    static const char *const libelles[] = {
        "Saisie",
        "Accord saisie",
        "Résultat du Conseil d'Administration",
        "Modification du Conseil d'Administration",
        "Accord modification du Conseil d'Administration",
        "Résultat des Autorités de Contrôle",
        "Modification des Autorités de Contrôle",
        "Accord modification des Autorités de contrôle",
    };
    const QString c = Code.trimmed();
    // The bounds match the eight captions above: '1' reads index 0 and '8' index 7. A ninth status
    // needs both a caption and a new upper bound.
    if (c.size() != 1 || c.at(0) < u'1' || c.at(0) > u'8')
        return {};
    return QString::fromUtf8(libelles[c.at(0).unicode() - u'1']);
}

const QStringList &FichiersEnsembleSACD()
{
    static const QStringList fichiers = {kFichierLignes,         QStringLiteral("RE.DBF"),
                                         QStringLiteral("RL.DBF"), QStringLiteral("CU.DBF"),
                                         QStringLiteral("CSTE.DBF"), QStringLiteral("CHAPITRE.DBF"),
                                         QStringLiteral("COMPTE.DBF"), QStringLiteral("GESTION.DBF"),
                                         QStringLiteral("NOMENCL.DBF"), QStringLiteral("RUBRIQUE.DBF")};
    return fichiers;
}

QStringList FichiersDuType(int Type)
{
    return Type == 1 || Type == 4 ? FichiersEnsembleSACD() : QStringList{kFichierLignes};
}

// With "D:\Envois\" and "012" the result is "D:\Envois/012". Only one trailing separator is
// removed.
QString SousDossierTransfert(const QString &Dossier, const QString &Etab)
{
    QString dossier = Dossier;
    if (dossier.endsWith(u'\\') || (dossier.endsWith(u'/') && dossier.size() > 1))
        dossier.chop(1);
    return dossier + u'/' + Etab;
}

QList<int> TypesDuGroupeSACD(int Mode)
{
    return Mode == 1 ? QList<int>{1, 4, 7} : QList<int>{2, 3, 5, 6, 8};
}

// Statut is the code left by the last exchange. For a transfer, a blank status offers only 1, and
// status 6 offers 7 only if the authorities' result is "M". For a reception, status 2 offers both
// 3 and 6, since the board's result may be followed or skipped.
QList<int> TypesActifsSACD(int Mode, const QString &Statut, const QString &ResultatAC)
{
    return Filtre(TypesDuGroupeSACD(Mode), [&](int type) {
        switch (type) {
        case 1: return Vide(Statut) || Est(Statut, "1");
        case 4: return Est(Statut, "34");
        case 7: return Est(Statut, "67") && Est(ResultatAC, "M");
        case 2: return Est(Statut, "1");
        case 3: return Est(Statut, "2");
        case 5: return Est(Statut, "4");
        case 6: return Est(Statut, "25");
        case 8: return Est(Statut, "7");
        default: return false;
        }
    });
}

// Mirror image of TypesDuGroupeSACD: what one side transfers, the other receives. A kind moved in
// one function must move in the other.
QList<int> TypesDuGroupeSupport(int Mode)
{
    return Mode == 1 ? QList<int>{2, 3, 5, 6, 8} : QList<int>{1, 4, 7};
}

// A kind stays available at the status it leaves itself, so an exchange can be repeated: 2 is
// offered at statuses 1 and 2. In transfer mode, status 5 with both results "M" gives 5 and 6.
QList<int> TypesActifsSupport(int Mode, const QString &Transfert, const QString &ResultatCA,
                              const QString &ResultatAut, bool EtabSelectionne)
{
    if (!EtabSelectionne)
        return {};
    return Filtre(TypesDuGroupeSupport(Mode), [&](int type) {
        switch (type) {
        case 1: return Est(Transfert, "1") || Vide(Transfert);
        case 4: return Est(Transfert, "34");
        case 7: return Est(Transfert, "67") && Est(ResultatAut, "M");
        case 2: return Est(Transfert, "12");
        case 3: return Est(Transfert, "23") && Est(ResultatCA, "M");
        case 5: return Est(Transfert, "45") && Est(ResultatCA, "M");
        case 6: return Est(Transfert, "56") && !Vide(ResultatAut);
        case 8: return Est(Transfert, "78");
        default: return false;
        }
    });
}

void RefusEchange(const QString &Raison, const QString &Detail)
{
    DataModuleHelpers::LogError(QStringLiteral("KWEN : ") + Raison, Detail);
    MsgError(Raison);
}

bool DezipperEnsemble(TdmMain &dm, const QString &Zip, const QString &Source, const QStringList &Fichiers,
                      const QString &Detail, QString &Travail)
{
    if (!QFileInfo::exists(Zip)) {
        MessageDlgVek(QStringLiteral("Le fichier de transfert est introuvable en %1.").arg(Source), mkWarning, mbOK);
        return false;
    }
    QString erreur;
    try {
        dm.GetDossierTransfert(Travail);
        // Deleted before extraction so that a file left by an earlier exchange cannot pass for one
        // from this zip.
        dm.SupprimeFichiers(Travail, Fichiers);
        if (ExtraitEnsemble(Zip, Travail, Fichiers, &erreur))
            return true;
    } catch (const VekError &e) {
        erreur = e.message();
    }
    // Reached both when ExtraitEnsemble answers false, with its reason in erreur, and when an
    // exception was caught.
    RefusEchange(erreur, Detail);
    return false;
}

int LitAnneeExercice(TdmMain &dm)
{
    try {
        return dm.GetAnneeExercice();
    } catch (const VekError &e) {
        DataModuleHelpers::LogError(QStringLiteral("KWEN : Lecture de l'exercice impossible"), e.message());
        return AnneeExercice;
    }
}

QString ControleFichierRecu(const QString &Dossier, const ControleFichier &Controle)
{
    DbfReader table(QDir(Dossier).filePath(Controle.Fichier));
    try {
        table.open();
        QString raison = Verifie(table, Controle);
        // -1 means that no check was asked for on this field; a requested field that is absent has
        // already given a reason in Verifie.
        const int etab = Controle.ChampEtab.isEmpty() ? -1 : table.columnOf(Controle.ChampEtab);
        const int annee = Controle.ChampAnnee.isEmpty() ? -1 : table.columnOf(Controle.ChampAnnee);
        // The loop ends at the first record that disagrees, and reads none if Verifie refused the
        // file. With Annee 2024, a single record of 2023 is enough to refuse everything.
        for (table.first(); raison.isEmpty() && !table.eof(); table.next()) {
            if (etab >= 0 && table.value(etab).toString().trimmed() != Controle.Etab)
                raison = QStringLiteral("Le fichier %1 reçu concerne l'établissement %2 et non %3.")
                             .arg(Controle.Fichier, table.value(etab).toString().trimmed(), Controle.Etab);
            else if (annee >= 0 && table.value(annee).toLongLong() != Controle.Annee)
                raison = QStringLiteral("Le fichier %1 reçu concerne l'exercice %2 et non %3.")
                             .arg(Controle.Fichier, table.value(annee).toString())
                             .arg(Controle.Annee);
        }
        return raison;
    } catch (const VekError &e) {
        // A file that cannot be opened or read is refused like the others, with the error text as
        // the reason.
        return e.message();
    }
}

qint64 ExecuteRequete(SqlDataSet &Requete, const QString &Sql, const QVariantMap &Params)
{
    Requete.close();
    Requete.setSql(Sql);
    // Parameters that the statement does not name are skipped, so one map can serve several
    // different statements.
    for (auto it = Params.cbegin(); it != Params.cend(); ++it)
        if (Requete.hasParam(it.key()))
            Requete.setParam(it.key(), it.value());
    return Requete.execSql();
}

// Whether the transaction is its own is settled before StartTrans, since InTransaction would
// answer differently afterwards. If opening fails, the constructor throws and the destructor does
// not run.
UniteReception::UniteReception(TdmMain &dm) : FdmMain(dm), FPropre(!dm.InTransaction())
{
    if (FPropre)
        FdmMain.StartTrans();
    else
        FdmMain.Savepoint(kSavepoint);
}

UniteReception::~UniteReception()
{
    if (FValidee)
        return;
    // An exception leaving a destructor would end the program, above all while another one is
    // already unwinding the stack.
    try {
        if (FPropre)
            FdmMain.Rollback();
        else
            FdmMain.RollbackToSavepoint(kSavepoint);
    } catch (const VekError &) {
        // The failure that brought us here is the one reported; a transaction
        // that cannot be rolled back ends with the connection.
    }
}

void UniteReception::Valide()
{
    if (FPropre)
        FdmMain.Commit();
    else
        FdmMain.ReleaseSavepoint(kSavepoint);
    // Set only once the commit or release has succeeded: if it throws, the destructor still undoes
    // the work. With a savepoint, the changes become permanent only when the caller commits.
    FValidee = true;
}
