#pragma once
// The boarding-service entry assistant: one page per table of the entry, in
// the order of the tables the establishment fills, walked one page at a time.
// A table is read from LIGNES_SAH the first time its page shows; afterwards
// its grid is the only copy until the save. The save, offered on the last
// page only, rewrites the establishment's whole entry in one transaction:
// it lands whole or not at all, and while it runs the assistant takes no
// input. A save that fails or is stopped keeps the assistant open on its
// page with everything typed.

#include "Montant.h"
#include "SAHTables.h"
#include "WaitCursor.h"

#include <QDialog>
#include <QHash>
#include <QPointer>
#include <array>
#include <memory>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTreeWidget;
class DonneesAssistantSAH;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonPrecedent;
class TBoutonSuivant;
class TdmMain;
class TdmSAH;
class TfrmGauge;
class TNumberEdit;
class TStringGridMod;
class TStringGridMod1;
class TStringGridMod2;
class TStringGridMod3;
class TStringGridMod4;
class TStringGridMod5;
class TStringGridMod6;
class TfrmSAHDialog;

class TfrmSAHAssist : public QDialog
{
    Q_OBJECT
public:
    TfrmSAHAssist(TdmMain &dm, TdmSAH &sah, QWidget *parent = nullptr);
    ~TfrmSAHAssist() override;

    // Reads the options and sub-categories of EtabCourant, builds the list of
    // tables and shows the introduction. Errors of the data layer propagate:
    // the assistant must not open on a list it could not build.
    void FormShow();

    const QList<TListTab> &Tables() const { return FTables; }
    bool Done() const { return FDone; }
    // The entry grid of a page; null for the pages without one.
    TStringGridMod *GridOfPage(int Page) const;

    // --- The window ---------------------------------------------------------
    QWidget *pnHelp;
    QLabel *stLib;
    QLabel *stRubrique;
    QStackedWidget *nbPages;
    TBoutonPrecedent *btPrevious;
    TBoutonSuivant *btNext;
    QPushButton *btClose;
    TBoutonAnnuler *btCancel;
    TBoutonAide *btHelp;
    QPlainTextEdit *mmIntroduction;

    // Receipts.
    TStringGridMod1 *StringGridMod11, *StringGridMod12, *StringGridMod13, *StringGridMod14, *StringGridMod15;
    TStringGridMod2 *StringGridMod21, *StringGridMod22, *StringGridMod23;
    TStringGridMod3 *StringGridMod31, *StringGridMod32;
    TStringGridMod4 *StringGridMod42, *StringGridMod43;
    QLabel *stTotalIN0, *stTotalIN1, *stTotalIN2_1, *stTotalIN2_2, *stTotalDF0, *stTotalDF1, *stTotalDT0,
        *stTotalDT1, *stTotalDP2_1, *stTotalDP2_2, *stTotalCM, *stTotalRP, *stTotalAR, *stTotalARN;
    QTreeWidget *lvRecettes;
    QLabel *stTotalRecettes;
    // Expenses.
    TStringGridMod1 *StringGridMod16, *StringGridMod17, *StringGridMod18, *StringGridMod19, *StringGridMod113,
        *StringGridMod114, *StringGridMod110, *StringGridMod111, *StringGridMod112;
    TStringGridMod5 *StringGridMod51, *StringGridMod52;
    TStringGridMod6 *StringGridMod61;
    QLabel *stTotalPAIR, *stTotalTRS, *stTotalFCSHTx, *stTotalFCSHMontant, *stTotalRPITx, *stTotalRPIMontant,
        *stTotalINE_1, *stTotalINE_2, *stTotalDPE_1, *stTotalDPE_2, *stTotalREPA, *stTotalPCC;
    QWidget *PanelFCSH, *PanelRPI;
    TNumberEdit *edMontFCSH, *edMontRPI;
    QTreeWidget *lvDepenses;
    QLabel *stTotalDepenses;
    QLabel *stCreditNourriture;
    // The add and remove buttons of a page; null where the page has none.
    QPushButton *AddButton(int Page) const { return FPages.at(std::size_t(Page)).Ajouter; }
    QPushButton *RemoveButton(int Page) const { return FPages.at(std::size_t(Page)).Supprimer; }

