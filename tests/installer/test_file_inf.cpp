// The description-file reader: sections, keys and record fields compared folded,
// the file's variables substituted once, and damaged files refused in French.
#include "UFileINF.h"

#include "InstallerFixture.h"
#include "WindowsPath.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

QString str(const char *text) { return QString::fromUtf8(text); }

class FileINFTest : public InstallerFixture
{
};

TEST_F(FileINFTest, ReadsSectionsKeysRecordsAndVariablesByTheFormatRules)
{
    WriteWindows(str("C:\\Catalogue\\regles.inf"),
                 "; commentaire\r\n"
                 "[Groupes]\r\n"
                 "Nom: A; NomLong: premier\r\n"
                 "[GROUPES]\r\n"
                 "Nom: B\n"
                 " ; donn\xE9" "e qui commence par un espace\r"
                 "[groupes\r\n"
                 "[ Groupes ]\r\n"
                 "Nom: espace\r\n"
                 "\r\n   \r\n"
                 "[Cle]\r\n"
                 "Cle =1\r\n"
                 "cle=2\r\n"
                 "CLE=3\r\n"
                 "Vide=   \r\n"
                 "\xE9t\xE9=\xE9t\xE9\r\n"
                 "\xC9t\xE9=capitale\r\n"
                 "[Enregistrements]\r\n"
                 "SousNom: sous; Nom: vrai; Lettre: F:; CheminLocal: /data/x:y \r\n"
                 "Lettre: G:\r\n"
                 "[Variables]\r\n"
                 "Nom: base; Valeur: /data\r\n"
                 "Nom: Chemin; Valeur: {BASE}/appli\r\n"
                 "[Utilisation]\r\n"
                 "Dossier={chemin}\\bin\r\n"
                 "Inconnu={absente}\r\n"
                 "[groupes]\r\n"
                 "Nom: C");
    TFileINF inf;
    ASSERT_TRUE(inf.LitFichier(str("C:\\Catalogue\\regles.inf"))) << inf.Message.toStdString();
    EXPECT_EQ(inf.Sections(), (QStringList{" GROUPES ", "CLE", "ENREGISTREMENTS", "GROUPES", "UTILISATION", "VARIABLES"}));

    ASSERT_TRUE(inf.SelectSection(str("groupes")));
    EXPECT_EQ(*inf.Section(), (QStringList{"Nom: A; NomLong: premier", "Nom: B", str(" ; donnée qui commence par un espace"),
                                           "[groupes", "Nom: C"}));
    ASSERT_TRUE(inf.SelectSection(str(" Groupes ")));
    EXPECT_EQ(inf.LitChamp(0, str("nom"), str("?")), str("espace"));
    EXPECT_FALSE(inf.SelectSection(str("Groupes ")));
    EXPECT_EQ(inf.Section(), nullptr);
    EXPECT_EQ(inf.LitValeur(str("Nom"), str("défaut")), str("défaut"));

    ASSERT_TRUE(inf.SelectSection(str("cle")));
    EXPECT_EQ(inf.LitValeur(str("CLE"), str("d")), str("2"));
    EXPECT_EQ(inf.LitValeur(str("Vide"), str("d")), str("d"));
    EXPECT_EQ(inf.LitValeur(str("été"), str("d")), str("été"));
    EXPECT_EQ(inf.LitValeur(str("ETE"), str("d")), str("été"));
    EXPECT_EQ(inf.LitValeur(str("Été"), str("d")), str("capitale")); // capitals keep their accent

    ASSERT_TRUE(inf.SelectSection(str("Enregistrements")));
    EXPECT_EQ(inf.LitChamp(0, str("Nom"), str("d")), str("sous")); // found inside SousNom
    EXPECT_EQ(inf.LitChamp(0, str("lettre"), str("d")), str("F:"));
    EXPECT_EQ(inf.LitChamp(0, str("CheminLocal"), str("d")), str("/data/x:y"));
    EXPECT_EQ(inf.LitChamp(1, str("CheminLocal"), str("d")), str("d"));
    EXPECT_EQ(inf.LitChamp(7, str("Lettre"), str("d")), str("d"));

    ASSERT_TRUE(inf.SelectSection(str("Utilisation")));
    EXPECT_EQ(inf.LitValeur(str("Dossier"), {}), str("/data/appli\\bin"));
    EXPECT_EQ(inf.LitValeur(str("Inconnu"), {}), str("{absente}"));
    ASSERT_TRUE(inf.SelectSection(str("Variables")));
    EXPECT_EQ(inf.Section()->at(1), str("Nom: Chemin; Valeur: /data/appli"));
}

TEST_F(FileINFTest, DamagedFilesFailWithAFrenchSentence)
{
    QDir().mkpath(WindowsPath::resolve(str("C:\\Catalogue\\dossier.inf")));
    struct Case { const char *file; QByteArray content; const char *message; };
    const Case cases[] = {
        {"avant.inf", "x=1\r\n[A]\r\nk=v\r\n", "Fichier C:\\Catalogue\\avant.inf corrompu"},
        {"absent.inf", {}, "Le fichier C:\\Catalogue\\absent.inf n'existe pas."},
        {"dossier.inf", {}, "C:\\Catalogue\\dossier.inf est un dossier et non un fichier."},
        {"binaire.inf", QByteArray("[A]\r\n\x00\x01\x02\xff", 9), "n'est pas un fichier texte"},
        {"long.inf", "[A]\r\nk=" + QByteArray(1 << 20, 'x') + "\r\n", "La ligne 2 du fichier C:\\Catalogue\\long.inf dépasse"},
    };
    for (const Case &c : cases) {
        const QString name = str("C:\\Catalogue\\") + str(c.file);
        if (!c.content.isNull())
            WriteWindows(name, c.content);
        TFileINF inf;
        EXPECT_FALSE(inf.LitFichier(name)) << c.file;
        EXPECT_TRUE(inf.Message.contains(str(c.message))) << inf.Message.toStdString();
    }
}

TEST_F(FileINFTest, OddButSoundFilesLoad)
{
    struct Case { const char *file; QByteArray content; const char *value; };
    const Case cases[] = {
        {"vide.inf", "", nullptr},
        {"cr.inf", "[A]\rk=v\r\rautre=w", "v"},
        {"melange.inf", "[A]\nz=1\r\n\rk=v\r", "v"},
        // A variable naming itself is inserted once: its value is never searched again.
        {"boucle.inf", "[Variables]\r\nNom: a; Valeur: x{a}y\r\n[A]\r\nk={a}{A}\r\n", "x{a}yx{a}y"},
    };
    for (const Case &c : cases) {
        const QString name = str("C:\\Catalogue\\") + str(c.file);
        WriteWindows(name, c.content);
        TFileINF inf;
        ASSERT_TRUE(inf.LitFichier(name)) << c.file << " " << inf.Message.toStdString();
        if (!c.value) {
            EXPECT_TRUE(inf.Sections().isEmpty());
            continue;
        }
        ASSERT_TRUE(inf.SelectSection(str("a")));
        EXPECT_EQ(inf.LitValeur(str("k"), {}), str(c.value)) << c.file;
    }
}

} // namespace
