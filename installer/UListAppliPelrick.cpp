// The items of the catalogue: what may be selected, the witnesses, the
// version and tool checks, the establishment code of the session.

#include "UListAppliPelrick.h"

#include "FrameCodeEts.h"
#include "MessageVek.h"
#include "UDMSvg.h"
#include "UParamInstall.h"
#include "UUnInstalleur.h"
#include "VekError.h"

#include <QFileInfo>
#include <QListWidget>

#include <algorithm>

namespace {

const QString kCrlf = QStringLiteral("\r\n");

bool FichierExiste(const QString &chemin)
{
    // A folder does not count as present, so a signature has to lead to a file.
    return !EstVide(chemin) && QFileInfo(CheminHote(chemin)).isFile();
}

} // namespace

// --- Items ---------------------------------------------------------------------------------

QString TBasicItem::NomAffiche() const
{
    return EstVide(NomLong) ? Nom : NomLong;
}

QString TBasicItem::ExpandeUniteCode(const QString &text) const
{
    QString result = text;
    result.replace(QStringLiteral("{Unite}"), Unite());
    // The tag is looked for first because CodeEts may open a dialog, which a text without "{Code}"
    // must not cause. Without a catalogue the tag stays as written; if the user gives no code, it
    // is replaced by nothing.
    if (result.contains(QLatin1String("{Code}")) && ConnaitCode())
        result.replace(QStringLiteral("{Code}"), CodeEts());
    return result;
}

QString TBasicItem::DescriptionExpansee() const
{
    return ExpandeUniteCode(Desc);
}

QString TBasicItem::SignatureExpansee() const
{
    // Unit and code are put in first, so they may also appear inside a registry tag.
    const QString chemin = ExpandeUniteCode(Signature);
    try {
        return ExpandRegistryTags(chemin);
    } catch (const RegistryError &) {
        return chemin; // a value that is not a string leaves its tag, as a missing one does
    }
}

bool TBasicItem::EstInstalle() const
{
    // An empty signature names no file, so such an item counts as not installed.
    return FichierExiste(SignatureExpansee());
}

bool TBasicItem::EstSelectionnable()
{
    return RequisSelectionnables();
}

bool TBasicItem::RequisSelectionnables()
{
    // An item met again while its own requirements are examined lies on a cycle.
    if (FEnEvaluation)
        return false;
    FEnEvaluation = true;
    // Motif is cleared after the cycle test, so meeting the item again on a cycle does not wipe
    // anything the outer call has set.
    Motif.clear();
    bool selectionnable = true;
    for (TBasicItem *requis : std::as_const(Requis)) {
        // A requirement has to be selectable itself and either fully selected or already
        // installed; a state of 2 is not enough. The call goes down through the requirements of
        // the requirement and renews their Motif too.
        if (requis->EstSelectionnable() && (requis->Etat() == 1 || requis->EstInstalle()))
            continue;
        Motif = QStringLiteral("(nécessite l'installation de ") + EntreGuillemets(requis->NomLong) + u')';
        selectionnable = false;
        break;
    }
    // The loop leaves by break, not return, so that this reset is reached; a flag left set would
    // make the item look like a cycle at the next call.
    FEnEvaluation = false;
    return selectionnable;
}

QString TComposant::Description() const
{
    return DescriptionExpansee() + QStringLiteral("\r\n\r\n") + Motif;
}

QString TComposant::Unite() const
{
    return Appli ? Appli->Unite() : QString();
}

QString TComposant::CodeEts() const
{
    return Appli ? Appli->CodeEts() : QString();
}

bool TComposant::ConnaitCode() const
{
    // The code belongs to the catalogue, so a component reaches it through its application; false
    // here keeps "{Code}" in the text.
    return Appli && Appli->Catalogue;
}

