/*
 * Turns a path inside an installation into its parameter file, then into the administration
 * password or the derivation key. Both getters first call fichierParametres, which cuts the path
 * at the marker and checks the root folder, then leave reading and derivation to ParamInstallFile.
 * A failure comes back as the sentinel or an empty value, with its reason written through the
 * optional Cause pointer.
 */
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
    // The root may come with or without its final separator: "D:" and "D:\" both give
    // D:\RozIroda\QOB_Inst\Param\Qob_Inst.ini before it is resolved.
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

namespace {

// The parameter file of the installation whose drive root stands before the
// marker; empty, with the cause, when that root is unknown.
QString fichierParametres(const QString &Chemin, const QString &Marqueur, QString *Cause)
{
    const qsizetype at = Chemin.indexOf(Marqueur, 0, Qt::CaseInsensitive);
    if (at < 0) {
        setCause(Cause, QStringLiteral("Le chemin « %1 » ne contient pas « %2 » : la racine du "
                                       "fichier de paramètres de l'installation est inconnue.")
                            .arg(Chemin, Marqueur));
        return {};
    }
    // The first occurrence of the marker counts: "D:\RozIroda\Base" with "roziroda" gives at = 3
    // and the root "D:\".
    const QString root = Chemin.left(at);
    if (!QFileInfo(WindowsPath::resolve(root)).isDir()) {
        setCause(Cause, QStringLiteral("Le dossier racine « %1 » de l'installation n'existe pas.").arg(root));
        return {};
    }
    return parameterFileUnder(root);
}

} // namespace

QString GetMotDePasseAdmin(const QString &Chemin, const QString &Marqueur, QString *Cause)
{
    const QString iniFile = fichierParametres(Chemin, Marqueur, Cause);
    if (iniFile.isEmpty())
        return kMotDePasseInconnu;
    // The sentinel for a missing code, an empty password for a bad one.
    if (ParamInstallFile::readSourceMdp(iniFile) == kMotDePasseInconnu) {
        setCause(Cause, QStringLiteral("Le fichier de paramètres %1 ou son code établissement principal "
                                       "(SourceMDP) est absent.").arg(iniFile));
        return kMotDePasseInconnu;
    }
    // deriveAdminPassword reads the file again, so a code that vanished since the test above comes
    // out as an empty password, not as the sentinel.
    QString error;
    const QString password = ParamInstallFile::deriveAdminPassword(iniFile, &error);
    // Cause is written only on failure; after a success it still holds whatever the caller had in
    // it.
    if (password.isEmpty())
        setCause(Cause, error);
    return password;
}

QByteArray GetCleDerivationAdmin(const QString &Chemin, const QString &Marqueur, QString *Cause)
{
    const QString iniFile = fichierParametres(Chemin, Marqueur, Cause);
    if (iniFile.isEmpty())
        return {};
    QString error;
    const QByteArray key = ParamInstallFile::derivationKey(iniFile, &error);
    if (key.isEmpty())
        setCause(Cause, error);
    return key;
}

bool IsMotDePasseAdminValide(const QString &MotDePasse)
{
    return !MotDePasse.isEmpty() && MotDePasse != kMotDePasseInconnu;
}
