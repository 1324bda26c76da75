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

QString inattendue(const Curseur &jetons) { return QStringLiteral("l'instruction « %1 »").arg(jetons.debut()); }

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
        : FInstruction(instruction), FRegle(regle), FJetons(instruction)
    {
    }

    Examen examine();

private:
    [[noreturn]] void refuse(const QString &quoi) const { Ostrel::refuse(FInstruction, quoi); }
    [[noreturn]] void inattendu() const { refuse(inattendue(FJetons)); }
    void fin() const
    {
        if (!FJetons.fini())
            inattendu();
    }
    QString nomOuRefus()
    {
        const std::optional<QString> nom = FJetons.nom();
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
        if (FJetons.symbole('.')) {
            if (!memeBase(nom))
                refuse(QStringLiteral("une autre base (%1)").arg(nom));
            nom = nomOuRefus();
        }
        return nom;
    }
    bool siExiste() { return FJetons.mot("IF") && (FJetons.mot("EXISTS") || (inattendu(), false)); }
    bool siNExistePas()
    {
        return FJetons.mot("IF") && ((FJetons.mot("NOT") && FJetons.mot("EXISTS")) || (inattendu(), false));
    }

    void optionsDeBase();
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
    Curseur FJetons;
    QString FDefinisseur;
};

Examen Examinateur::examine()
{
    if (FJetons.mot("DROP"))
        return suppression();
    if (FJetons.mot("CREATE"))
        return creation();
    if (FJetons.mot("ALTER"))
        return modification();
    if (FJetons.mot("LOCK"))
        return verrou();
    if (FJetons.mot("UNLOCK")) {
        if (!FJetons.mot("TABLES"))
            inattendu();
        fin();
        return examen(Examen::Genre::Table);
    }
    if (FJetons.mot("INSERT"))
        return insertion();
    if (FJetons.mot("USE")) {
        baseDeLImage();
        fin();
        return examen(Examen::Genre::Utilisation);
    }
    if (FJetons.estMot("GRANT") || FJetons.estMot("REVOKE"))
        refuse(QStringLiteral("un droit donné ou retiré (%1)").arg(FJetons.debut(2)));
    if (FJetons.estMot("CALL"))
        refuse(QStringLiteral("l'appel d'une procédure (%1)").arg(FJetons.debut(2)));
    if (FJetons.estMot("RENAME")) {
        FJetons.avance();
        if (FJetons.estMot("USER"))
            refuse(QStringLiteral("le changement d'un compte (%1)").arg(FJetons.debut(3)));
    }
    inattendu();
}

// A database's character set and collation, and nothing else.
void Examinateur::optionsDeBase()
{
    while (!FJetons.fini()) {
        FJetons.mot("DEFAULT");
        const bool jeu = (FJetons.mot("CHARACTER") && FJetons.mot("SET")) || FJetons.mot("CHARSET");
        if (!jeu && !FJetons.mot("COLLATE"))
            inattendu();
        FJetons.symbole('=');
        nomOuRefus();
    }
}

Examen Examinateur::suppression()
{
    if (FJetons.mot("DATABASE") || FJetons.mot("SCHEMA")) {
        siExiste();
        baseDeLImage();
        fin();
        return examen(Examen::Genre::Base);
    }
    if (FJetons.mot("TABLE")) {
        siExiste();
        const QString table = objetDeLaBase();
        while (FJetons.symbole(','))
            objetDeLaBase();
        fin();
        return examen(Examen::Genre::Table, QStringLiteral("TABLE ") + table);
    }
    for (const char *genre : {"PROCEDURE", "FUNCTION", "TRIGGER"})
        if (FJetons.mot(genre)) {
            siExiste();
            Examen e = examen(Examen::Genre::Code, QStringLiteral("%1 %2").arg(QLatin1String(genre), objetDeLaBase()));
            fin();
            e.laissee = FRegle.codeProgramme;
            return e;
        }
    if (FJetons.mot("VIEW")) {
        siExiste();
        const QString vue = objetDeLaBase();
        fin();
        if (FRegle.codeProgramme)
            refuse(QStringLiteral("une vue (%1)").arg(vue));
        return examen(Examen::Genre::Vue, QStringLiteral("VIEW ") + vue);
    }
    if (FJetons.estMot("EVENT"))
        refuse(QStringLiteral("un événement (%1)").arg(FJetons.debut(5)));
    if (FJetons.estMot("USER") || FJetons.estMot("ROLE"))
        refuse(QStringLiteral("la suppression d'un compte (%1)").arg(FJetons.debut(5)));
    inattendu();
}