QString TComposant::ActionExpansee() const
{
    // Environment tags are expanded after unit and code and before the registry. If the registry
    // step fails, the result of the first two is kept.
    const QString chemin = ExpandEnvTags(ExpandeUniteCode(Action));
    try {
        return ExpandRegistryTags(chemin);
    } catch (const RegistryError &) {
        return chemin;
    }
}

bool TComposant::EstSelectionnable()
{
    // The base test runs first because it clears Motif; the reason given below would otherwise be
    // erased.
    if (!TBasicItem::EstSelectionnable())
        return false;
    if (Unique && EstInstalle()) {
        Motif = QStringLiteral("Ce composant est déjà installé et il ne peut pas être installé deux fois");
        return false;
    }
    return true;
}

void TComposant::SetEtat(int etat)
{
    if (etat == FEtat)
        return;
    // A refusal leaves the state as it was, without telling the caller. The order matters:
    // VerifieVersion may show a message and Verifie may offer an uninstallation, so neither is
    // reached for a component that is not selectable or has no action. Appli has to be set.
    if (etat == 1) {
        if (!EstSelectionnable() || EstVide(ActionExpansee()) || !Appli->VerifieVersion()
            || !Appli->Suppressions.Verifie())
            return;
        Appli->VerifieOutils();
    }
    // The warning has to come before FEtat changes: the application is still at 0 only when its
    // first component is being selected, so selecting a second one does not show it again.
    if (etat != 0 && !EstVide(Appli->Avertissement) && Appli->Etat() == 0)
        MessageDlgVek(Appli->Avertissement, mkWarning, mbOK);
    FEtat = etat;
}

bool SelectionneAvecRequis(TComposant *composant)
{
    // The flag marks the components of the current descent; meeting one again ends that branch
    // instead of recursing without end.
    if (composant->FEnSelection)
        return false; // on a cycle of requirements
    composant->FEnSelection = true;
    const TInstallDetail &detail = composant->Appli->Detail();
    // Requirements are selected before the component that needs them. If A requires B and B
    // requires C, the states are set in the order C, B, A, because EstSelectionnable on A wants B
    // at 1 or installed.
    if (!detail.Composants.isEmpty()) {
        for (TBasicItem *item : std::as_const(composant->Requis)) {
            auto *requis = dynamic_cast<TComposant *>(item);
            // A requirement outside the current installation type is not selected on the user's
            // behalf. The break does not settle the answer: EstSelectionnable below may still
            // accept a requirement that is already installed.
            if (!requis || (requis->Etat() != 1 && !detail.Composants.contains(requis)))
                break;
            if (!SelectionneAvecRequis(requis))
                break;
        }
    }
    const bool selectionnable = composant->EstSelectionnable();
    // The value returned says whether the component was selectable, not whether it is now
    // selected: SetEtat may still refuse it for its version, its action or a witness.
    composant->SetEtat(selectionnable ? 1 : 0);
    composant->FEnSelection = false;
    return selectionnable;
}

void TListComposant::DeselectionneInvalides()
{
    // Clearing one component can invalidate another already passed, so passes go on until one
    // changes nothing. This ends, because SetEtat(0) is not refused and nothing is selected here.
    for (bool change = true; change;) {
        change = false;
        for (int i = 0; i < Count(); ++i) {
            TComposant *composant = Items(i);
            if (composant->Etat() == 1 && !composant->EstSelectionnable()) {
                composant->SetEtat(0);
                change = true;
            }
        }
    }
}

QString TInstallDetail::ZipUnstEffectif() const
{
    // The archive name of the type wins over that of the application, and Nom is the last resort.
    if (!EstVide(ZipUnst))
        return ZipUnst;
    if (Appli && !EstVide(Appli->ZipUnst))
        return Appli->ZipUnst;
    return Appli ? Appli->Nom : QString();
}

// --- Witnesses ----------------------------------------------------------------------------

