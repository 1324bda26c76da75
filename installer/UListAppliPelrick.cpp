#include "UListAppliPelrick.h"

#include "UFileINF.h"
#include "UTools.h"
#include "VekError.h"

#include <QFileInfo>

namespace {

const char *const kSectionsTypes[] = {"Serveur", "Client", "Monoposte", "Administrateur"};

// "<CRLF>" in a description stands for a line break.
QString AvecSautsDeLigne(const QString &text)
{
    QString result = text;
    return result.replace(QStringLiteral("<CRLF>"), QStringLiteral("\r\n"));
}

} // namespace

QString TBasicItem::NomAffiche() const
{
    return EstVide(NomLong) ? Nom : NomLong;
}

void TAppliPelrick::LitDescription(const QString &chemin)
{
    CheminDescription = chemin;
    if (!QFileInfo::exists(CheminHote(chemin)))
        return;
    TFileINF inf;
    if (!inf.LitFichier(chemin))
        throw FileError(inf.Message, chemin);
    if (inf.SelectSection(QStringLiteral("Application"))) {
        Nom = inf.LitValeur(QStringLiteral("Nom"), QString());
        NomLong = inf.LitValeur(QStringLiteral("NomLong"), QString());
        Desc = AvecSautsDeLigne(inf.LitValeur(QStringLiteral("Desc"), QString()));
        ZipUnst = inf.LitValeur(QStringLiteral("ZipUnst"), QString());
    }
    for (int kind = 0; kind < 4; ++kind) {
        if (!inf.SelectSection(QLatin1String(kSectionsTypes[kind])))
            continue;
        TInstallDetail &detail = Details[kind];
        detail.Desc = AvecSautsDeLigne(inf.LitValeur(QStringLiteral("Desc"), QString()));
        detail.ZipUnst = inf.LitValeur(QStringLiteral("ZipUnst"), QString());
        detail.AvantUnst = inf.LitValeur(QStringLiteral("AvantUnst"), QString());
        detail.ApresUnst = inf.LitValeur(QStringLiteral("ApresUnst"), QString());
    }
}

QString TAppliPelrick::NomArchive() const
{
    if (!EstVide(Detail().ZipUnst))
        return Detail().ZipUnst;
    if (!EstVide(ZipUnst))
        return ZipUnst;
    return NomAffiche();
}
