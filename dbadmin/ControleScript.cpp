#include "ControleScript.h"

#include "VekError.h"

#include <QSet>

#include <optional>

namespace Ostrel {

namespace {

using Genre = Jeton::Genre;

// The session settings a dump makes, and nothing of the server's.
const QSet<QByteArray> &reglagesSession()
{
    static const QSet<QByteArray> reglages = {
        "CHARACTER_SET_CLIENT", "CHARACTER_SET_RESULTS", "CHARACTER_SET_CONNECTION", "COLLATION_CONNECTION",
        "TIME_ZONE", "UNIQUE_CHECKS", "FOREIGN_KEY_CHECKS", "SQL_MODE", "SQL_NOTES", "NOTE_VERBOSITY",
        "CHECK_CONSTRAINT_CHECKS"};
    return reglages;
}

// SQL modes under which the server reads "..." as a name.
const QSet<QByteArray> &modesGuillemetsNoms()
{
    static const QSet<QByteArray> modes = {"ANSI_QUOTES", "ANSI", "DB2", "MAXDB", "MSSQL", "ORACLE", "POSTGRESQL"};
    return modes;
}

QString texte(const QByteArray &octets) { return QString::fromUtf8(octets); }

[[noreturn]] void refuse(const Instruction &instruction, const QString &quoi)
{
    throw VekError(QStringLiteral("La sauvegarde contient ce qu'aucune sauvegarde ne contient, ligne %1 : %2.")
                       .arg(instruction.ligne)
                       .arg(quoi));
}

// The tokens of one statement, read from the first on.
class Curseur
{
public:
    explicit Curseur(const Instruction &instruction) : FInstruction(instruction), FJetons(instruction.jetons) {}

    bool fini() const { return FIndex >= FJetons.size(); }
    const Jeton *courant() const { return fini() ? nullptr : &FJetons[FIndex]; }
    qsizetype index() const { return FIndex; }
    const Jeton &jeton(qsizetype index) const { return FJetons[index]; }
    void avance() { ++FIndex; }

    bool estMot(const char *mot) const
    {
        return !fini() && FJetons[FIndex].genre == Genre::Mot && FJetons[FIndex].valeur == mot;
    }
    bool mot(const char *mot)
    {
        if (!estMot(mot))
            return false;
        ++FIndex;
        return true;
    }
    bool symbole(char s)
    {
        if (fini() || FJetons[FIndex].genre != Genre::Symbole || FJetons[FIndex].valeur != QByteArray(1, s))
            return false;
        ++FIndex;
        return true;
    }
    // A name: quoted, or a bare word.
    std::optional<QString> nom()
    {
        if (fini() || (FJetons[FIndex].genre != Genre::Identifiant && FJetons[FIndex].genre != Genre::Mot))
            return std::nullopt;
        const Jeton &jeton = FJetons[FIndex++];
        return jeton.genre == Genre::Mot ? texte(FInstruction.texte.mid(jeton.debut, jeton.fin - jeton.debut))
                                         : texte(jeton.valeur);
    }
    // What the statement begins with, for a refusal.
    QString debut(int mots = 3) const
    {
        QStringList premiers;
        for (qsizetype i = 0; i < FJetons.size() && i < mots; ++i)
            premiers << texte(FInstruction.texte.mid(FJetons[i].debut, FJetons[i].fin - FJetons[i].debut));
        return premiers.join(u' ');
    }

private:
    const Instruction &FInstruction;
    const QList<Jeton> &FJetons;
    qsizetype FIndex = 0;
};

Examen examen(Examen::Genre genre, const QString &objet = {})
{
    Examen e;
    e.genre = genre;
    e.objet = objet;
    return e;
}

// The checks of one statement against the image's rule.
class Examinateur
{
public:
    Examinateur(const Instruction &instruction, const RegleImage &regle)
        : FInstruction(instruction), FRegle(regle), c(instruction)
    {
    }