QStringList DecoupeExpression(const QString &expression)
{
    QStringList jetons;
    QString reste = expression.trimmed();
    for (;;) {
        const qsizetype et = reste.indexOf(QLatin1String(" AND "));
        const qsizetype ou = reste.indexOf(QLatin1String(" OR "));
        if (et < 0 && ou < 0)
            break;
        // The leftmost operator is cut first, so the pieces keep their order: "a AND b OR c" gives
        // a, AND, b, OR, c. Operators count only in capitals and between blanks.
        const bool estEt = et >= 0 && (ou < 0 || et < ou);
        const qsizetype at = estEt ? et : ou;
        jetons << reste.left(at).trimmed() << (estEt ? QStringLiteral("AND") : QStringLiteral("OR"));
        // 5 and 4 are the lengths of " AND " and " OR ", blanks included.
        reste = reste.mid(at + (estEt ? 5 : 4)).trimmed();
        if (reste.isEmpty())
            return jetons;
    }
    jetons << reste;
    return jetons;
}

QString TAppliTemoin::Expression() const
{
    // While no unit is known the expression is empty, so Evalue answers false, and an entry marked
    // as mandatory is treated like any other.
    return Appli && !Appli->Unite().isEmpty() ? Signature : QString();
}

bool TAppliTemoin::Evalue() const
{
    const QString expression = Expression();
    if (EstVide(expression))
        return false;
    // So short a text is taken as a plain yes, not as a path: "O" holds without any file being
    // looked for.
    if (expression.size() < 5)
        return true;
    // Both start at true so that the first path is tested. Evaluation runs strictly from left to
    // right, AND having no priority over OR: in "a OR b AND c" with a present and c missing, a
    // gives true, b is skipped, then c makes the result false.
    bool resultat = true;
    bool et = true;
    for (const QString &jeton : DecoupeExpression(expression)) {
        if (jeton == QLatin1String("AND") || jeton == QLatin1String("OR")) {
            et = jeton == QLatin1String("AND");
            continue;
        }
        // After AND only a true result can still change, after OR only a false one; in both cases
        // et equals resultat.
        if (jeton.isEmpty() || et != resultat)
            continue; // empty, or the result cannot change: no file is tested
        // "<>" turns the test round, and only the text after it is the path: the token holds when
        // that file is absent.
        const qsizetype negation = jeton.indexOf(QLatin1String("<>"));
        QString chemin = Appli->ExpandeUniteCode(negation >= 0 ? jeton.mid(negation + 2) : jeton);
        // If the registry cannot supply a value, the path is tested with its tag still in it.
        try {
            chemin = ExpandRegistryTags(chemin);
        } catch (const RegistryError &) {
        }
        resultat = FichierExiste(chemin) != (negation >= 0);
    }
    return resultat;
}

bool TAppliTemoin::ProposeDesinstallation() const
{
    const QString question = QStringLiteral("Avant d'installer ") + EntreGuillemets(Appli->NomLong) + u','
        + kCrlf + QStringLiteral("vous devez d'abord désinstaller ") + EntreGuillemets(Nom) + u'.'
        + QStringLiteral("\r\n\r\nVoulez-vous lancer la désinstallation maintenant ?");
    if (MessageDlgVek(question, mkConfirmation, mbYes | mbNo, 0, mbNo) != mrYes)
        return false;
    const QString manuelle = QStringLiteral("La désinstallation automatique de ") + EntreGuillemets(Nom) + kCrlf
        + QStringLiteral("n'a pas pu être lancée...\r\n\r\nVeuillez procéder à une désinstallation manuelle.");
    TListAppliPelrick *catalogue = Appli->Catalogue;
    if (!catalogue || !catalogue->ParametresPrincipaux) {
        MessageDlgVek(QStringLiteral("Fichier de paramètres non renseigné.\r\n\r\n") + manuelle, mkError, mbOK);
        return false;
    }
    TUnInstalleur desinstalleur(catalogue->ParametresPrincipaux, &catalogue->Registre());
    desinstalleur.ListeArchives();
    // Nom has to be the name under which the uninstaller lists the archive; otherwise the user is
    // sent to a manual removal and the selection is refused.
    const int index = desinstalleur.IndexOf(Nom);
    if (index < 0) {
        MessageDlgVek(manuelle, mkError, mbOK);
        return false;
    }
    // True means that Desinstalle was called, not that its outcome was examined.
    desinstalleur.Desinstalle(index);
    return true;
}

