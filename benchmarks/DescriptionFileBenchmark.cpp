// The installer's description-file reader on a 16 MB file (the largest it
// accepts) holding 16,000 variables used all over its sections: the file
// loaded and its variables substituted, beside the family's INI reader parsing
// the same file in the same run. The reader stays within twice the INI
// reader's time.
//
// usage: bench_description_file [runs] (default 3)

#include "IniFile.h"
#include "UFileINF.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kVariables = 16000;
constexpr qint64 kTaille = TFileINF::kTailleMax - 4096;

// Variables that build on the ones above them, then sections of files whose
// paths and sizes use them, up to the size given.
QByteArray descriptionFile(qint64 taille)
{
    QByteArray text = "; Catalogue d'essai\r\n[Variables]\r\n";
    text += "Nom: Racine; Valeur: C:\\RozIroda\r\n";
    for (int i = 1; i < kVariables; ++i)
        text += QStringLiteral("Nom: Dossier%1; Valeur: {Dossier%2}\\sous%1; Local: O\r\n").arg(i).arg(i / 2).toLatin1();
    text.replace("{Dossier0}", "{Racine}");
    for (int section = 0; text.size() < taille; ++section) {
        text += QStringLiteral("[Application%1]\r\nNom=Application %1\r\nVersion=1.2.%1\r\n").arg(section).toLatin1();
        for (int line = 0; line < 100 && text.size() < taille; ++line) {
            const int v = (section * 100 + line) % kVariables;
            text += QStringLiteral("Fichier%1={Dossier%2}\\programme%1.exe; Taille: %3; Cible: {dossier%2}\\bin; "
                                   "Inconnue: {absente}\r\n")
                        .arg(line)
                        .arg(v)
                        .arg(section * 1000 + line)
                        .toLatin1();
        }
    }
    return text;
}

double seconds(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e9;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 3;
    try {
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("catalogue.inf"));
        const QByteArray contenu = descriptionFile(kTaille);
        QFile file(chemin);
        if (!file.open(QIODevice::WriteOnly) || file.write(contenu) != contenu.size())
            throw std::runtime_error("fichier de description non écrit");
        file.close();
        std::printf("description file: %.1f MB, %d variables\n", double(contenu.size()) / (1 << 20), kVariables);

        double lecteur = 1e9, ini = 1e9;
        qsizetype lignes = 0, sections = 0;
        for (int run = 0; run < runs; ++run) {
            lecteur = std::min(lecteur, seconds([&] {
                TFileINF inf;
                if (!inf.LitFichier(chemin))
                    throw std::runtime_error(inf.Message.toStdString());
                inf.SelectSection(QStringLiteral("Application0"));
                if (!inf.LitValeur(QStringLiteral("Fichier1"), {}).startsWith(QStringLiteral("C:\\RozIroda\\sous1\\programme1.exe;")))
                    throw std::runtime_error("variable non substituée");
                lignes = 0;
                for (const QString &nom : inf.Sections()) {
                    inf.SelectSection(nom);
                    lignes += inf.NbLignes();
                }
            }));
            ini = std::min(ini, seconds([&] { sections = IniFile(chemin).readSections().size(); }));
        }
        std::printf("TFileINF (load + %d variables, %lld lines): %.3f s\n", kVariables, qlonglong(lignes), lecteur);
        std::printf("IniFile (parse, %lld sections):              %.3f s\n", qlonglong(sections), ini);
        std::printf("ratio TFileINF / IniFile: %.2f (bound 2.00)\n", lecteur / ini);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
