#include "UPassword.h"

#include "ParamInstallFile.h"
#include "WindowsPath.h"

#include <QFileInfo>

namespace {

void setCause(QString *cause, const QString &text)
{
    if (cause)
        *cause = text;
}

QString parameterFileUnder(const QString &root)
{
    QString windowsRoot = root;
    if (!windowsRoot.endsWith(u'\\') && !windowsRoot.endsWith(u'/'))
        windowsRoot += u'\\';
    return WindowsPath::resolve(windowsRoot + QStringLiteral("RozIroda\\QOB_Inst\\Param\\Qob_Inst.ini"));
}

} // namespace

QString LitSourceMdp(const QString &Root)
{
    return ParamInstallFile::readSourceMdp(parameterFileUnder(Root));
}

QString GetMotDePasseAdmin(const QString &Chemin, const QString &Marqueur, QString *Cause)
{
    const qsizetype at = Chemin.indexOf(Marqueur, 0, Qt::CaseInsensitive);
    if (at < 0) {
        setCause(Cause, QStringLiteral("Le chemin « %1 » ne contient pas « %2 » : la racine du "
                                       "fichier de paramètres de l'installation est inconnue.")
                            .arg(Chemin, Marqueur));
        return kMotDePasseInconnu;
    }
    const QString root = Chemin.left(at);
    if (!QFileInfo(WindowsPath::resolve(root)).isDir()) {
        setCause(Cause, QStringLiteral("Le dossier racine « %1 » de l'installation n'existe pas.").arg(root));
        return kMotDePasseInconnu;
    }
    const QString iniFile = parameterFileUnder(root);
    // The sentinel for a missing code, an empty password for a bad one.
    if (ParamInstallFile::readSourceMdp(iniFile) == kMotDePasseInconnu) {
        setCause(Cause, QStringLiteral("Le fichier de paramètres %1 ou son code établissement principal "
                                       "(SourceMDP) est absent.").arg(iniFile));
        return kMotDePasseInconnu;
    }
    QString error;
    const QString password = ParamInstallFile::deriveAdminPassword(iniFile, &error);
    if (password.isEmpty())
        setCause(Cause, error);
    return password;
}

bool IsMotDePasseAdminValide(const QString &MotDePasse)
{
    return !MotDePasse.isEmpty() && MotDePasse != kMotDePasseInconnu;
}