    // The deduction tables' grids by code (DRI, DRD, DRC, DRF): the save
    // writes the grid of each deduction table the options ask for.
    QHash<QString, TStringGridMod *> FGrillesDeduction;
    // For each row of the FCSH and reversal grids, its receipt table.
    QStringList FCategories;
    // The deduction dialogs by code, kept while the assistant is open.
    QHash<QString, TfrmSAHDialog *> FDialogues;

protected:
    void done(int result) override;

private:
    struct Page
    {
        QWidget *Widget = nullptr;
        TStringGridMod *Grille = nullptr;
        QPushButton *Ajouter = nullptr;
        QPushButton *Supprimer = nullptr;
    };

    // Building (sah_assist_pages.cpp).
    void BuildPages();
    QWidget *NewPage(int Table, QWidget *content);
    void AddGridPage(int Table, TStringGridMod *Grid, const QList<std::pair<QString, QLabel *>> &Totals,
                     bool Buttons = false);
    QWidget *BuildIntroduction();
    QWidget *BuildRecap(QTreeWidget *&List, const QStringList &Captions, const QStringList &Lines,
                        const QList<std::pair<QString, QLabel *>> &Totals);
    QWidget *BuildMont();
    QLabel *TotalLabel(const char *Name);
    void ConnectTotals();
    QWidget *BuildLeftPanel();
    QLayout *BuildButtons();

    // Navigation.
    int MoveInList(bool Forward);
    void ShowRubrique(int Page);
    void UpdateButtons();
    void nbPagesPageChanged(int Page);
    void btNextClick();
    void btPreviousClick();
    void btHelpClick();
    void btAddClick(int Page);
    void btRemoveClick(int Page);
    void RemoveEmptyRows(TStringGridMod *Grid);

    // Tables.
    void LoadTable(const QString &Code, TStringGridMod *Grid);
    void LoadTable(int Table);
    void LoadGlobalAmount(const QString &Filter, TNumberEdit *Edit);
    void PreparePage(int Page);
    void StringGridMod11CalculCell(QObject *Sender);
    void StringGridMod31CalculCell(QObject *Sender);
    void ComputeReceiptsRecap();
    void ComputeExpensesRecap();
    static Montant AfficheLignes(QTreeWidget *List, const QList<Montant> &Lignes);

    // The rules of the receipt and expense tables (sah_assist_rules.cpp).
    struct RegleColonne
    {
        int Colonne;
        Montant Plafond;
        int Decimales;
    };
    void ConnectRules();
    void UseIntegerColumns();
    int DecimalesColonne(TStringGridMod *Grid, int ACol) const;
    void SetEditText(TStringGridMod *Grid, int ACol, int ARow, const QString &Value);
    bool RefuseOnilait(TStringGridMod *Grid, int ACol, int ARow, const QString &Value);
    void PrepareOnilait();
    bool PeutSupprimerLigneAR() const;
    void StringGridMod31CellChange(TStringGridMod *Grid, int ACol, int ARow, bool &CanChange);
    bool CodeEtablissementValide(TStringGridMod *Grid, int ARow);
    static QString ErreurEtablissement(const QString &Code, bool Obligatoire);
    void StringGridMod31Click();
    void StringGridMod31Exit();
    static int LigneSansEtablissement(const TStringGridMod *Grid);
    bool CheckEtablissements(TStringGridMod *Grid);
    QHash<TStringGridMod *, QList<RegleColonne>> FRegles;