bool TListAppliUnst::Verifie() const
{
    // The first refusal ends the check, so the user is not asked about the remaining witnesses. An
    // empty list passes.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Evalue() && !Items(i)->ProposeDesinstallation())
            return false;
    return true;
}

QString TAppliRegVar::ValeurConvertie() const
{
    QString valeur = Valeur;
    if (!Appli)
        return valeur;
    // A leading unit tag is cut out, 7 being its length, whatever its case: "{Unite}\Bases"
    // becomes "\Bases". Tags further on are left to ExpandeUniteCode, and GetCheminIB receives the
    // result when the group has a unit.
    if (MajSansAccent(valeur).startsWith(QLatin1String("{UNITE}")))
        valeur.remove(0, 7);
    valeur = Appli->ExpandeUniteCode(valeur);
    if (Appli->Groupe && Appli->Groupe->Unite)
        valeur = Appli->Groupe->Unite->GetCheminIB(valeur);
    return valeur;
}

// --- Applications ---------------------------------------------------------------------------

TAppliPelrick::TAppliPelrick(TListAppliPelrick *catalogue) : Catalogue(catalogue)
{
    // Each detail points back to this very object, which ZipUnstEffectif relies on; a member-wise
    // copy would keep pointing to the original.
    for (TInstallDetail &detail : Details)
        detail.Appli = this;
}

QString TAppliPelrick::Description() const
{
    QString texte = NomLong;
    if (!EstVide(Version))
        texte += QStringLiteral("\r\nVersion : ") + Version;
    texte += QStringLiteral("\r\n\r\n") + (!EstVide(Detail().Desc) ? Detail().Desc : DescriptionExpansee());
    // The reasons shown are those left by the latest EstSelectionnable calls; nothing is evaluated
    // again here.
    if (!EstVide(Motif))
        texte += QStringLiteral("\r\n\r\n") + Motif;
    for (int i = 0; i < Composants.Count(); ++i)
        if (!EstVide(Composants[i]->Motif))
            texte += QStringLiteral("\r\n\r\n") + Composants[i]->Motif;
    return texte;
}

int TAppliPelrick::Etat() const
{
    const QList<TComposant *> &composants = Detail().Composants;
    if (composants.isEmpty())
        return 0;
    // The state is worked out from the components of the current type: 0 or 1 when they agree, 2
    // when they differ, so 1 and 0 give 2.
    const int premier = composants.first()->Etat();
    for (const TComposant *composant : composants)
        if (composant->Etat() != premier)
            return 2;
    return premier;
}

void TAppliPelrick::SetEtat(int etat)
{
    // 2 is a computed state, not one that can be asked for.
    if (Detail().Composants.isEmpty() || etat == 2)
        return;
    // A refused version or witness turns the request into a deselection of all the components,
    // where TComposant::SetEtat would leave the state alone.
    if (etat != 0 && (!VerifieVersion() || !Suppressions.Verifie()))
        etat = 0;
    for (TComposant *composant : std::as_const(Detail().Composants)) {
        if (etat == 1)
            SelectionneAvecRequis(composant);
        else
            composant->SetEtat(0);
    }
}

QString TAppliPelrick::Unite() const
{
    return Groupe ? Groupe->GetUnite() : QString();
}

QString TAppliPelrick::CodeEts() const
{
    // A description read alone keeps "{Code}" as written.
    return Catalogue ? Catalogue->CodeEts() : QString();
}

