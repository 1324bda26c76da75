// The description-file reader: sections, keys and record fields compared folded,
// the file's variables substituted once, and damaged files refused in French.
#include "UFileINF.h"

#include "Cp1252.h"
#include "InstallerFixture.h"
#include "WindowsPath.h"

#include <QDir>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// Source literals are UTF-8, whereas the description files are written in Windows-1252, so
// accented text is never passed from one to the other without conversion.
QString str(const char *text) { return QString::fromUtf8(text); }

class FileINFTest : public InstallerFixture
{
};

// One file holds every reading rule, and the test then selects its sections in turn. Each lookup
// depends on the last SelectSection call.
TEST_F(FileINFTest, ReadsSectionsKeysRecordsAndVariablesByTheFormatRules)
{
    // The bytes are Windows-1252, where \xE9 is é. That literal is split before the next "e"
    // because a hexadecimal escape would swallow it as another digit. Lines end in \r\n, \n or \r
    // alone, and [Groupes] is opened three times in different cases.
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
    // Names come back in capitals and sorted. Spaces inside the brackets belong to the name, so "[
    // Groupes ]" is a section of its own and sorts first.
    EXPECT_EQ(inf.Sections(), (QStringList{" GROUPES ", "CLE", "ENREGISTREMENTS", "GROUPES", "UTILISATION", "VARIABLES"}));

    ASSERT_TRUE(inf.SelectSection(str("groupes")));
    // The three blocks of the same name are joined in file order. A semicolon makes a comment only
    // as the first character, so the line starting with a space is data, and so is "[groupes"
    // without its closing bracket.
    EXPECT_EQ(*inf.Section(), (QStringList{"Nom: A; NomLong: premier", "Nom: B", str(" ; donnée qui commence par un espace"),
                                           "[groupes", "Nom: C"}));
    ASSERT_TRUE(inf.SelectSection(str(" Groupes ")));
    EXPECT_EQ(inf.LitChamp(0, str("nom"), str("?")), str("espace"));
    // One trailing space is enough to miss the section. The failed selection also drops the
    // current one: Section() is null and LitValeur returns its default.
    EXPECT_FALSE(inf.SelectSection(str("Groupes ")));
    EXPECT_EQ(inf.Section(), nullptr);
    EXPECT_EQ(inf.LitValeur(str("Nom"), str("défaut")), str("défaut"));

    ASSERT_TRUE(inf.SelectSection(str("cle")));
    // "Cle =1" is passed over because the space belongs to its key. Of the two that match, cle=2
    // and CLE=3, the first wins.
    EXPECT_EQ(inf.LitValeur(str("CLE"), str("d")), str("2"));
    // A value made of spaces counts as missing, so the default is returned.
    EXPECT_EQ(inf.LitValeur(str("Vide"), str("d")), str("d"));
    EXPECT_EQ(inf.LitValeur(str("été"), str("d")), str("été"));
    // Folding strips the accents of small letters only: "été" becomes ETE and is found here, while
    // "Été" becomes ÉTE and stays a different key.
    EXPECT_EQ(inf.LitValeur(str("ETE"), str("d")), str("été"));
    EXPECT_EQ(inf.LitValeur(str("Été"), str("d")), str("capitale")); // capitals keep their accent

    ASSERT_TRUE(inf.SelectSection(str("Enregistrements")));
    EXPECT_EQ(inf.LitChamp(0, str("Nom"), str("d")), str("sous")); // found inside SousNom
    // A field's value runs up to the next semicolon, so the colon of "F:" is part of it.
    EXPECT_EQ(inf.LitChamp(0, str("lettre"), str("d")), str("F:"));
    EXPECT_EQ(inf.LitChamp(0, str("CheminLocal"), str("d")), str("/data/x:y"));
    EXPECT_EQ(inf.LitChamp(1, str("CheminLocal"), str("d")), str("d"));
    // An index past the last record gives the default, just like a field missing from the record.
    EXPECT_EQ(inf.LitChamp(7, str("Lettre"), str("d")), str("d"));

    ASSERT_TRUE(inf.SelectSection(str("Utilisation")));
    // Two steps: {BASE} in the second definition becomes /data, giving /data/appli, and that value
    // then replaces {chemin}.
    EXPECT_EQ(inf.LitValeur(str("Dossier"), {}), str("/data/appli\\bin"));
    // A reference to a name that is not defined stays in the text with its braces.
    EXPECT_EQ(inf.LitValeur(str("Inconnu"), {}), str("{absente}"));
    // The definitions are rewritten too, so this section does not return the lines as the file has
    // them.
    ASSERT_TRUE(inf.SelectSection(str("Variables")));
    EXPECT_EQ(inf.Section()->at(1), str("Nom: Chemin; Valeur: /data/appli"));
}