    Examen examine();

private:
    [[noreturn]] void refuse(const QString &quoi) const { Ostrel::refuse(FInstruction, quoi); }
    [[noreturn]] void inattendu() const { refuse(QStringLiteral("l'instruction « %1 »").arg(c.debut())); }
    void fin() const
    {
        if (!c.fini())
            inattendu();
    }
    QString nomOuRefus()
    {
        const std::optional<QString> nom = c.nom();
        if (!nom)
            inattendu();
        return *nom;
    }
    bool memeBase(const QString &nom) const { return nom.compare(FRegle.base, Qt::CaseInsensitive) == 0; }
    QString baseDeLImage()
    {
        const QString nom = nomOuRefus();
        if (!memeBase(nom))
            refuse(QStringLiteral("une autre base (%1)").arg(nom));
        return nom;
    }
    // An object of the image's database: its name, qualified by that database or not.
    QString objetDeLaBase()
    {
        QString nom = nomOuRefus();
        if (c.symbole('.')) {
            if (!memeBase(nom))
                refuse(QStringLiteral("une autre base (%1)").arg(nom));
            nom = nomOuRefus();
        }
        return nom;
    }
    bool siExiste() { return c.mot("IF") && (c.mot("EXISTS") || (inattendu(), false)); }
    bool siNExistePas() { return c.mot("IF") && ((c.mot("NOT") && c.mot("EXISTS")) || (inattendu(), false)); }

    Examen suppression();
    Examen creation();
    Examen modification();
    Examen verrou();
    Examen insertion();
    Examen code(const QByteArray &genre, Examen examen);
    void definisseur(Examen &examen);
    void valeurLitterale();