bool TAppliPelrick::EstInstalle() const
{
    if (!TBasicItem::EstInstalle())
        return false;
    // With CtrlVer set, an older file does not count as installed: for a Version of 2.0, a file at
    // 1.5 gives false and one at 2.1 gives true. Without CtrlVer or Version, the presence of the
    // file is enough.
    return !CtrlVer || EstVide(Version) || ComparaisonVersions(VersionInstallee(), Version) >= 0;
}

bool TAppliPelrick::EstSelectionnable()
{
    // That an expression exists is enough here, whatever it evaluates to; InstallObligatoire tells
    // whether it holds. Motif is emptied so that no outdated reason is displayed.
    if (!EstVide(Obligatoire.Expression())) {
        Motif.clear();
        return false; // the user may not change such an entry
    }
    return TBasicItem::EstSelectionnable();
}

QString TAppliPelrick::VersionInstallee() const
{
    return VersionFichier(SignatureExpansee());
}

int TAppliPelrick::NbComposantsSelectionnes() const
{
    const QList<TComposant *> &composants = Detail().Composants;
    return int(std::count_if(composants.cbegin(), composants.cend(), [](const TComposant *c) { return c->Etat() == 1; }));
}

QString TAppliPelrick::ListeSelection() const
{
    QStringList noms;
    for (const TComposant *composant : Detail().Composants)
        if (composant->Etat() == 1)
            noms << composant->NomAffiche();
    return noms.join(QStringLiteral(", "));
}

QString TAppliPelrick::NomArchive() const
{
    // The order is that of ZipUnstEffectif except at the end, where the displayed name is used, so
    // NomLong when it is filled in.
    if (!EstVide(Detail().ZipUnst))
        return Detail().ZipUnst;
    if (!EstVide(ZipUnst))
        return ZipUnst;
    return NomAffiche();
}

bool TAppliPelrick::InstallObligatoire() const
{
    return !EstVide(Obligatoire.Expression()) && Obligatoire.Evalue();
}

bool TAppliPelrick::InstallConseillee() const
{
    return !EstVide(Conseillee.Expression()) && Conseillee.Evalue();
}

bool TAppliPelrick::OutilVerrouille() const
{
    if (!EstOutil || !Catalogue || EstInstalle())
        return false;
    // A tool is locked while it is not installed and some entry that requires it for the current
    // type has at least one selected component. The cast is there because the list holds non-const
    // pointers; nothing is modified.
    for (int i = 0; i < Catalogue->Count(); ++i) {
        const TInstallDetail &detail = Catalogue->Items(i)->Detail();
        if (!detail.Requiert.contains(const_cast<TAppliPelrick *>(this)))
            continue;
        for (const TComposant *composant : detail.Composants)
            if (composant->Etat() == 1)
                return true;
    }
    return false;
}

bool TAppliPelrick::MonoposteSeul() const
{
    // An entry without any component answers false, which is enough to make CatalogueMonoposte
    // false.
    return !Details[tiMonoposte].Composants.isEmpty() && Details[tiServeur].Composants.isEmpty()
        && Details[tiClient].Composants.isEmpty() && Details[tiAdministrateur].Composants.isEmpty();
}

bool TAppliPelrick::VerifieVersion() const
{
    if (PourVersion.isEmpty())
        return true;
    QString refus;
    if (!EstInstalle()) {
        // Qt treats a null string and an empty one as equal, so this finds the empty item that
        // LitApplication keeps for a first installation.
        if (PourVersion.contains(QString()))
            return true;
        refus = QStringLiteral("Ce programme d'installation est destiné\r\nà la mise à jour d'une précédente version.\r\n"
                               "Or, aucune version n'a été détectée sur ce poste.");
    } else {
        const QString trouvee = VersionInstallee();
        // Versions are compared as text, not by rank: "2.0" in the list does not admit a file at
        // "2.0.0".
        if (PourVersion.contains(trouvee))
            return true;
        QStringList attendues = PourVersion;
        // The empty item is no version to expect and would show as a blank in the list.
        attendues.removeAll(QString());
        refus = QStringLiteral("La version actuellement installée sur ce poste\r\nne peut pas être mise à jour :\r\n\r\n"
                               "  - Version(s) attendue(s) : ")
            + attendues.join(QStringLiteral(", ")) + kCrlf + QStringLiteral("  - Version trouvée : ") + trouvee;
    }
    MessageDlgVek(refus, mkInformation, mbOK);
    return false;
}