    // The expense tables built from the receipts (sah_assist_expenses.cpp).
    QList<std::pair<QString, TStringGridMod *>> TablesDeRecettes() const;
    void ConnectExpenses();
    static bool ParTauxOuMontant(const TStringGridMod *Autre, int ACol, int ARow);
    static bool MontantDansLaRecette(const TStringGridMod *Taux, const TStringGridMod *Montants, int ARow);
    void PrepareAuPair();
    void PrepareTrousseaux();
    void PrepareMont();
    void BuildRateGrid(TStringGridMod *Grid, QChar Kind, bool Collect);
    static void SelectPairRow(TStringGridMod *Grid, const TStringGridMod *Other);
    void BuildExternalLists();
    void BuildPaymentGrid(TStringGridMod *Grid, const QStringList &Hosts, const QList<int> &Rows,
                          const QList<Montant> &Gross);
    void ComputeNetAmount(TStringGridMod *Grid);
    bool CheckAuPair();
    bool CheckTrousseaux();
    // The IN1 and DF1 rows: host, row in the contribution grids, amount.
    QStringList FHostsIN1, FHostsDF1;
    QList<int> FRowsIN1, FRowsDF1;
    QList<Montant> FGrossIN1, FGrossDF1;

    // The users' contribution (sah_assist_pcc.cpp).
    void CreateDialogs();
    void LoadDialogs();
    void ConnectPCC();
    int LigneDuCode(int Code) const;
    Montant TauxPCC(int Code) const;
    Montant MontantPCC(int Code) const;
    void EcritMontantPCC(int Code, const Montant &Value);
    Montant ExternalDeduction(const Montant &DF1, const Montant &DT1, const Montant &IN1, const Montant &RateDP,
                              const Montant &RateINT) const;
    Montant DeductionExterieure() const;
    static void SetLineCode(TStringGridMod *Grid, int Row, int Code);
    void BuildPCCTable();
    void SetDeductionLines();
    void StorePCCValues();
    void RestorePCCValues();
    void ComputePCC();
    bool CheckPCCRates(bool Warn);
    bool TauxPCCValide(int Row) const;
    void StringGridMod61CellChange(int ACol, int ARow, bool &CanChange);
    void StringGridMod61Exit();
    void TauxAccepte(int Row);
    void StringGridMod61CellClick();
    bool CheckPCC();
    bool BasesDeDeduction(const char *Dialogue, const Montant &Recettes) const;
    // The typed value of each line (1 to 11): the rate of a rate line, the
    // amount of the others.
    std::array<QString, 12> FPCCValues;
    Montant FExternalDeduction, FBoarderAddition, FDayBoarderAddition;

    // Checks and save.
    bool CheckTable(int Table, TStringGridMod *Grid);
    void btCloseClick();
    bool Save();
    bool SaveTables();
    void SaveTable(int Table);
    void SaveTable(const QString &Code, TStringGridMod *Grid, TFormeLigneSAH Forme);
    void SaveDeductionTables();
    void SaveRecap(QTreeWidget *List, const QString &Code);
    void SaveGlobalAmounts();
    void EndSave();
    void HideProgress();
    void ShowProgress();

    // A total as its label shows it, read back as an exact amount.
    static Montant Lu(const QString &Text);
    static Montant Lu(const QLabel *Label);
    static Montant Somme(std::initializer_list<const QLabel *> Labels);
    static QString Affiche(Montant Value);

    TdmMain &FdmMain;
    TdmSAH &FdmSAH;
    DonneesAssistantSAH *FDonnees;
    std::array<Page, kNbTablesSAH> FPages;
    TOptionsAssistantSAH FOptions;
    QList<TListTab> FTables;
    int FPosition = 0;
    bool FDone = false;
    bool FSaving = false;
    std::array<bool, kNbTablesSAH> FLoaded{};
    QPointer<TfrmGauge> FGauge;
    std::unique_ptr<WaitCursor> FSablier;
    // The controls the save turned off, with whether they were on.
    QList<std::pair<QPointer<QWidget>, bool>> FEtatsControles;
};
