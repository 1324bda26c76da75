#pragma once
// The boarding-service options of the working establishment and, on a second
// page, its sub-categories of boarders and diners. Opened by the
// establishment parameters, inside their transaction: the options are saved
// by the opener after OK; the sub-categories are written as they change, and
// "Annuler", Esc or the title bar's close undo every change made in the
// window. Sub-categories that contradict the options go on OK.

#include <QDialog>
#include <QHash>
#include <functional>

class QAction;
class QCheckBox;
class QGroupBox;
class QLabel;
class QMenu;
class QRadioButton;
class QTabWidget;
class DataSetModel;
class SousCategoriesSAH;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonOK;
class TdmMain;
class TMavoDBGrid;
class TNumberEdit;
class TRadioGroup;
class VekError;
struct TOptionsSAH;

class TfrmPropertySAH : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpGeneral = 224;
    static constexpr int kHelpSousCategories = 226;

    // Marks the window's start in the open transaction: DatabaseError when
    // that cannot be done (nothing is shown then).
    explicit TfrmPropertySAH(TdmMain &dm, QWidget *parent = nullptr);
    ~TfrmPropertySAH() override;

    // The options as the window shows them, as SPUPDATESAH takes them.
    TOptionsSAH Options() const;
    SousCategoriesSAH *Donnees() const { return FDonnees; }

    // --- Page "Propriétés du SAH" --------------------------------------------
    QTabWidget *pcSAH;
    QWidget *tsGeneral;
    QWidget *tsSS_Categories;
    QRadioButton *rbYesCot_FCSH;
    QRadioButton *rbNoCot_FCSH;
    TRadioGroup *rgCot_FCSH;
    QRadioButton *rbYesPCPRI;
    QRadioButton *rbNoPCPRI;
    TRadioGroup *rgPCPRI;
    QRadioButton *rbYesINTERNAT;
    QRadioButton *rbNoINTERNAT;
    QLabel *lNBMaitre;
    TNumberEdit *edNBMAITRE;
    QCheckBox *cbRECEPT;
    QCheckBox *cbENVOIE;
    QCheckBox *cbENVTOUS;
    QCheckBox *cbPCCPART;
    QCheckBox *cbREPACH;
    QCheckBox *cbPCREPACH;
    QCheckBox *cbREPFOU;
    QCheckBox *cbPCREPFOU;
    TBoutonOK *BtOK;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

    // --- Page "Sous-catégories d'hébergement" --------------------------------
    QGroupBox *gbInternat;
    QGroupBox *gbDemiPension;
    QGroupBox *gbDemiPensionExterne;
    QGroupBox *gbCommensaux;
    QGroupBox *gbRepasVendus;
    // The list of a kind (dbIN0 ...), its caption and its pop-up menu's items.
    TMavoDBGrid *Liste(const QString &genre) const;
    QLabel *TitreListe(const QString &genre) const;
    QAction *Ajouter(const QString &genre) const;
    QAction *Modifier(const QString &genre) const;
    QAction *Supprimer(const QString &genre) const;

protected:
    void showEvent(QShowEvent *event) override;
    void done(int result) override;

private:
    struct ListeSC
    {
        QLabel *titre = nullptr;
        TMavoDBGrid *grille = nullptr;
        DataSetModel *modele = nullptr;
        QMenu *menu = nullptr;
        QAction *ajouter = nullptr;
        QAction *modifier = nullptr;
        QAction *supprimer = nullptr;
    };

    QWidget *BuildGeneral();
    QWidget *BuildSousCategories();
    QGroupBox *GroupeListes(const QString &titre, const QList<std::pair<QString, QString>> &listes);
    void BuildListe(const QString &genre, const QString &titre, QWidget *parent);

    void LoadOptions();
    void pcSAHChange(int index);
    void PlaceGroupes();
    void MajListe(const QString &genre);

    // Option rules.
    void rbCot_FCSHClick();
    void rbPCPRIClick();
    void rbYesINTERNATClick();
    void rbNoINTERNATClick();
    void edNBMAITREExit();
    bool ControleNbMaitre();
    void cbENVOIEClick();
    void cbRECEPTClick();
    void cbENVTOUSClick();
    void cbREPACHClick();
    void cbREPFOUClick();

    // Sub-categories.
    bool Confirme(const QString &premiereLigne);
    bool DeleteSousCategoriesSAH(const QStringList &genres);
    void AjouteSousCategorie(const QString &genre);
    void ModifieSousCategorie(const QString &genre);
    void SupprimeSousCategorie(const QString &genre);
    // The sub-category's dialog, whose OK runs `ecrit` with what was typed.
    bool SaisieSousCategorie(const QString &genre, int mode, QString &libelle, QString &etablissement,
                             const std::function<bool(const QString &, const QString &)> &ecrit);
    // One write of a sub-category: its success logged, its failure shown and
    // logged with `echec`; true once written.
    bool Ecrit(const std::function<void()> &ecriture, const QString &echec, const QString &succes);
    void EchecEcriture(const VekError &erreur, const QString &journal);
    int IdCourant(const QString &genre) const;

    void BtOKClick();
    bool SupprimeContradictions();

    TdmMain &FdmMain;
    SousCategoriesSAH *FDonnees;
    QHash<QString, ListeSC> FListes;
    bool FTermine = false;
    bool FLecture = false; // the stored options are being shown
};

// The window shown modally over parent (ProprietesSAHService's EditeOptions):
// True and the options on OK. A failure to open it is shown and logged.
bool ShowPropertySAH(TdmMain &dm, QWidget *parent, TOptionsSAH &options);
