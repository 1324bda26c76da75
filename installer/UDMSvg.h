#pragma once
// The registry of restored databases: the InterBase database QOB_Svg.gdb, on the
// drive of the installation's parameter file, lists every database the
// installer restored so that the family's backup tool knows what to save,
// under which account, and what is no longer used. This data module brings its
// structure to the level the installer expects with numbered patches, records
// the main establishment code, registers restored databases and marks those of
// removed applications inactive.
//
// Every statement commits as it runs: a registration never waits for the
// connection to close, so none is lost when the installer stops. Each
// operation writes its steps to a log file "DMSvg<time>.log" in "\WinTmp\QOB_Svg\"
// of that drive; the ten newest are kept. Passwords never reach the log.

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

class TAppliPelrick;
class TParamInstall;

class TDMSvgLog : public QStringList
{
public:
    static constexpr int kFichiersGardes = 10;

    // Makes the log folder of the drive ("F:") and names a new file in it; no
    // file when the folder cannot be made.
    void NommeFichier(const QString &lecteur);
    // Writes the lines to the file, then keeps the ten newest log files. Failures are ignored.
    void Enregistre() const;
    // The lines and the file name.
    void Vide();

    QString NomFichier;
};

class TDMSvg
{
public:
    static constexpr char kFichierRegistre[] = "\\VudUrid\\QOB_Svg\\QOB_Svg.gdb";
    static constexpr char kAucunParametre[] = "Aucun paramètre";

    TDMSvg();
    ~TDMSvg();
    TDMSvg(const TDMSvg &) = delete;
    TDMSvg &operator=(const TDMSvg &) = delete;

    // Registers one restored database; VekError to the caller, the log saved in every case.
    void EnregistreBase(const TParamInstall &param, const TAppliPelrick &appli, bool useWintmp,
                        const QString &motDePasse, const QString &utilisateur, const QString &nomEnregistrement,
                        const QString &codeEts);
    // Marks a database no longer used; every failure is ignored.
    void DesactiveBase(const TParamInstall &param, const QString &nomEnregistrement);
    // Connection, upgrade and main establishment code; VekError on failure.
    void Initialisation(const TParamInstall &param);

    // Parameters ":param0", ":param1"... take the values in order, as strings;
    // the single value "Aucun paramètre" means none. The query is open on return.
    QSqlQuery ActiveSQL(const QString &requete, const QStringList &valeurs);
    void ExecuteSQL(const QString &requete, const QStringList &valeurs);

    bool CheckVersion();
    bool AppliquePatchs();
    QString NiveauRequis() const;
    void RegisterSourceMDP(const QString &code);

    bool Connecte() const;
    const QString &PathGDB() const { return FPathGDB; }
    const QString &NiveauActuel() const { return FNiveau; }
    const TDMSvgLog &Log() const { return FLog; }

private:
    QSqlQuery Prepare(const QString &nom, const QString &requete, const QStringList &valeurs);
    QSqlQuery Lance(const QString &nom, const QString &requete, const QStringList &valeurs, const QString &avant,
                    const QString &apres);
    void Connecte(const TParamInstall &param);
    void Deconnecte();

    QString FConnexion;
    QString FPathGDB;
    QString FNiveau = QStringLiteral("0000");
    QStringList FPatchs;
    TDMSvgLog FLog;
};