// CREATE [OR REPLACE] [ALGORITHM=...] [DEFINER=...] [SQL SECURITY ...] <genre> ...
Examen Examinateur::creation()
{
    if (FJetons.mot("DATABASE") || FJetons.mot("SCHEMA")) {
        siNExistePas();
        baseDeLImage();
        optionsDeBase();
        return examen(Examen::Genre::Base);
    }
    if (FJetons.mot("TABLE")) {
        siNExistePas();
        Examen e = examen(Examen::Genre::Table, QStringLiteral("TABLE ") + objetDeLaBase());
        while (!FJetons.fini()) {
            if (FJetons.mot("ENGINE")) {
                FJetons.symbole('=');
                if (const std::optional<QString> moteur = FJetons.nom())
                    e.moteur = moteur->toUpper().toUtf8();
                continue;
            }
            FJetons.avance();
        }
        return e;
    }
    if (FJetons.estMot("USER") || FJetons.estMot("ROLE"))
        refuse(QStringLiteral("la création d'un compte (%1)").arg(FJetons.debut(4)));
    Examen e;
    if (FJetons.mot("OR") && !FJetons.mot("REPLACE"))
        inattendu();
    for (;;) {
        if (FJetons.mot("ALGORITHM")) {
            if (!FJetons.symbole('=') || !FJetons.nom())
                inattendu();
        } else if (FJetons.estMot("DEFINER")) {
            definisseur(e);
        } else if (FJetons.mot("SQL")) {
            if (!FJetons.mot("SECURITY") || !(FJetons.mot("DEFINER") || FJetons.mot("INVOKER")))
                inattendu();
        } else {
            break;
        }
    }
    FJetons.mot("AGGREGATE");
    for (const char *genre : {"PROCEDURE", "FUNCTION", "TRIGGER", "VIEW"})
        if (FJetons.mot(genre))
            return code(genre, e);
    if (FJetons.estMot("EVENT"))
        refuse(QStringLiteral("un événement (%1)").arg(FJetons.debut(6)));
    if (FJetons.estMot("USER") || FJetons.estMot("ROLE"))
        refuse(QStringLiteral("la création d'un compte (%1)").arg(FJetons.debut(6)));
    inattendu();
}

// DEFINER = account, as a genuine image names it, left out of the text.
void Examinateur::definisseur(Examen &examen)
{
    const qsizetype debut = FJetons.index();
    FJetons.avance();
    if (!FJetons.symbole('='))
        inattendu();
    QString compte;
    const Jeton *nom = FJetons.courant();
    if (FJetons.mot("CURRENT_USER") || FJetons.mot("CURRENT_ROLE")) {
        if (FJetons.symbole('(') && !FJetons.symbole(')'))
            inattendu();
        compte = QStringLiteral("CURRENT_USER");
    } else if (nom && (nom->genre == Genre::Identifiant || nom->genre == Genre::Chaine || nom->genre == Genre::Mot)) {
        FJetons.avance();
        const Jeton *hote = FJetons.courant();
        compte = texte(nom->valeur);
        if (nom->genre == Genre::Mot)
            compte = texte(FInstruction.texte.mid(nom->debut, nom->fin - nom->debut));
        if (hote && hote->genre == Genre::Variable && hote->colle) {
            compte += u'@' + texte(hote->valeur);
            FJetons.avance();
        }
    } else {
        inattendu();
    }
    const qsizetype fin = FJetons.index() - 1;
    examen.retraits << qMakePair(FJetons.jeton(debut).debut, FJetons.jeton(fin).fin);
    FDefinisseur = compte;
}

