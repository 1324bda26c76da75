#pragma once
// The properties dialog of the log window: the store's options, the
// statistics of the messages, and the filter of the list.

#include <QDialog>
#include <QList>

class QCheckBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTreeWidget;
class TMainForm;

class TfrmProperty : public QDialog
{
    Q_OBJECT
public:
    enum Page { pgGeneral = 0, pgStatistics = 1, pgFilter = 2 };

    explicit TfrmProperty(TMainForm &form);

    // Shows the dialog on a page and applies it on "OK". Nothing when it is
    // already shown. True when applied.
    bool Execute(Page page);
    // The dialog filled from the store and the window, on that page.
    void ShowValues(Page page);
    // What "OK" does: the options and the filter go to the store.
    void ApplyValues();
    // Enables the filter page's controls from its four "all" boxes.
    void UpdateFilterEnabling();

private:
    QWidget *buildGeneralPage();
    QWidget *buildStatisticsPage();
    QWidget *buildFilterPage();
    void browse();
    void fillStatistics();
    int checkedTypes() const;

    TMainForm &FForm;
    int FShownTypeFilter;
    QTabWidget *FPages;
    // General
    QLineEdit *edFichier;
    QPushButton *btParcourir;
    QCheckBox *cbToujoursSauver;
    QRadioButton *rbPremier;
    QRadioButton *rbDernier;
    QCheckBox *cbAfficherInsertion;
    QCheckBox *cbAfficherErreur;
    QCheckBox *cbToujoursVisible;
    // Statistics
    QLabel *stUtilisateurs;
    QTreeWidget *lvUtilisateurs;
    QTreeWidget *lvTypes;
    QLabel *stTotal;
    // Filter
    QCheckBox *cbAucunFiltre;
    QCheckBox *cbTousTypes;
    QList<QCheckBox *> cbTypes; // indexed by type number
    QCheckBox *cbTousUtilisateurs;
    QLabel *lblNomUtilisateur;
    QLineEdit *edNomUtilisateur;
    QCheckBox *cbToutesDates;
    QLabel *lblDate;
    QDateEdit *dtDate;
    QList<QWidget *> FFilterControls; // every control of the page but "Aucun filtre"
};
