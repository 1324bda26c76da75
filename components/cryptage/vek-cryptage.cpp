// Command-line access to the family's password rules for the database scripts:
//   vek-cryptage admin-password <Qob_Inst.ini>   QobInst's password on stdout
//   vek-cryptage hash-password                   the protected form of the
//                                                password read on stdin
// Passwords never travel on the command line.

#include "ParamInstallFile.h"
#include "PasswordHash.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

namespace {

int fail(const QString &message)
{
    QTextStream(stderr) << "vek-cryptage : " << message << Qt::endl;
    return 1;
}

int adminPassword(const QString &iniFile)
{
    QString error;
    const QString password = ParamInstallFile::deriveAdminPassword(iniFile, &error);
    if (password.isEmpty())
        return fail(error);
    QTextStream(stdout) << password << Qt::endl;
    return 0;
}

int hashPassword()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return fail(QStringLiteral("l'entrée standard ne peut pas être lue."));
    QByteArray line = in.readLine();
    while (line.endsWith('\n') || line.endsWith('\r'))
        line.chop(1);
    if (line.isEmpty())
        return fail(QStringLiteral("mot de passe vide."));
    const std::optional<QString> protege = PasswordHash::make(QString::fromUtf8(line));
    if (!protege)
        return fail(PasswordHash::kDerivationFailed);
    QTextStream(stdout) << *protege << Qt::endl;
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() == 2 && args.at(0) == QLatin1String("admin-password"))
        return adminPassword(args.at(1));
    if (args.size() == 1 && args.at(0) == QLatin1String("hash-password"))
        return hashPassword();
    return fail(QStringLiteral("usage : vek-cryptage admin-password <Qob_Inst.ini> | hash-password"));
}
