#include "ScriptRestauration.h"

#include "VekError.h"

#include <QFile>

namespace Ostrel {

namespace {

constexpr qint64 kMorceau = 1 << 20;
// Grant lines after the dump; an image holding more is no backup.
constexpr qint64 kFinMaximale = 16 << 20;

QFile &ouvre(QFile &file)
{
    if (!file.open(QIODevice::ReadOnly))
        throw FileError(QStringLiteral("Le script %1 ne peut pas être lu : %2.").arg(file.fileName(), file.errorString()),
                        file.fileName());
    return file;
}

// Calls `trouve` with the offset of each occurrence of `motif`, chunk by chunk;
// stops when it answers false.
template <class Trouve>
void parcourt(QFile &file, const QByteArray &motif, const Trouve &trouve)
{
    QByteArray reste;
    qint64 debutReste = 0;
    for (;;) {
        const QByteArray morceau = file.read(kMorceau);
        if (morceau.isEmpty()) {
            if (file.error() != QFileDevice::NoError)
                throw FileError(QStringLiteral("Le script %1 ne peut pas être lu : %2.")
                                    .arg(file.fileName(), file.errorString()),
                                file.fileName());
            return;
        }
        const QByteArray texte = reste + morceau;
        for (qsizetype at = texte.indexOf(motif); at >= 0; at = texte.indexOf(motif, at + 1))
            if (!trouve(debutReste + at, texte, at))
                return;
        // An occurrence across two chunks is found with the next one.
        const qsizetype garde = qMin<qsizetype>(motif.size() - 1, texte.size());
        debutReste += texte.size() - garde;
        reste = texte.right(garde);
    }
}

} // namespace

FinScript LitFinScript(const QString &script)
{
    QFile file(script);
    ouvre(file);
    static const QByteArray motif = QByteArray("\n") + kFinDump;
    qint64 derniere = -1;
    parcourt(file, motif, [&](qint64 offset, const QByteArray &, qsizetype) {
        derniere = offset + 1;
        return true;
    });
    FinScript fin;
    if (derniere < 0 || file.size() - derniere > kFinMaximale || !file.seek(derniere))
        return fin;
    const QByteArray suite = file.read(kFinMaximale + 1);
    const qsizetype finLigne = suite.indexOf('\n');
    fin.finDump = derniere + (finLigne < 0 ? suite.size() : finLigne + 1);
    if (finLigne >= 0)
        for (const QByteArray &ligne : suite.mid(finLigne + 1).split('\n'))
            fin.lignes << QString::fromUtf8(ligne).remove(u'\r');
    return fin;
}

} // namespace Ostrel