// Each file fails for a different reason, and the message has to name that reason.
TEST_F(FileINFTest, DamagedFilesFailWithAFrenchSentence)
{
    // A folder with a file's name: the path exists, so the "n'existe pas" answer would be wrong
    // for it.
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
        // Null and empty differ: {} means that no file is written, as for the absent file and the
        // folder.
        if (!c.content.isNull())
            WriteWindows(name, c.content);
        TFileINF inf;
        EXPECT_FALSE(inf.LitFichier(name)) << c.file;
        EXPECT_TRUE(inf.Message.contains(str(c.message))) << inf.Message.toStdString();
    }
}

// The counterpart of the damaged files: unusual line endings, no content at all or a variable that
// names itself must all load.
TEST_F(FileINFTest, OddButSoundFilesLoad)
{
    struct Case { const char *file; QByteArray content; const char *value; };
    // A lone \r ends a line like the other endings do, so "\r\n\r" is a line end followed by a
    // blank line. In the last file {a} and {A} each become x{a}y, and the {a} brought in by the
    // value remains. A null value marks the file expected to have no section.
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

// The substitution as the format defines it, definition after definition
// over every line with RemplaceTout: the reader must give the same lines.
QMap<QString, QStringList> substitutionUneAUne(QMap<QString, QStringList> sections)
{
    // Finds the name followed by a colon anywhere in the line, so "Nom" also matches inside
    // "SousNom", as in the reader. The position found in the folded text is used on the original
    // one, which requires folding to keep the length.
    const auto champ = [](const QString &ligne, const QString &nom) {
        const qsizetype at = MajSansAccent(ligne).indexOf(MajSansAccent(nom) + u':');
        if (at < 0)
            return QString();
        const qsizetype debut = at + nom.size() + 1, fin = ligne.indexOf(u';', debut);
        return TrimCtl(ligne.mid(debut, fin < 0 ? -1 : fin - debut));
    };
    // A reference into the map, not a copy: each definition is read after the earlier ones have
    // changed it, and its address identifies this section in the loop below.
    QStringList &variables = sections[QStringLiteral("VARIABLES")];
    for (int i = 0; i < variables.size(); ++i) {
        // A definition without a name gives the pattern {}, which the "sans nom" case uses.
        const QString motif = u'{' + champ(variables[i], QStringLiteral("Nom")) + u'}';
        const QString valeur = champ(variables[i], QStringLiteral("Valeur"));
        // Every line of every section is treated except the definition itself. Skipping it keeps a
        // value such as x{a}y from being inserted into itself.
        for (auto it = sections.begin(); it != sections.end(); ++it)
            for (int l = 0; l < it->size(); ++l)
                if (&*it != &variables || l != i)
                    (*it)[l] = RemplaceTout((*it)[l], motif, valeur, false);
    }
    return sections;
}

// Checks each case twice: against a result written by hand, and against the slower method above
// applied to the same lines.
TEST_F(FileINFTest, VariablesGiveTheFormatsSubstitution)
{
    struct Cas
    {
        const char *nom;
        QStringList variables;
        QString ligne, attendu;   // the line of section A before and after
        // A value whose braces close on the text around it makes no reference:
        // the substitution one definition at a time would read one there.
        bool commeUneAUne = true;
    };
    // In "qui se nomme par une plus basse", a is <{b}> and b is [{a}]. Applying a turns b into
    // [<{b}>] and the line into <{b}>|{b}; applying b then gives <[<{b}>]>|[<{b}>]. In the last
    // case the line becomes {b} from a brace in the value and one in the text; the reader keeps
    // it, while the other method would go on to 2.
    const Cas cas[] = {
        {"définie plus haut, dans une autre casse", {"Nom: base; Valeur: /d", "Nom: chemin; Valeur: {BASE}/x"}, "k={Chemin}",
         "k=/d/x"},
        {"définie plus bas", {"Nom: chemin; Valeur: {base}/x", "Nom: base; Valeur: /d"}, "k={chemin}", "k=/d/x"},
        {"inconnue", {"Nom: base; Valeur: /d"}, "k={inconnue}{base}", "k={inconnue}/d"},
        {"qui se nomme elle-même", {"Nom: a; Valeur: x{a}y"}, "k={a}{A}", "k=x{a}yx{a}y"},
        {"qui se nomme par une plus basse", {"Nom: a; Valeur: <{b}>", "Nom: b; Valeur: [{a}]"}, "k={a}|{b}",
         "k=<[<{b}>]>|[<{b}>]"},
        {"accents et casse", {"Nom: été; Valeur: chaud", "Nom: Été; Valeur: capitale"}, "k={ETE}{été}{Été}{ÉTÉ}",
         "k=chaudchaudcapitale{ÉTÉ}"},
        {"définie deux fois", {"Nom: a; Valeur: 1", "Nom: a; Valeur: 2{a}"}, "k={a}", "k=1"},
        {"redéfinie à partir d'elle-même", {"Nom: a; Valeur: 1{a}", "Nom: a; Valeur: 2"}, "k={a}", "k=12"},
        {"accolades imbriquées", {"Nom: a; Valeur: 1"}, "k={{a}}{a{a}", "k={1}{a1"},
        {"plusieurs sur la ligne", {"Nom: a; Valeur: 1", "Nom: b; Valeur: 2"}, "k={a}-{b}-{a}", "k=1-2-1"},
        {"sans nom", {"Valeur: vide"}, "k={}", "k=vide"},
        {"valeur vide", {"Nom: a; Valeur:"}, "k=x{a}y", "k=xy"},
        {"nom avec accolade", {"Nom: a}b; Valeur: 1"}, "k={a}b}", "k=1"},
        {"accolade d'une valeur fermée par la ligne", {"Nom: a; Valeur: {", "Nom: b; Valeur: 2"}, "k={a}b}", "k={b}",
         false},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        QByteArray contenu = "[Variables]\r\n";
        // The reader expects Windows-1252 bytes, so names such as "été" are encoded before they
        // are written.
        for (const QString &variable : c.variables)
            contenu += Cp1252::encode(variable) + "\r\n";
        contenu += "[A]\r\n" + Cp1252::encode(c.ligne) + "\r\n";
        WriteWindows(str("C:\\Catalogue\\variables.inf"), contenu);
        TFileINF inf;
        ASSERT_TRUE(inf.LitFichier(str("C:\\Catalogue\\variables.inf"))) << inf.Message.toStdString();
        QMap<QString, QStringList> lues;
        for (const QString &section : inf.Sections()) {
            inf.SelectSection(section);
            // Stored by value, because the next SelectSection changes what Section() points to.
            lues.insert(section, *inf.Section());
        }
        EXPECT_EQ(lues.value(QStringLiteral("A")), QStringList{c.attendu});
        if (c.commeUneAUne) {
            // Compares the whole map, so the rewritten definitions must agree as well, and no
            // further section may appear.
            EXPECT_EQ(lues, substitutionUneAUne({{QStringLiteral("VARIABLES"), c.variables}, {QStringLiteral("A"), {c.ligne}}}));
        }
    }
}

} // namespace
