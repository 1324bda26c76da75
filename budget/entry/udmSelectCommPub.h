#pragma once
// The data module of the public procurement forecast (NOMENCLATURES_MARCHES)
// of the working establishment: the list with its selection and its three
// orders, the headings and procedures the entry dialog offers, the writes of
// the list window with what they log and say, and the rows of the forecast
// report for any establishment. A forecast row is written only for a heading
// and a procedure that exist. It also prints the forecast of the board
// batches through the budget documents' registry.

#include "EtatPrevisionnel.h"
#include "StructureListData.h"
#include "udmSelectRubriqueMarche.h"

#include <QList>
#include <QString>
#include <utility>

// What the list and the report keep of the forecast.
enum class TSelectionEPCP { Tout, Categorie, Rubrique, Procedure };
struct TFiltreEPCP
{
    TSelectionEPCP Selection = TSelectionEPCP::Tout;
    // The category's letter, the heading's code or the procedure's code.
    QString Valeur;
};
enum class TTriEPCP { Categorie, Rubrique, Procedure };

// A forecast row as the list shows it.
struct TNomenclatureMarche
{
    QString CodeRubrique;
    QString LibelleRubrique;
    QString Procedure;         // LIBELLE_ABREGE
    QChar Categorie;
    Montant Seuil;             // SEUIL_EPCP
    Montant SeuilN;            // SEUIL_EPCP_N
};

class TdmSelectCommPuB : public StructureListData
{
    Q_OBJECT
public:
    explicit TdmSelectCommPuB(TdmMain &dm, QObject *owner = nullptr);
    ~TdmSelectCommPuB() override;

    QVariantList Parametres() const override;
    // Add, Modify and Delete only while SaisieAutorisee; Modify, Delete,
    // View and Print on a current row.
    TListCommands Commandes() override;
    // Whether the working establishment's budget may still be entered, read
    // by the list window when it opens.
    bool SaisieAutorisee = false;

    void Selectionner(const TFiltreEPCP &Filtre);
    // The list is closed, to be read again in that order; its selection stays.
    void Trier(TTriEPCP Tri);
    TNomenclatureMarche Courante() const;
    // The (key, text) values a selection offers in the search combo: the
    // categories, or the headings and procedures the forecast uses. A failure
    // to read them is logged; the values read so far are given.
    QList<std::pair<QString, QString>> ValeursSelection(TSelectionEPCP Selection);

    // The entry dialog's lists: the working establishment's headings by
    // code (a failure shown and logged gives none), the procedures' short labels.
    QList<TRubriqueMarche> GetListeRubriques();
    QStringList GetListeProcedures();
    // A blank when the heading is unknown.
    QChar GetCategorieRubrique(const QString &Code);

    // Each write logs and shows its outcome; true when the row was written.
    // An existing row is only said to exist (Existe then set).
    bool Inserer(const TNomenclatureMarche &Ligne, bool *Existe = nullptr);
    bool Modifier(const QString &CodeRubrique, const QString &Procedure, Montant Seuil);
    bool Supprimer(const QString &CodeRubrique, const QString &Procedure);

    // The report's lines for the establishment, its rows chosen and ordered
    // as the list window's selection and sort say.
    QList<TLigneEtatPrevisionnel> LignesEtat(const QString &Etab, const TFiltreEPCP &Filtre, TTriEPCP Tri);

    // A board batch's copy of an establishment's forecast (DocType 1 or 2),
    // on the printer setup of the general pieces' report, without dialog.
    // Patronyme is the name printed, empty for the working establishment's.
    // Throws ServiceUnavailable while the general pieces' report is missing.
    void PrintEtatPrevisionnel(const QString &Etab, const QString &Patronyme, int DocType);

    SqlDataSet *tqSelectCommPub;
    SqlDataSet *qrImp;

private:
    TFiltreEPCP FFiltre;
};

// The module's instance, created at start-up.
extern TdmSelectCommPuB *dmSelectCommPuB;
