// ostrel-image-initiale: the initial image of a database, made with the
// database manager's own backup from a database loaded from the image sources
// (db/) under a name of its own, and restorable by the initialisation wizard
// under the database's real name.
//
//   ostrel-image-initiale --parametres <Qob_Inst.ini> --source <database loaded>
//                         --base <name in the image> --compte <its account>
//                         --image <file.mbk> [--serveur <host>] [--proc <n>]
//                         [--description <text>]
//
// The administration password and the images' key come from the installer's
// parameter file, as for the program itself; the port is VEK_DB_PORT.
#include "ConnectionSettings.h"
#include "ParamInstallFile.h"
#include "UdmMain.h"
#include "UdmSauvRest.h"
#include "dbf_tools.h"
#include "VekError.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QTextStream>

namespace {

int echec(const QString &message)
{
    QTextStream(stderr) << "ostrel-image-initiale : " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    for (const auto &[name, description] :
         {std::pair{"parametres", "Le fichier de paramètres de l'installateur (Qob_Inst.ini)."},
          std::pair{"source", "La base chargée d'où l'image est faite."},
          std::pair{"base", "Le nom de la base dans l'image."},
          std::pair{"compte", "Le compte de l'application."},
          std::pair{"image", "Le fichier image à créer."},
          std::pair{"serveur", "Le serveur MySQL (127.0.0.1 par défaut)."},
          std::pair{"proc", "Le nombre de droits EXECUTE attendus (0 par défaut)."},
          std::pair{"description", "La description de l'image."}})
        parser.addOption({QLatin1String(name), QString::fromUtf8(description), QStringLiteral("valeur")});
    parser.process(application);
    for (const char *required : {"parametres", "source", "base", "compte", "image"})
        if (parser.value(QLatin1String(required)).isEmpty())
            return echec(QStringLiteral("l'option --%1 est obligatoire.").arg(QLatin1String(required)));

    const QString parametres = parser.value(QStringLiteral("parametres"));
    QString cause;
    Ostrel::ContexteSauvRest contexte;
    contexte.Admin = ConnectionSettings{parser.isSet(QStringLiteral("serveur")) ? parser.value(QStringLiteral("serveur"))
                                                                                 : QStringLiteral("127.0.0.1"),
                                        ConnectionSettings::portSetting(), QStringLiteral("information_schema"),
                                        QStringLiteral("QobInst"), ParamInstallFile::deriveAdminPassword(parametres, &cause)};
    if (contexte.Admin.password.isEmpty())
        return echec(cause);
    contexte.CleDerivation = ParamInstallFile::derivationKey(parametres, &cause);
    if (contexte.CleDerivation.isEmpty())
        return echec(cause);
    contexte.Base.Base = parser.value(QStringLiteral("base"));
    contexte.Base.User = parser.value(QStringLiteral("compte"));
    contexte.Base.Proc = parser.value(QStringLiteral("proc")).toInt();
    contexte.BaseSource = parser.value(QStringLiteral("source"));

    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), QStringLiteral("image_initiale"));
    int resultat = 0;
    try {
        contexte.Admin.open(db);
        contexte.Connexion = [&db] { return db; };
        Ostrel::CreeDossierTemp();
        contexte.DossierTemp = DossierTemp;
        const QString image = QFileInfo(parser.value(QStringLiteral("image"))).absoluteFilePath();
        QDir().mkpath(QFileInfo(image).absolutePath());
        Ostrel::TdmSauvRest sauvegarde(contexte, false);
        try {
            sauvegarde.CreeImage(QFileInfo(image).absolutePath(), parser.value(QStringLiteral("description")), image);
            QTextStream(stdout) << image << Qt::endl;
        } catch (const VekError &e) {
            resultat = echec(e.message() + u' ' + sauvegarde.DerniereErreur());
        }
    } catch (const VekError &e) {
        resultat = echec(e.message());
    }
    Ostrel::SupprimeDossierTemp();
    db.close();
    return resultat;
}
