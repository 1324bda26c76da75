#pragma once
// The budget entry window ("pièces de développement"): the chapters entered
// for the fiscal year in a tree by type, the list of what the selected node
// holds, the chapter's amounts and the totals of the two budget sections. A
// chapter cannot be left, nor the window closed, while its amount differs
// from the total of its budget lines.
//
// The editing operations (chapter amounts, budget lines, deletions) are in
// ViewBudgetOperations.cpp.

#include "DocumentWindow.h"
#include "LigneBudget.h"
#include "Montant.h"

#include <QPoint>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <vector>

class ImageList;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TExpandPanel;
class TdmMain;

class TfrmViewBudget : public QWidget, public DocumentWindow
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 60;

    explicit TfrmViewBudget(TdmMain &dm, QWidget *parent = nullptr);
    ~TfrmViewBudget() override;

    // --- Loading what the window shows ------------------------------------
    QTreeWidgetItem *OpenNode(QTreeWidgetItem *Noeud);
    void InitTree();
    void FillTree();
    void FiltreLignes(QTreeWidgetItem *Noeud, bool Rouvrir);
    void OpenCumuls();
    void AfficheCumuls();
    void AfficheInfoChapitre(QTreeWidgetItem *Noeud);
    void AfficheListe(int Niveau);
    int CountLignesGenerees(QTreeWidgetItem *Noeud) const;
    QTreeWidgetItem *FindChapitreNode(const QString &Chapitre, const QString &TypeChapitre) const;
    void MajMenus();
    void DrawNodeImage(QTreeWidgetItem *Noeud);
    void Imprime();
    // Reopens the chapter view and the line query; the tree and lists stay.
    virtual void RefreshData();
    // Reads the chapters and the section totals again and rebuilds the tree
    // on the node that was selected: after a write the window did not make.
    void RelitBudget();

    // --- Editing operations (ViewBudgetOperations.cpp) ----------------------
    bool IsChapitreEquilibre(QTreeWidgetItem *Noeud) const;
    void EditChapitre(int Mode, const QString &Chapitre, Montant MontantAAllouer, Montant MontantAlloue,
                      Montant MontantSaisi, Montant Montant, const QString &TypeChapitre);
    // The write of EditChapitre: SPINSERTUPDATECHAPMONT for the chapter's
    // amount, its answers shown and logged. True when the amount was written.
    bool WriteChapitre(int Mode, const QString &chapitre, Montant montant, const QString &type);
    void ModifyChapitre(QTreeWidgetItem *Noeud, bool AvecTotal);
    void EditLigne(int Mode);
    QPoint GetLinesDialogPos() const;
    void MajSommeLignes(QTreeWidgetItem *Noeud, Montant Nouveau, Montant Ancien);
    // The write of EditLigne: SPINSERTUPDATELIGNES for the line and its
    // answers shown and logged. True when the line was written.
    bool WriteLigne(int Mode, const TLigneBudget &ligne, const QString &oldCompte, const QString &oldGestion);

    // --- Command handlers -----------------------------------------------------
    void mmAddClick();
    void mmModifyClick();
    void mmDeleteClick();
    void mmAddLineClick();
    void mmDeleteLineClick();
    void ListViewLinesDblClick();
    void mmPrintClick() { Imprime(); }
    void mmRefreshDataClick() { RefreshData(); }

    // The chapter object a node carries; null for the root and the type nodes.
    static TInfoChapitre *Chapitre(const QTreeWidgetItem *Noeud);
    static int Niveau(const QTreeWidgetItem *Noeud);
    QTreeWidgetItem *Selected() const;

    QList<MergedMenu> MergedMenus() const override;
    void FormActivate() override;
    void FormDeactivate() override;

    // --- Window state ----------------------------------------------------------
    Montant TotalFSD, TotalFSR, TotalSSD, TotalSSR;
    bool DonneesPerimees = true;
    int NiveauPrecedent = -1;
    int MajEnCours = 0;
    TInfoChapitre *ChapitreCourant = nullptr;
    QString ChapitreAReselectionner, TypeAReselectionner;
    QTreeWidgetItem *NoeudDepenses = nullptr;
    QTreeWidgetItem *NoeudRecettes = nullptr;

    // --- Controls -----------------------------------------------------------------
    QWidget *pnTreeView;
    QLabel *pnTreeViewTitle;
    QTreeWidget *TreeView;
    QSplitter *Splitter1;
    QWidget *pnViewTitle;
    QLabel *pnViewTitleText;
    QLabel *imgNode;
    TExpandPanel *epInfoChapitre;
    QWidget *pnInfoChapitre;
    QLabel *stMontantTotal, *stMontantAffecte, *stMontantReste;
    QTreeWidget *ListViewInput;
    QTreeWidget *ListViewChapitreDepense;
    QTreeWidget *ListViewChapitreRecette;
    QTreeWidget *ListViewLines;
    TExpandPanel *epCumulate;
    QWidget *pnInfoCumul;
    QLabel *stfsd, *stfsr, *stfsSold, *stssd, *stssr, *stssSold;
    ImageList *ImageList1;
    ImageList *ImageList2;

    QMenu *mmPiecesDev;
    QAction *mmAdd, *mmModify, *mmDelete, *mmAddLine, *mmModifyLine, *mmDeleteLine, *mmPrint, *mmRefreshData;
    QMenu *PopupMenu1;
    QAction *pmAdd, *pmModify, *pmDelete;
    QMenu *PopupMenu2;
    QAction *pmAddLine, *pmModifyLine, *pmDeleteLine;