    const Instruction &FInstruction;
    const RegleImage &FRegle;
    Curseur c;
    QString FDefinisseur;
};

Examen Examinateur::examine()
{
    if (c.mot("DROP"))
        return suppression();
    if (c.mot("CREATE"))
        return creation();
    if (c.mot("ALTER"))
        return modification();
    if (c.mot("LOCK"))
        return verrou();
    if (c.mot("UNLOCK")) {
        if (!c.mot("TABLES"))
            inattendu();
        fin();
        return examen(Examen::Genre::Table);
    }
    if (c.mot("INSERT"))
        return insertion();
    if (c.mot("USE")) {
        baseDeLImage();
        fin();
        return examen(Examen::Genre::Utilisation);
    }
    if (c.estMot("GRANT") || c.estMot("REVOKE"))
        refuse(QStringLiteral("un droit donné ou retiré (%1)").arg(c.debut(2)));
    if (c.estMot("CALL"))
        refuse(QStringLiteral("l'appel d'une procédure (%1)").arg(c.debut(2)));
    if (c.estMot("RENAME")) {
        c.avance();
        if (c.estMot("USER"))
            refuse(QStringLiteral("le changement d'un compte (%1)").arg(c.debut(3)));
    }
    inattendu();
}

Examen Examinateur::suppression()
{
    if (c.mot("DATABASE") || c.mot("SCHEMA")) {
        siExiste();
        baseDeLImage();
        fin();
        return examen(Examen::Genre::Base);
    }
    if (c.mot("TABLE")) {
        siExiste();
        const QString table = objetDeLaBase();
        while (c.symbole(','))
            objetDeLaBase();
        fin();
        return examen(Examen::Genre::Table, QStringLiteral("TABLE ") + table);
    }
    for (const char *genre : {"PROCEDURE", "FUNCTION", "TRIGGER"})
        if (c.mot(genre)) {
            siExiste();
            Examen e = examen(Examen::Genre::Code, QStringLiteral("%1 %2").arg(QLatin1String(genre), objetDeLaBase()));
            fin();
            e.laissee = FRegle.codeProgramme;
            return e;
        }
    if (c.mot("VIEW")) {
        siExiste();
        const QString vue = objetDeLaBase();
        fin();
        if (FRegle.codeProgramme)
            refuse(QStringLiteral("une vue (%1)").arg(vue));
        return examen(Examen::Genre::Vue, QStringLiteral("VIEW ") + vue);
    }
    if (c.estMot("EVENT"))
        refuse(QStringLiteral("un événement (%1)").arg(c.debut(5)));
    if (c.estMot("USER") || c.estMot("ROLE"))
        refuse(QStringLiteral("la suppression d'un compte (%1)").arg(c.debut(5)));
    inattendu();
}

// CREATE [OR REPLACE] [ALGORITHM=...] [DEFINER=...] [SQL SECURITY ...] <genre> ...
Examen Examinateur::creation()
{
    if (c.mot("DATABASE") || c.mot("SCHEMA")) {
        siNExistePas();
        baseDeLImage();
        // Its character set and collation only.
        while (!c.fini()) {
            if (!c.mot("DEFAULT") && !c.mot("CHARACTER") && !c.mot("SET") && !c.mot("CHARSET") && !c.mot("COLLATE")
                && !c.symbole('=') && !c.nom())
                inattendu();
        }
        return examen(Examen::Genre::Base);
    }
    if (c.mot("TABLE")) {
        siNExistePas();
        Examen e = examen(Examen::Genre::Table, QStringLiteral("TABLE ") + objetDeLaBase());
        while (!c.fini()) {
            if (c.mot("ENGINE")) {
                c.symbole('=');
                if (const std::optional<QString> moteur = c.nom())
                    e.moteur = moteur->toUpper().toUtf8();
                continue;
            }
            c.avance();
        }
        return e;
    }
    if (c.estMot("USER") || c.estMot("ROLE"))
        refuse(QStringLiteral("la création d'un compte (%1)").arg(c.debut(4)));
    Examen e;
    if (c.mot("OR") && !c.mot("REPLACE"))
        inattendu();
    for (;;) {
        if (c.mot("ALGORITHM")) {
            if (!c.symbole('=') || !c.nom())
                inattendu();
        } else if (c.estMot("DEFINER")) {
            definisseur(e);
        } else if (c.mot("SQL")) {
            if (!c.mot("SECURITY") || !(c.mot("DEFINER") || c.mot("INVOKER")))
                inattendu();
        } else {
            break;
        }
    }
    c.mot("AGGREGATE");
    for (const char *genre : {"PROCEDURE", "FUNCTION", "TRIGGER", "VIEW"})
        if (c.mot(genre))
            return code(genre, e);
    if (c.estMot("EVENT"))
        refuse(QStringLiteral("un événement (%1)").arg(c.debut(6)));
    if (c.estMot("USER") || c.estMot("ROLE"))
        refuse(QStringLiteral("la création d'un compte (%1)").arg(c.debut(6)));
    inattendu();
}

// DEFINER = account, as a genuine image names it, left out of the text.
void Examinateur::definisseur(Examen &examen)
{
    const qsizetype debut = c.index();
    c.avance();
    if (!c.symbole('='))
        inattendu();
    QString compte;
    const Jeton *nom = c.courant();
    if (c.mot("CURRENT_USER") || c.mot("CURRENT_ROLE")) {
        if (c.symbole('(') && !c.symbole(')'))
            inattendu();
        compte = QStringLiteral("CURRENT_USER");
    } else if (nom && (nom->genre == Genre::Identifiant || nom->genre == Genre::Chaine || nom->genre == Genre::Mot)) {
        c.avance();
        const Jeton *hote = c.courant();
        compte = texte(nom->valeur);
        if (nom->genre == Genre::Mot)
            compte = texte(FInstruction.texte.mid(nom->debut, nom->fin - nom->debut));
        if (hote && hote->genre == Genre::Variable && hote->colle) {
            compte += u'@' + texte(hote->valeur);
            c.avance();
        }
    } else {
        inattendu();
    }
    const qsizetype fin = c.index() - 1;
    examen.retraits << qMakePair(c.jeton(debut).debut, c.jeton(fin).fin);
    FDefinisseur = compte;
}

Examen Examinateur::code(const QByteArray &genre, Examen examen)
{
    examen.genre = genre == "VIEW" ? Examen::Genre::Vue : Examen::Genre::Code;
    if (genre != "VIEW")
        siNExistePas();
    const QString nom = objetDeLaBase();
    examen.objet = texte(genre) + u' ' + nom;
    const QString quoi = genre == "VIEW" ? QStringLiteral("la vue %1").arg(nom)
                         : genre == "TRIGGER" ? QStringLiteral("le déclencheur %1").arg(nom)
                                              : QStringLiteral("la routine %1").arg(nom);
    if (genre == "VIEW" && FRegle.codeProgramme)
        refuse(QStringLiteral("une vue (%1)").arg(nom));
    if (!FDefinisseur.isEmpty() && FDefinisseur != QStringLiteral("CURRENT_USER")) {
        const bool connu = std::any_of(FRegle.definisseurs.begin(), FRegle.definisseurs.end(), [this](const QString &d) {
            return d.section(u'@', 0, 0) == FDefinisseur.section(u'@', 0, 0)
                   && d.section(u'@', 1).compare(FDefinisseur.section(u'@', 1), Qt::CaseInsensitive) == 0;
        });
        if (!connu)
            refuse(QStringLiteral("%1 définie par %2").arg(quoi, FDefinisseur));
    }
    if (genre == "TRIGGER") {
        while (!c.fini() && !c.estMot("ON"))
            c.avance();
        if (!c.mot("ON"))
            inattendu();
        objetDeLaBase();
    }
    if (genre == "FUNCTION") {
        // A function of a library of the server, not of the database.
        const bool bibliotheque = c.mot("RETURNS") && c.nom() && c.estMot("SONAME");
        if (bibliotheque)
            refuse(QStringLiteral("une fonction d'une bibliothèque du serveur (%1)").arg(nom));
    }
    examen.laissee = FRegle.codeProgramme;
    return examen;
}

Examen Examinateur::modification()
{
    if (c.mot("TABLE")) {
        const QString table = objetDeLaBase();
        if (!(c.mot("DISABLE") || c.mot("ENABLE")) || !c.mot("KEYS"))
            inattendu();
        fin();
        return examen(Examen::Genre::Table, QStringLiteral("TABLE ") + table);
    }
    if (c.mot("DATABASE") || c.mot("SCHEMA")) {
        baseDeLImage();
        while (!c.fini())
            if (!c.mot("DEFAULT") && !c.mot("CHARACTER") && !c.mot("SET") && !c.mot("CHARSET") && !c.mot("COLLATE")
                && !c.symbole('=') && !c.nom())
                inattendu();
        return examen(Examen::Genre::Base);
    }
    if (c.estMot("USER") || c.estMot("ROLE"))
        refuse(QStringLiteral("le changement d'un compte (%1)").arg(c.debut(4)));
    if (c.estMot("EVENT") || c.estMot("DEFINER"))
        refuse(QStringLiteral("un événement (%1)").arg(c.debut(4)));
    inattendu();
}

// LOCK TABLES t [AS a] READ|WRITE, ...
Examen Examinateur::verrou()
{
    if (!c.mot("TABLES") && !c.mot("TABLE"))
        inattendu();
    do {
        objetDeLaBase();
        if (c.mot("AS"))
            nomOuRefus();
        if (c.mot("READ")) {
            c.mot("LOCAL");
        } else {
            c.mot("LOW_PRIORITY");
            if (!c.mot("WRITE"))
                inattendu();
        }
    } while (c.symbole(','));
    fin();
    return examen(Examen::Genre::Table);
}

// INSERT [IGNORE] INTO t [(columns)] VALUES (values), ...: plain values only,
// as a dump writes them; nothing that calls or reads anything.
Examen Examinateur::insertion()
{
    c.mot("IGNORE");
    if (!c.mot("INTO"))
        inattendu();
    const QString table = objetDeLaBase();
    if (c.symbole('(')) {
        do
            nomOuRefus();
        while (c.symbole(','));
        if (!c.symbole(')'))
            inattendu();
    }
    if (!c.mot("VALUES"))
        inattendu();
    do {
        if (!c.symbole('('))
            inattendu();
        do
            valeurLitterale();
        while (c.symbole(','));
        if (!c.symbole(')'))
            inattendu();
    } while (c.symbole(','));
    fin();
    return examen(Examen::Genre::Donnees, QStringLiteral("TABLE ") + table);
}

void Examinateur::valeurLitterale()
{
    const Jeton *jeton = c.courant();
    if (!jeton)
        inattendu();
    if (jeton->genre == Genre::Symbole && (jeton->valeur == "-" || jeton->valeur == "+")) {
        c.avance();
        jeton = c.courant();
        if (!jeton || jeton->genre != Genre::Nombre)
            refuse(QStringLiteral("une valeur qui n'en est pas une dans les données"));
    }
    if (jeton->genre == Genre::Chaine || jeton->genre == Genre::Nombre) {
        c.avance();
        return;
    }
    if (jeton->genre == Genre::Mot) {
        const QByteArray &mot = jeton->valeur;
        if (mot == "NULL" || mot == "TRUE" || mot == "FALSE") {
            c.avance();
            return;
        }
        // _binary'...', X'...', B'...', N'...': a value with its character set or base.
        const bool introduit = mot.startsWith('_') || mot == "X" || mot == "B" || mot == "N";
        c.avance();
        const Jeton *suite = c.courant();
        if (introduit && suite && suite->genre == Genre::Chaine && (suite->colle || mot.startsWith('_'))) {
            c.avance();
            return;
        }
    }
    refuse(QStringLiteral("une valeur qui n'en est pas une dans les données (%1)")
               .arg(texte(FInstruction.texte.mid(jeton->debut, qMin<qsizetype>(jeton->fin - jeton->debut, 40)))));
}

} // namespace

ControleScript::ControleScript(RegleImage regle, const QByteArray &modeServeur)
    : FRegle(std::move(regle)), FModeServeur(modeServeur.toUpper()), FModeSql(FModeServeur)
{
}

ModeLecture ControleScript::Mode() const
{
    ModeLecture mode;
    for (const QByteArray &element : FModeSql.split(',')) {
        const QByteArray nom = element.trimmed();
        mode.sansEchappement = mode.sansEchappement || nom == "NO_BACKSLASH_ESCAPES";
        mode.guillemetsIdentifiants = mode.guillemetsIdentifiants || modesGuillemetsNoms().contains(nom);
    }
    return mode;
}

Examen ControleScript::Examine(const Instruction &instruction)
{
    if (!instruction.jetons.isEmpty() && instruction.jetons.first().genre == Genre::Mot
        && instruction.jetons.first().valeur == "SET")
        return ExamineReglage(instruction);
    return Examinateur(instruction, FRegle).examine();
}

// SET of the session's own settings and of user variables, each to one plain
// value: never the server's, a password or a role.
Examen ControleScript::ExamineReglage(const Instruction &instruction)
{
    Curseur c(instruction);
    c.avance();
    const auto refusReglage = [&](const QString &quoi) { refuse(instruction, quoi); };
    if (c.estMot("PASSWORD"))
        refusReglage(QStringLiteral("le changement du mot de passe d'un compte (%1)").arg(c.debut(4)));
    if (c.estMot("ROLE") || c.estMot("DEFAULT"))
        refusReglage(QStringLiteral("le rôle d'un compte (%1)").arg(c.debut(4)));
    if (c.mot("NAMES") || c.mot("CHARSET") || (c.mot("CHARACTER") && c.mot("SET"))) {
        // A character set and its collation, named.
        for (; !c.fini(); c.avance())
            if (c.courant()->genre != Genre::Mot && c.courant()->genre != Genre::Identifiant
                && c.courant()->genre != Genre::Chaine)
                refuse(instruction, QStringLiteral("l'instruction « %1 »").arg(c.debut()));
        return {};
    }
    do {
        bool global = c.mot("GLOBAL");
        if (!global && !c.mot("SESSION"))
            c.mot("LOCAL");
        Jeton cible;
        const Jeton *jeton = c.courant();
        if (!jeton)
            refuse(instruction, QStringLiteral("l'instruction « %1 »").arg(c.debut()));
        cible = *jeton;
        c.avance();
        QByteArray nom = cible.valeur.toUpper();
        if (cible.genre == Genre::VariableSysteme) {
            global = global || nom.startsWith("GLOBAL.");
            for (const char *portee : {"GLOBAL.", "SESSION.", "LOCAL."})
                if (nom.startsWith(portee))
                    nom = nom.mid(qstrlen(portee));
        } else if (cible.genre != Genre::Variable && cible.genre != Genre::Mot) {
            refuse(instruction, QStringLiteral("l'instruction « %1 »").arg(c.debut()));
        }
        if (global)
            refusReglage(QStringLiteral("un réglage de tout le serveur (%1)").arg(texte(nom.toLower())));
        if (cible.genre != Genre::Variable && !reglagesSession().contains(nom))
            refusReglage(QStringLiteral("le réglage %1").arg(texte(nom.toLower())));
        if (!c.symbole('=') && !(c.symbole(':') && c.symbole('=')))
            refuse(instruction, QStringLiteral("l'instruction « %1 »").arg(c.debut()));
        const Jeton *valeur = c.courant();
        const bool simple = valeur
                            && (valeur->genre == Genre::Chaine || valeur->genre == Genre::Nombre || valeur->genre == Genre::Mot
                                || valeur->genre == Genre::Variable || valeur->genre == Genre::VariableSysteme);
        if (!simple)
            refuse(instruction, QStringLiteral("un réglage à une valeur calculée (%1)").arg(c.debut()));
        c.avance();
        cible.valeur = nom;
        NoteReglage(cible, *valeur);
    } while (c.symbole(','));
    if (!c.fini())
        refuse(instruction, QStringLiteral("un réglage à une valeur calculée (%1)").arg(c.debut()));
    return {};
}

// The SQL mode the next statements are read in, and the user variables that keep one.
void ControleScript::NoteReglage(const Jeton &cible, const Jeton &valeur)
{
    const QByteArray source = valeur.valeur.toUpper();
    std::optional<QByteArray> mode;
    if (valeur.genre == Genre::Chaine)
        mode = source;
    else if (valeur.genre == Genre::VariableSysteme && source.endsWith("SQL_MODE"))
        mode = FModeSql;
    else if (valeur.genre == Genre::Variable)
        mode = FVariables.value(source);
    else if (valeur.genre == Genre::Mot && source == "DEFAULT")
        mode = FModeServeur;
    if (cible.genre == Genre::Variable) {
        if (mode)
            FVariables.insert(cible.valeur.toUpper(), *mode);
        else
            FVariables.remove(cible.valeur.toUpper());
    } else if (cible.valeur == "SQL_MODE") {
        FModeSql = mode.value_or(QByteArray());
    }
}

} // namespace Ostrel
