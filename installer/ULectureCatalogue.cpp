// Reading the catalogue and the description files it names (both in the
// installer's INF format, names compared without regard to case or accent).
// A missing description leaves its entry without components; one that cannot
// be read stops the catalogue with its reason, the entries read so far kept.

#include "UListAppliPelrick.h"

#include "UFileINF.h"
#include "UParamInstall.h"
#include "VekError.h"

#include <QFileInfo>

#include <algorithm>

namespace {

// LitTypes stores the section at index k in Details[k], and the items' code reads Details through
// tiServeur, tiClient, tiMonoposte and tiAdministrateur. The order here therefore has to stay in
// step with those constants.
const char *const kSectionsTypes[] = {"Serveur", "Client", "Monoposte", "Administrateur"};

// "<CRLF>" in a description stands for a line break.
QString AvecSautsDeLigne(const QString &text, Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    // The match is exact by default, so "<crlf>" stays as written in a Desc; LitApplication asks
    // for a match without case for Avertissement.
    QString result = text;
    return result.replace(QStringLiteral("<CRLF>"), QStringLiteral("\r\n"), cs);
}

bool EstOui(const QString &valeur)
{
    // The whole value has to fold to "O": "o" is a yes, while "Oui" or an absent value is a no.
    return MajSansAccent(valeur) == QLatin1String("O");
}

// "1,5 Mo": a number and its unit as the last two characters; 0 for another unit.
qint64 TailleOctets(const QString &texte)
{
    if (texte.size() < 2)
        return 0;
    const QString unite = texte.right(2);
    // The folded copy serves the comparisons, while unite keeps the characters as typed because
    // they are removed from the text below.
    const QString pliee = MajSansAccent(unite);
    double facteur = 0;
    if (pliee == QLatin1String("KO"))
        facteur = 1024.0;
    else if (pliee == QLatin1String("MO"))
        facteur = 1024.0 * 1024.0;
    else if (pliee == QLatin1String("GO"))
        facteur = 1024.0 * 1024.0 * 1024.0;
    if (facteur == 0)
        return 0;
    QString nombre = texte;
    // Both unit characters are removed wherever they occur, then the blanks around the number.
    // "1,5 Mo" loses "M" and "o" and leaves "1,5"; read as 1.5 and multiplied by 1048576, it gives
    // 1572864. The cast drops any fraction of a byte.
    nombre.remove(unite.at(0)).remove(unite.at(1));
    return qint64(TexteVersReel(nombre.trimmed()) * facteur);
}

} // namespace

// --- A description -----------------------------------------------------------------------

void TAppliPelrick::LitDescription(const QString &chemin)
{
    // The path is recorded before the file is looked for, so an entry whose description is missing
    // still tells where it was expected.
    CheminDescription = chemin;
    if (!QFileInfo::exists(CheminHote(chemin)))
        return;
    TFileINF inf;
    // The exception leaves through LitEntrees and ends in LitCatalogue, which turns it into
    // Message.
    if (!inf.LitFichier(chemin))
        throw FileError(inf.Message, chemin);
    if (inf.SelectSection(QStringLiteral("Variables"))) {
        for (int i = 0; i < inf.NbLignes(); ++i) {
            // Rows without a yes under Register are passed over, so VariablesRegistre holds just
            // the variables meant for the registry.
            if (!EstOui(inf.LitChamp(i, QStringLiteral("Register"), QString())))
                continue;
            auto *variable = new TAppliRegVar(this);
            variable->Nom = inf.LitChamp(i, QStringLiteral("Nom"), QString());
            variable->Valeur = inf.LitChamp(i, QStringLiteral("Valeur"), QString());
            VariablesRegistre.Add(variable);
        }
    }
    if (inf.SelectSection(QStringLiteral("Application")))
        LitApplication(inf);
    if (inf.SelectSection(QStringLiteral("Suppressions"))) {
        for (int i = 0; i < inf.NbLignes(); ++i) {
            auto *temoin = new TAppliTemoin(this);
            temoin->Nom = inf.LitChamp(i, QStringLiteral("Nom"), QString());
            temoin->Signature = inf.LitChamp(i, QStringLiteral("Signature"), QString());
            Suppressions.Add(temoin);
        }
    }
    // This section and the next hold a single key, not rows. Signature is all that Expression and
    // Evalue need from the witness.
    if (inf.SelectSection(QStringLiteral("InstallObligatoire")))
        Obligatoire.Signature = inf.LitValeur(QStringLiteral("Signature"), QString());
    if (inf.SelectSection(QStringLiteral("InstallConseillee")))
        Conseillee.Signature = inf.LitValeur(QStringLiteral("Signature"), QString());
    // Components come before the types and the dependencies, since both look up names in
    // Composants; read earlier, they would find nothing. LitTypes also moves the selected section,
    // so "Dependances" has to be selected after it.
    if (inf.SelectSection(QStringLiteral("Composants")))
        LitComposants(inf);
    LitTypes(inf);
    if (inf.SelectSection(QStringLiteral("Dependances")))
        LitDependances(inf);
}