signals:
    // The tree and the chapter lists have been rebuilt from the chapter view.
    void ArbreRempli();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // ViewBudget.cpp
    void CreateTree();
    void CreateRightPart(QWidget *right);
    void CreateInfoChapitre(QWidget *right);
    void CreateCumulate(QWidget *right);
    void CreateLists(QWidget *right);
    void CreateMenus();
    void CreateImages();
    QAction *menuItem(QMenu *menu, const char *name, const QString &caption, const QString &hint,
                      void (TfrmViewBudget::*handler)());
    void BindMainWindow(bool open);
    void FormShow();
    bool FormCloseQuery();
    void FormClose();
    bool TreeViewChanging();
    void TreeViewChange(QTreeWidgetItem *Noeud);
    void TreeViewDblClick();
    void TreeViewKey(int key);
    void TypeListDblClick(QTreeWidget *list);
    void TypeListKey(QTreeWidget *list, int key);
    void LinesKey(int key);
    void TreeViewDragDrop(const QString &code, const QString &type);
    // Opens the chapter view on the next turn of the event loop, then fills the tree.
    void OpenChapitres();
    void FillLines();
    void AddChapitreRow(int row);
    bool CanDeleteByKey() const;
    // Runs the handler; an exception it lets out goes to the main window's handler.
    void Guarded(void (TfrmViewBudget::*handler)());
    QString Titre(QTreeWidgetItem *Noeud) const;

    // ViewBudgetOperations.cpp
    void DeleteChapitre(QTreeWidgetItem *Noeud);
    void DeleteLigne(QTreeWidgetItem *Noeud, QTreeWidgetItem *ligne);
    void BalanceRefused();
    QTreeWidgetItem *SelectedLine() const;
    static bool IsGenerated(const QTreeWidgetItem *ligne);
    // An amount as the window shows it: FormatMontant, without its padding.
    static QString TexteMontant(const Montant &value);

    // MajEnCours raised for the life of a scope, lowered on every way out.
    class Raised
    {
    public:
        explicit Raised(int &counter) : FCounter(counter) { ++FCounter; }
        ~Raised() { --FCounter; }
        Raised(const Raised &) = delete;
        Raised &operator=(const Raised &) = delete;

    private:
        int &FCounter;
    };

    TdmMain &FdmMain;
    std::vector<std::unique_ptr<TInfoChapitre>> FChapitres;   // owned; the nodes point at them
    // Counts the rebuilds of the chapter nodes: a node or chapter object held
    // across a list filling that let queued work run may be gone.
    int FGenerationArbre = 0;
    bool FShown = false;
    bool FClosing = false;
    bool FDblClickDetache = false;
};

// The window while it is open; null when closed.
extern QPointer<TfrmViewBudget> frmViewBudget;

// Registers the window under TFenetre::SaisieBudget.
void RegisterViewBudgetWindow(TdmMain &dm);