void TAppliPelrick::VerifieOutils()
{
    for (TAppliPelrick *outil : std::as_const(Detail().Requiert)) {
        // A tool that is selected, even in part, is not checked again, so its message is not
        // repeated for each component.
        if (outil->Etat() != 0)
            continue;
        const QString chemin = outil->SignatureExpansee();
        QString note;
        // A tag still present after expansion means its value could not be read. In
        // "{reg:ABC}\x.exe" balise is 0 and fin is 8, so the 3 characters from position 5 give
        // ABC; without a closing brace, the rest of the text is taken.
        const qsizetype balise = chemin.indexOf(QLatin1String("{reg:"));
        if (balise >= 0) {
            const qsizetype fin = chemin.indexOf(u'}', balise);
            note = QStringLiteral("Information manquante dans la base de registre :\r\n")
                + chemin.mid(balise + 5, fin < 0 ? -1 : fin - balise - 5);
        } else if (EstVide(chemin)) {
            continue;
        }
        if (FichierExiste(chemin)) {
            const QString trouvee = VersionFichier(chemin);
            // A present file satisfies the requirement unless the tool has both CtrlVer and a
            // Version, and the file is older.
            if (EstVide(outil->Version) || !outil->CtrlVer || ComparaisonVersions(trouvee, outil->Version) >= 0)
                continue;
            note = QStringLiteral("Mauvaise version de fichier\r\nFichier : ") + chemin + kCrlf
                + QStringLiteral("Version attendue : ") + outil->Version + kCrlf + QStringLiteral("Version trouvée : ")
                + trouvee;
        } else if (note.isEmpty()) {
            note = QStringLiteral("Fichier manquant :\r\n") + chemin + QStringLiteral("\r\n\r\n");
        }
        // The message is optional: without a handler the tool is selected all the same.
        if (Catalogue && Catalogue->OnMessage)
            Catalogue->OnMessage(QStringLiteral("L'outil ") + EntreGuillemets(outil->NomLong)
                                 + QStringLiteral(" va être installé :\r\n\r\n") + note);
        // This is the ordinary selection, so the tool goes through its own version, witness and
        // tool checks.
        outil->SetEtat(1);
    }
}

// --- Catalogue -----------------------------------------------------------------------------

TListAppliPelrick::TListAppliPelrick(TParamInstall *parametresPrincipaux, QTextEdit *vueLog)
    : ParametresPrincipaux(parametresPrincipaux), VueLog(vueLog)
{
}

// Defined here because deleting the TDMSvg held by FRegistrePropre needs the complete type, which
// UDMSvg.h provides.
TListAppliPelrick::~TListAppliPelrick() = default;

TAppliPelrick *TListAppliPelrick::ParNom(const QString &nom) const
{
    // Case and accents are folded on both sides; the first match wins, and null means there is
    // none.
    const QString cherche = MajSansAccent(nom);
    for (int i = 0; i < Count(); ++i)
        if (MajSansAccent(Items(i)->Nom) == cherche)
            return Items(i);
    return nullptr;
}