Examen Examinateur::code(const QByteArray &genre, Examen examen)
{
    examen.genre = genre == "VIEW" ? Examen::Genre::Vue : Examen::Genre::Code;
    if (genre != "VIEW")
        siNExistePas();
    const QString nom = objetDeLaBase();
    examen.objet = texte(genre) + u' ' + nom;
    const QString quoi = genre == "VIEW"      ? QStringLiteral("la vue %1 définie par %2")
                         : genre == "TRIGGER" ? QStringLiteral("le déclencheur %1 défini par %2")
                                              : QStringLiteral("la routine %1 définie par %2");
    if (genre == "VIEW" && FRegle.codeProgramme)
        refuse(QStringLiteral("une vue (%1)").arg(nom));
    if (!FDefinisseur.isEmpty() && FDefinisseur != QStringLiteral("CURRENT_USER")) {
        const bool connu =
            std::any_of(FRegle.definisseurs.begin(), FRegle.definisseurs.end(), [this](const QString &d) {
                return d.section(u'@', 0, 0) == FDefinisseur.section(u'@', 0, 0)
                       && d.section(u'@', 1).compare(FDefinisseur.section(u'@', 1), Qt::CaseInsensitive) == 0;
            });
        if (!connu)
            refuse(quoi.arg(nom, FDefinisseur));
    }
    if (genre == "TRIGGER") {
        while (!FJetons.fini() && !FJetons.estMot("ON"))
            FJetons.avance();
        if (!FJetons.mot("ON"))
            inattendu();
        objetDeLaBase();
    }
    if (genre == "FUNCTION") {
        // A function of a library of the server, not of the database.
        const bool bibliotheque = FJetons.mot("RETURNS") && FJetons.nom() && FJetons.estMot("SONAME");
        if (bibliotheque)
            refuse(QStringLiteral("une fonction d'une bibliothèque du serveur (%1)").arg(nom));
    }
    examen.laissee = FRegle.codeProgramme;
    return examen;
}

Examen Examinateur::modification()
{
    if (FJetons.mot("TABLE")) {
        const QString table = objetDeLaBase();
        if (!(FJetons.mot("DISABLE") || FJetons.mot("ENABLE")) || !FJetons.mot("KEYS"))
            inattendu();
        fin();
        return examen(Examen::Genre::Table, QStringLiteral("TABLE ") + table);
    }
    if (FJetons.mot("DATABASE") || FJetons.mot("SCHEMA")) {
        baseDeLImage();
        optionsDeBase();
        return examen(Examen::Genre::Base);
    }
    if (FJetons.estMot("USER") || FJetons.estMot("ROLE"))
        refuse(QStringLiteral("le changement d'un compte (%1)").arg(FJetons.debut(4)));
    if (FJetons.estMot("EVENT") || FJetons.estMot("DEFINER"))
        refuse(QStringLiteral("un événement (%1)").arg(FJetons.debut(4)));
    inattendu();
}

// LOCK TABLES t [AS a] READ|WRITE, ...
Examen Examinateur::verrou()
{
    if (!FJetons.mot("TABLES") && !FJetons.mot("TABLE"))
        inattendu();
    do {
        objetDeLaBase();
        if (FJetons.mot("AS"))
            nomOuRefus();
        if (FJetons.mot("READ")) {
            FJetons.mot("LOCAL");
        } else {
            FJetons.mot("LOW_PRIORITY");
            if (!FJetons.mot("WRITE"))
                inattendu();
        }
    } while (FJetons.symbole(','));
    fin();
    return examen(Examen::Genre::Table);
}

// INSERT [IGNORE] INTO t [(columns)] VALUES (values), ...: plain values only,
// as a dump writes them; nothing that calls or reads anything.
Examen Examinateur::insertion()
{
    FJetons.mot("IGNORE");
    if (!FJetons.mot("INTO"))
        inattendu();
    const QString table = objetDeLaBase();
    if (FJetons.symbole('(')) {
        do
            nomOuRefus();
        while (FJetons.symbole(','));
        if (!FJetons.symbole(')'))
            inattendu();
    }
    if (!FJetons.mot("VALUES"))
        inattendu();
    do {
        if (!FJetons.symbole('('))
            inattendu();
        do
            valeurLitterale();
        while (FJetons.symbole(','));
        if (!FJetons.symbole(')'))
            inattendu();
    } while (FJetons.symbole(','));
    fin();
    return examen(Examen::Genre::Donnees, QStringLiteral("TABLE ") + table);
}