void TAppliPelrick::LitApplication(TFileINF &inf)
{
    // The caller has already selected "Application", the section these keys are read from. An
    // absent key gives an empty text, and Nom replaces the name LitEntrees took from the catalogue
    // row, so later searches by name go by the description.
    auto valeur = [&inf](const char *cle) { return inf.LitValeur(QLatin1String(cle), QString()); };
    Nom = valeur("Nom");
    NomLong = valeur("NomLong");
    Version = valeur("Version");
    CtrlVer = EstOui(valeur("CtrlVer"));
    Desc = AvecSautsDeLigne(valeur("Desc"));
    Signature = valeur("Signature");
    PourVersion.clear();
    // Each turn takes one item off reste and strips its quotes. The text "";"2.0" gives an empty
    // item and 2.0; VerifieVersion reads the empty item as leave to install where no version is
    // found.
    for (QString reste = valeur("PourVersion"); !reste.isEmpty();)
        PourVersion << NextToken(reste, u';').remove(u'"');
    ZipUnst = valeur("ZipUnst");
    SupprLibre = EstOui(valeur("SupprLibre"));
    Avertissement = AvecSautsDeLigne(valeur("Avertissement"), Qt::CaseInsensitive);
}

void TAppliPelrick::LitComposants(TFileINF &inf)
{
    for (int i = 0; i < inf.NbLignes(); ++i) {
        auto champ = [&inf, i](const char *nom) { return inf.LitChamp(i, QLatin1String(nom), QString()); };
        auto *composant = new TComposant(this);
        composant->Nom = champ("Nom");
        composant->NomLong = champ("NomLong");
        composant->Action = champ("Action");
        composant->Desc = AvecSautsDeLigne(champ("Desc"));
        composant->Signature = champ("Signature");
        // Unique needs a signature, because EstInstalle has nothing to test without one.
        composant->Unique = !EstVide(composant->Signature) && champ("Unique") == QLatin1String("O");
        Composants.Add(composant);
    }
}

void TAppliPelrick::LitTypes(TFileINF &inf)
{
    for (int kind = 0; kind < 4; ++kind) {
        // A type without a section keeps its detail untouched, hence without components, and Etat
        // then answers 0 for it.
        if (!inf.SelectSection(QLatin1String(kSectionsTypes[kind])))
            continue;
        auto valeur = [&inf](const char *cle) { return inf.LitValeur(QLatin1String(cle), QString()); };
        TInstallDetail &detail = Details[kind];
        detail.Desc = AvecSautsDeLigne(valeur("Desc"));
        detail.Taille = TailleOctets(valeur("Taille"));
        detail.ZipUnst = valeur("ZipUnst");
        detail.AvantUnst = valeur("AvantUnst");
        detail.ApresUnst = valeur("ApresUnst");
        const QString composants = valeur("Composants");
        // The key is not split: a component belongs to the type when its name occurs anywhere in
        // the text, case respected, so a name contained in a longer one matches too. Empty names
        // are skipped because every text contains them. The resulting order is that of Composants,
        // not of the key.
        for (int i = 0; i < Composants.Count(); ++i)
            if (!Composants[i]->Nom.isEmpty() && composants.contains(Composants[i]->Nom))
                detail.Composants << Composants[i];
        const QString requiert = MajSansAccent(valeur("Requiert"));
        // The search covers the entries read so far. Tools are read before applications, so an
        // application can find every tool, but a tool finds none that follows it. A description
        // read without a catalogue gets no required tools.
        for (int i = 0; Catalogue && i < Catalogue->Count(); ++i) {
            TAppliPelrick *outil = Catalogue->Items(i);
            if (outil->EstOutil && !outil->Nom.isEmpty() && requiert.contains(MajSansAccent(outil->Nom)))
                detail.Requiert << outil;
        }
    }
}

// Names are compared exactly; of two components with the same name, the first read is returned.
TComposant *TAppliPelrick::ComposantParNom(const QString &nom) const
{
    for (int i = 0; i < Composants.Count(); ++i)
        if (Composants[i]->Nom == nom)
            return Composants[i];
    return nullptr;
}

void TAppliPelrick::LitDependances(TFileINF &inf)
{
    for (int i = 0; i < inf.NbLignes(); ++i) {
        TComposant *composant = ComposantParNom(inf.LitChamp(i, QStringLiteral("Composant"), QString()));
        TComposant *requis = ComposantParNom(inf.LitChamp(i, QStringLiteral("Requiert"), QString()));
        // A row naming an unknown component is ignored and a repeated one adds nothing. Cycles are
        // accepted here; EstSelectionnable and SelectionneAvecRequis stop on them with their own
        // flags.
        if (composant && requis && !composant->Requis.contains(requis))
            composant->Requis << requis;
    }
}

// --- The catalogue -------------------------------------------------------------------------