QString TListAppliPelrick::CodeEts()
{
    if (!EstVide(FCodeEts))
        return FCodeEts;
    QString code;
    if (ParametresPrincipaux) {
        // With no recorded code the user types one, which is then saved; a single code is taken
        // without asking; several open a choice.
        const QStringList codes = ParametresPrincipaux->Etablissements.Texts();
        if (codes.isEmpty()) {
            code = SaisieCodeEtablissement();
            if (!EstVide(code)) {
                ParametresPrincipaux->Etablissements.Add(code);
                ParametresPrincipaux->EcritFichier();
            }
        } else if (codes.size() == 1) {
            code = codes.first();
        } else {
            TFormSelectEts choix;
            choix.ListBoxEts->addItems(codes);
            if (choix.exec() == mrOk && !choix.ListBoxEts->selectedItems().isEmpty())
                code = choix.ListBoxEts->selectedItems().first()->text();
        }
    }
    // A cancelled dialog leaves both codes empty, so nothing is announced and the next call asks
    // again. FCodeEts is set before the handler runs, so a handler that calls CodeEts gets the
    // code without a second dialog.
    if (code != FCodeEts) {
        FCodeEts = code;
        if (OnEtsChoisi)
            OnEtsChoisi();
    }
    return FCodeEts;
}

bool TListAppliPelrick::CodeEtsVide() const
{
    return EstVide(FCodeEts);
}

void TListAppliPelrick::EffaceCodeEts()
{
    if (FCodeEts.isEmpty())
        return;
    // The code is cleared before the handler is told, so the handler already sees the empty state.
    FCodeEts.clear();
    if (OnEtsEfface)
        OnEtsEfface();
}

void TListAppliPelrick::SetEtatTous(int etat)
{
    for (int i = 0; i < Count(); ++i)
        Items(i)->SetEtat(etat);
}

int TListAppliPelrick::NbComposantsSelectionnes() const
{
    int total = 0;
    for (int i = 0; i < Count(); ++i)
        total += Items(i)->NbComposantsSelectionnes();
    return total;
}

QString TListAppliPelrick::TailleSelection() const
{
    qint64 total = 0;
    // A partly selected entry counts for its full Taille, since sizes are known per installation
    // type, not per component.
    for (int i = 0; i < Count(); ++i)
        if (Items(i)->Etat() != 0)
            total += Items(i)->Detail().Taille;
    return TailleTexte(total);
}

void TListAppliPelrick::DeselectionneInvalides()
{
    for (bool change = true; change;) {
        change = false;
        for (int i = 0; i < Count(); ++i) {
            TAppliPelrick *entree = Items(i);
            // Mandatory entries are never selectable by the user, so without the last test they
            // would be cleared here.
            if (entree->Etat() != 0 && !entree->EstSelectionnable() && !entree->InstallObligatoire()) {
                entree->SetEtat(0);
                // Another pass is asked for only if the entry really reached 0; otherwise an entry
                // that kept its state would make the loop run forever.
                change = change || entree->Etat() == 0;
            }
        }
    }
}

bool TListAppliPelrick::CatalogueMonoposte() const
{
    bool compte = false;
    for (int i = 0; i < Count(); ++i) {
        const TAppliPelrick *entree = Items(i);
        // Tools and this one entry have no say in the answer. If nothing else is left, compte
        // stays false and so does the result.
        if (entree->EstOutil || MajSansAccent(entree->Nom) == QLatin1String("QOB_SVG"))
            continue;
        if (!entree->MonoposteSeul())
            return false;
        compte = true;
    }
    return compte;
}

void TListAppliPelrick::EnregistreParametres()
{
    if (!ParametresPrincipaux)
        throw VekError(QStringLiteral("Fichier de paramètres non renseigné."));
    // A failed write is passed on as an exception carrying the reason the parameters recorded.
    if (!ParametresPrincipaux->EcritFichier())
        throw VekError(ParametresPrincipaux->Message);
}

TDMSvg &TListAppliPelrick::Registre()
{
    // An object supplied through RegistreBases takes precedence. Otherwise one is created at the
    // first call and kept, so later callers, such as the uninstaller, share it; that reference is
    // valid as long as the catalogue lives.
    if (RegistreBases)
        return *RegistreBases;
    if (!FRegistrePropre)
        FRegistrePropre = std::make_unique<TDMSvg>();
    return *FRegistrePropre;
}