void Examinateur::valeurLitterale()
{
    const Jeton *jeton = FJetons.courant();
    if (!jeton)
        inattendu();
    if (jeton->genre == Genre::Symbole && (jeton->valeur == "-" || jeton->valeur == "+")) {
        FJetons.avance();
        jeton = FJetons.courant();
        if (!jeton || jeton->genre != Genre::Nombre)
            refuse(QStringLiteral("une valeur qui n'en est pas une dans les données"));
    }
    if (jeton->genre == Genre::Chaine || jeton->genre == Genre::Nombre) {
        FJetons.avance();
        return;
    }
    if (jeton->genre == Genre::Mot) {
        const QByteArray &mot = jeton->valeur;
        if (mot == "NULL" || mot == "TRUE" || mot == "FALSE") {
            FJetons.avance();
            return;
        }
        // _binary'...', X'...', B'...', N'...': a value with its character set or base.
        const bool introduit = mot.startsWith('_') || mot == "X" || mot == "B" || mot == "N";
        FJetons.avance();
        const Jeton *suite = FJetons.courant();
        if (introduit && suite && suite->genre == Genre::Chaine && (suite->colle || mot.startsWith('_'))) {
            FJetons.avance();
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

namespace {

// One assignment's target, its scope taken off: a user variable, or one of
// the session's own settings (its name in capitals).
Jeton cibleReglage(Curseur &jetons, const Instruction &instruction)
{
    bool global = jetons.mot("GLOBAL");
    if (!global && !jetons.mot("SESSION"))
        jetons.mot("LOCAL");
    const Jeton *jeton = jetons.courant();
    if (!jeton
        || (jeton->genre != Genre::Variable && jeton->genre != Genre::VariableSysteme && jeton->genre != Genre::Mot))
        refuse(instruction, inattendue(jetons));
    Jeton cible = *jeton;
    jetons.avance();
    cible.valeur = cible.valeur.toUpper();
    if (cible.genre == Genre::Variable)
        return cible;
    global = global || cible.valeur.startsWith("GLOBAL.");
    for (const char *portee : {"GLOBAL.", "SESSION.", "LOCAL."})
        if (cible.valeur.startsWith(portee))
            cible.valeur = cible.valeur.mid(qstrlen(portee));
    if (global)
        refuse(instruction, QStringLiteral("un réglage de tout le serveur (%1)").arg(texte(cible.valeur.toLower())));
    if (!reglagesSession().contains(cible.valeur))
        refuse(instruction, QStringLiteral("le réglage %1").arg(texte(cible.valeur.toLower())));
    return cible;
}

} // namespace

// SET of the session's own settings and of user variables, each to one plain
// value: never the server's, a password or a role.
Examen ControleScript::ExamineReglage(const Instruction &instruction)
{
    Curseur jetons(instruction);
    jetons.avance();
    if (jetons.estMot("PASSWORD"))
        refuse(instruction, QStringLiteral("le changement du mot de passe d'un compte (%1)").arg(jetons.debut(4)));
    if (jetons.estMot("ROLE") || jetons.estMot("DEFAULT"))
        refuse(instruction, QStringLiteral("le rôle d'un compte (%1)").arg(jetons.debut(4)));
    if (jetons.mot("NAMES") || jetons.mot("CHARSET") || (jetons.mot("CHARACTER") && jetons.mot("SET"))) {
        // A character set and its collation, named.
        for (; !jetons.fini(); jetons.avance())
            if (jetons.courant()->genre != Genre::Mot && jetons.courant()->genre != Genre::Identifiant
                && jetons.courant()->genre != Genre::Chaine)
                refuse(instruction, inattendue(jetons));
        return {};
    }
    do {
        const Jeton cible = cibleReglage(jetons, instruction);
        if (!jetons.symbole('=') && !(jetons.symbole(':') && jetons.symbole('=')))
            refuse(instruction, inattendue(jetons));
        const Jeton *valeur = jetons.courant();
        const bool simple =
            valeur
            && (valeur->genre == Genre::Chaine || valeur->genre == Genre::Nombre || valeur->genre == Genre::Mot
                || valeur->genre == Genre::Variable || valeur->genre == Genre::VariableSysteme);
        if (!simple)
            refuse(instruction, QStringLiteral("un réglage à une valeur calculée (%1)").arg(jetons.debut()));
        jetons.avance();
        NoteReglage(cible, *valeur);
    } while (jetons.symbole(','));
    if (!jetons.fini())
        refuse(instruction, QStringLiteral("un réglage à une valeur calculée (%1)").arg(jetons.debut()));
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
            FVariables.insert(cible.valeur, *mode);
        else
            FVariables.remove(cible.valeur);
    } else if (cible.valeur == "SQL_MODE") {
        FModeSql = mode.value_or(QByteArray());
    }
}

} // namespace Ostrel
