/*
 * Turns the chosen establishment's id and a few window facts into a visible and enabled flag for
 * each menu item. ComputeMenuState reads the legal status once, then runs three rule groups over
 * one shared MenuState that starts with everything visible and enabled. The order matters:
 * documentRules reads the SACD and Developpement flags that entryRules has set, and many later
 * lines in a group read flags set just above them.
 */
#include "MenuRules.h"

#include "DataModuleHelpers.h"
#include "UdmMain.h"

namespace {

// A workflow flag not set yet: empty or blanks only.
using DataModuleHelpers::IsBlank;

void setBoth(MenuItemState &item, bool value)
{
    item.Visible = value;
    item.Enabled = value;
}

// Rules 1 to 9: entry, references, boarding service, SACD and exports.
void entryRules(TdmMain &dm, const MenuContext &c, QChar statut, MenuState &s)
{
    const bool e = !c.Etab.isEmpty();
    // SAH, SACD and Print get only a provisional value here; their own rules below overwrite it.
    for (MenuItemState *item : {&s.Saisie, &s.SAH, &s.SACD, &s.Print, &s.Etab})
        item->Enabled = e;
    for (MenuItemState *item : {&s.Etab, &s.Chapitre, &s.Plan, &s.Gestion, &s.VisuBudget})
        item->Enabled = e;
    // The establishment may not change under an open procurement list.
    s.Etab.Enabled = e && !c.ListesEPCPOuvertes;
    // The test of e comes first, so the database is not asked about an empty id.
    s.Developpement.Enabled = e && dm.IsSaisieAutorisee(c.Etab);

    setBoth(s.CommandePublique, e && c.EPCP);
    // Copied before the 'E' test, which then hides both items but leaves Enabled alone: with EPCP
    // true and code 'E' they end up hidden yet enabled.
    s.Rubriques = s.CommandePublique;
    if (c.CodeMetropole == u'E') {
        s.CommandePublique.Visible = false;
        s.Rubriques.Visible = false;
    }

    s.SAH.Visible = e && dm.GereSAH(c.Etab);
    // Builds on the Visible flag just set, and SAHGeneration builds on this result in turn, so
    // these three lines must keep their order.
    s.SAH.Enabled = s.SAH.Visible && dm.IsSaisieAutorisee(c.Etab) && !dm.IsParamSAHAbsents(c.Etab);
    s.SAHGeneration.Enabled = s.SAH.Enabled && !dm.IsConventionEtat(c.Etab);
    setBoth(s.SACD, e && (statut == u'2' || statut == u'3'));
    s.Export.Enabled = e && dm.IsExportPossible(c.Etab);
    s.ExportationKelvar.Visible = s.SAH.Visible;
}

// Rules 10 to 18: the documents and the workflow after them.
void documentRules(TdmMain &dm, const MenuContext &c, QChar statut, MenuState &s)
{
    const bool e = !c.Etab.isEmpty();
    // Status '3' shows SACD but hides Print, Recap, ResCA and ResAUT; status '2' shows both sides,
    // and VisuSACD as well.
    const bool notAttached = e && statut != u'3';
    setBoth(s.Print, notAttached);
    // Needs edition 0 still blank, whereas ResCA below needs it to be "O", so the two are not
    // enabled together.
    s.PrintBeforeCA.Enabled = s.Print.Enabled && IsBlank(dm.GetEdition(c.Etab, 0));
    s.PrintCA.Enabled = s.Print.Enabled && dm.IsEditionCAPossible(c.Etab);
    s.PrintAUT.Enabled = s.Print.Enabled && dm.IsEditionACPossible(c.Etab);
    setBoth(s.VisuSACD, s.SACD.Enabled && statut == u'2');
    setBoth(s.Ventil, s.Print.Enabled && dm.IsVentilationPossible(c.Etab));

    s.Recap.Visible = notAttached;
    s.Recap.Enabled = s.Recap.Visible && s.Developpement.Enabled;
    s.ResCA.Visible = notAttached;
    s.ResCA.Enabled = s.ResCA.Visible && s.Print.Enabled && IsBlank(dm.GetResultat(c.Etab, 0))
                      && dm.GetEdition(c.Etab, 0) == QStringLiteral("O");
    // The authorities' result does not look at the documents menu.
    s.ResAUT.Visible = notAttached;
    s.ResAUT.Enabled = s.ResAUT.Visible && IsBlank(dm.GetResultat(c.Etab, 1))
                       && dm.GetEdition(c.Etab, 1) == QStringLiteral("O");
}

// Rules 19 and 20.
void otherRules(const MenuContext &c, MenuState &s)
{
    s.Importation.Visible = c.CodeMetropole != u'E';
    s.DocumentationPDF.Enabled = c.LecteurPdf;
    s.AidePDF.Enabled = c.LecteurPdf && c.AidePdfPresente;
    s.ManuelPDF.Enabled = c.LecteurPdf && c.ManuelPdfPresent;
}

} // namespace

MenuState ComputeMenuState(TdmMain &dm, const MenuContext &context)
{
    // Must be a named local: it then lives until the return and spans the queries made through dm,
    // including the status read below.
    const TdmMain::LectureEtabUnique lecture(dm);
    MenuState state;
    // A null status differs from '3', so the rules test e as well and do not rely on the status
    // alone.
    const QChar statut = context.Etab.isEmpty() ? QChar() : dm.GetStatutJuridique(context.Etab);
    entryRules(dm, context, statut, state);
    documentRules(dm, context, statut, state);
    otherRules(context, state);
    return state;
}
