#pragma once
// What the chapter list does with the database, apart from any window: the
// chapter of the current row, the enabling of the list's commands, the rule
// that says which chapter may still be modified under the reference
// nomenclature, the writes through SPINSERTUPDATECHAPITRE and
// SPDELETECHAPITRE with their log entries and messages, and the report. The
// list itself is the main data module's tqSelectChapitres (working
// establishment, fiscal year).

#include "StructureListData.h"

#include <QVariantList>

class SqlStoredProc;

// A chapter as the dialog takes it. A chapter without reserve has a Reserve
// of one character 0.
struct TChapitreLigne
{
    QString Code;
    QString Libelle;
    QString CodeService;
    QString TypeChapitre;
    QString Reserve;
    int Restauration = 0;
    int Immobilier = 0;
};

class ChapitresData : public StructureListData
{
    Q_OBJECT
public:
    // Items of the selection combo, in order; the index is the query's Tag.
    static const QStringList &Selections();

    // What the grid and the report show for a row's service (its type shows
    // as TexteRecettesDepenses).
    static QString TexteService(const QString &CodeService);
    // The report's selection line: nothing for "Tout", else the item's text.
    static QString TexteSelection(int index);

    explicit ChapitresData(TdmMain &dm, QObject *owner = nullptr);

    QVariantList Parametres() const override;
    TListCommands Commandes() override;

    // What finds a chapter in the list again after a write: the number as
    // the list holds it (padded to its width) and the fiscal year.
    static QString ChampsCle() { return QStringLiteral("CHAPITRE_ID; ANNEE"); }
    static QVariantList ValeursCle(const QString &Code);

    TChapitreLigne LigneCourante() const;

    bool IsChapitreSansMontant(const QString &ChapitreId);
    bool IsChapitreModifiable(const QString &Libelle, const QString &ChapitreId);

    // Each write logs and shows its outcome; true when the chapter was written.
    bool Ajouter(const QString &Code, const QString &Libelle, const QString &CodeService,
                 const QString &TypeChapitre);
    bool Modifier(const QString &Code, const QString &Libelle, const QString &CodeService,
                  const QString &TypeChapitre);
    bool Supprimer(const QString &Code);

    SqlStoredProc *spInsertUpdateChapitre;
    SqlStoredProc *spDeleteChapitre;
    // "Nomenclature des chapitres budgétaires": the rows of the list as
    // filtered, with the selection line of the current selection.
    ListReport *ppListeChapitre;

private:
    void SetChapitre(int Create, const QString &Code, const QString &Libelle, const QString &CodeService,
                     const QString &TypeChapitre);
};