bool TListAppliPelrick::LitCatalogue(const QString &chemin)
{
    Message.clear();
    try {
        TFileINF inf;
        if (!inf.LitFichier(chemin))
            throw FileError(inf.Message, chemin);
        // Groups are filled in before the entries, which look theirs up by name, and Ordre is what
        // Trie later sorts by.
        if (inf.SelectSection(QStringLiteral("Groupes")) && ParametresPrincipaux) {
            for (int i = 0; i < inf.NbLignes(); ++i) {
                const QString nom = inf.LitChamp(i, QStringLiteral("Nom"), QString());
                const QString nomLong = inf.LitChamp(i, QStringLiteral("NomLong"), QString());
                if (!EstVide(nom))
                    ParametresPrincipaux->Groupes.Ajoute(
                        nom, &nomLong, StrToIntVal(inf.LitChamp(i, QStringLiteral("Ordre"), QString())));
            }
        }
        // Tools go first so that the "Requiert" key of an application can be resolved while its
        // description is read.
        LitEntrees(inf, QStringLiteral("Outils"), AjouteSeparateur(DossierDe(chemin)), true);
        LitEntrees(inf, QStringLiteral("Applications"), AjouteSeparateur(DossierDe(chemin)), false);
        // Both lists are complete by now, so a row may link any two entries, tool or application.
        if (inf.SelectSection(QStringLiteral("Dependances")))
            LitDependances(inf);
        Trie();
    } catch (const VekError &e) {
        // A failure while reading entries skips the dependencies and Trie, so the entries kept
        // stay in reading order and without links between them.
        Message = e.message();
        return false;
    }
    return true;
}

void TListAppliPelrick::LitEntrees(TFileINF &inf, const QString &section, const QString &dossier, bool outils)
{
    if (!inf.SelectSection(section))
        return;
    for (int i = 0; i < inf.NbLignes(); ++i) {
        auto *entree = new TAppliPelrick(this);
        // The entry joins the list before its description is read, so it is not lost if
        // LitDescription throws.
        Add(entree);
        // Count already includes this entry, so numbering starts at 1 and runs on across sections:
        // after three tools, the first application gets 4.
        entree->Position = Count();
        entree->Nom = inf.LitChamp(i, QStringLiteral("Nom"), QString());
        const QString groupe = inf.LitChamp(i, QStringLiteral("Groupe"), QString());
        entree->Groupe = ParametresPrincipaux && !EstVide(groupe) ? ParametresPrincipaux->Groupes.Cherche(groupe) : nullptr;
        entree->EstOutil = outils;
        const QString info = inf.LitChamp(i, QStringLiteral("Info"), QString());
        // The description is named relative to the folder of the catalogue; dossier already ends
        // with its separator.
        if (!EstVide(info))
            entree->LitDescription(dossier + info);
    }
}

void TListAppliPelrick::LitDependances(TFileINF &inf)
{
    // Unlike ParNom, this compares names as written, without folding case or accents.
    auto exact = [this](const QString &nom) -> TAppliPelrick * {
        for (int i = 0; i < Count(); ++i)
            if (Items(i)->Nom == nom)
                return Items(i);
        return nullptr;
    };
    for (int i = 0; i < inf.NbLignes(); ++i) {
        TAppliPelrick *entree = exact(inf.LitChamp(i, QStringLiteral("Application"), QString()));
        TAppliPelrick *requis = exact(inf.LitChamp(i, QStringLiteral("Requiert"), QString()));
        if (entree && requis && !entree->Requis.contains(requis))
            entree->Requis << requis;
    }
}

// Entries of a group take the places of the grouped entries by the groups'
// order, then by reading position; an entry without a group keeps its place.
void TListAppliPelrick::Trie()
{
    // With A in a group of order 2, X without a group and B in a group of order 1, the places are
    // 0 and 2 and the sorted entries B, A: the list A, X, B becomes B, X, A.
    QList<TAppliPelrick *> groupees;
    QList<int> places;
    for (int i = 0; i < Count(); ++i) {
        if (Items(i)->Groupe) {
            groupees << Items(i);
            places << i;
        }
    }
    std::stable_sort(groupees.begin(), groupees.end(), [](const TAppliPelrick *a, const TAppliPelrick *b) {
        // Two groups with the same Ordre are not kept apart: their entries mix by reading
        // position.
        if (a->Groupe->Ordre != b->Groupe->Ordre)
            return a->Groupe->Ordre < b->Groupe->Ordre;
        return a->Position < b->Position;
    });
    QList<TAppliPelrick *> ordre;
    for (int i = 0; i < Count(); ++i)
        ordre << Items(i);
    for (qsizetype k = 0; k < places.size(); ++k)
        ordre[places[k]] = groupees[k];
    // ordre is a separate copy of the pointers, so the ranks it gives stay fixed while Sort
    // rearranges the list itself.
    Sort([&ordre](const TAppliPelrick &a, const TAppliPelrick &b) { return ordre.indexOf(&a) < ordre.indexOf(&b); });
}
