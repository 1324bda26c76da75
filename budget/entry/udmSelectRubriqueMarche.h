#pragma once
// The data module of the public procurement headings (RUBRIQUES_MARCHES) of
// the working establishment: the list with its category filter and its two
// orders, the writes of the heading dialog and of the list window with what
// they log and say, and the list's report. A heading that a forecast row uses
// is never deleted, and an insertion is reported as done only when the
// heading is stored afterwards.

#include "StructureListData.h"

#include <QChar>
#include <QString>

struct TRubriqueMarche
{
    QString Code;
    QString Libelle;
    QChar Categorie;      // 'F', 'S', 'T'
};

class TdmSelectRubriqueMarche : public StructureListData
{
    Q_OBJECT
public:
    // The width of a heading code.
    static constexpr int kLargeurCode = 8;
    static constexpr int kLargeurLibelle = 30;

    explicit TdmSelectRubriqueMarche(TdmMain &dm, QObject *owner = nullptr);
    ~TdmSelectRubriqueMarche() override;

    QVariantList Parametres() const override;
    // Add always; Modify, Delete and View on a current row; Print while the list is open.
    TListCommands Commandes() override;

    // -1 every heading; 0, 1, 2 the headings of category F, S or T.
    void FiltreCategorie(int index);
    // 0 by category, code and label; 1 by code, category and label. The list
    // is closed, to be read again in that order; its filter stays.
    void Trier(int tri);

    TRubriqueMarche Courante() const;
    // The code of the row after the current one, the current one's on the last row.
    QString CodeSuivant() const;

    // The code is stored without surrounding blanks. A code already taken is
    // refused with a warning, any other failure logged and shown: false.
    bool Inserer(const TRubriqueMarche &Rubrique);
    // Only the label of a heading changes.
    bool Modifier(const QString &Code, const QString &Libelle);
    // Refused, with a warning, while a forecast row uses the heading.
    bool Supprimer(const QString &Code);

    SqlDataSet *tqSelectRubriqueMarche;
    // "Rubriques de marchés": the rows the list shows, in its order.
    ListReport *ppListeRubriquemarche;

private:
    int FCategorie = -1;
};

// The module's instance, created at start-up.
extern TdmSelectRubriqueMarche *dmSelectRubriqueMarche;
