#pragma once
// The migration wizard: the user picks an establishment of the
// budget-accounting application, the source is checked for it, and the
// migration options are written to the settings section VEK\MIGRATE. It
// answers mrOk only through "&Terminer", which also marks the establishment
// as not migrated in the caller's transaction; any other way out asks first
// unless a failed check has ended the wizard.

#include <QDialog>
#include <QString>

class QCheckBox;
class QLabel;
class QLineEdit;
class QStackedWidget;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonPrecedent;
class TBoutonSuivant;
class TMavoDBGrid;
class TRadioGroup;
class TdmMain;
class TdmMigrateVuloMy;

class TfrmAssistImport : public QDialog
{
    Q_OBJECT
public:
    // The pages, by their number in the notebook (1 and 2 served an older
    // source kept on files, which no navigation reaches any more).
    enum TPage { Accueil = 0, Etablissement = 3, Installation = 4, Options = 5, Fin = 6 };

    TfrmAssistImport(TdmMain &dm, TdmMigrateVuloMy &source, QWidget *parent = nullptr);

    int Page() const { return FPage; }
    // The chosen establishment; empty until the installation page.
    const QString &EtabChoisi() const { return FEtab; }
    bool Termine() const { return FTermine; }

    void done(int result) override;

    QStackedWidget *nbPages;
    // Establishment page.
    TMavoDBGrid *DBGridEtab;
    QCheckBox *cbDejaMigre;
    QLabel *lbPatienterEtab;
    // Installation options (read only).
    QCheckBox *cbNomenclature;
    TRadioGroup *rgTerritoire;
    QLineEdit *edDecimales;
    // Migration options.
    QCheckBox *cbConstantes;
    QCheckBox *cbCodeGestion;
    QCheckBox *cbSousCategories;
    QLabel *lbSousCategories;
    // End page.
    QLabel *lbTerminer;
    QLabel *lbEchec;
    QLabel *lbPatienter;
    TBoutonPrecedent *BtPrevious;
    TBoutonSuivant *BtNext;
    TBoutonAnnuler *BtCancel;
    TBoutonAide *BtHelp;

private:
    QWidget *NouvellePage(TPage page, const QString &titre);
    void ConstruitEtablissement(QWidget *page);
    void ConstruitInstallation(QWidget *page);
    void ConstruitOptions(QWidget *page);
    void ConstruitFin(QWidget *page);
    void AllerA(TPage page);
    void BtNextClick();
    void BtPreviousClick();
    void EntreeEtablissement();
    void EntreeOptions();
    void LigneChange();
    void Terminer();
    void Titre(const QString &complement);

    TdmMain &FdmMain;
    TdmMigrateVuloMy &FSource;
    QList<TPage> FPages;
    TPage FPage = Accueil;
    QString FEtab;
    bool FTermine = false;
    bool FChargement = false;
};

// Shows the wizard modally; on mrOk Etab is the establishment to migrate,
// otherwise empty.
int ShowAssistImport(TdmMain &dm, TdmMigrateVuloMy &source, QString &Etab, QWidget *parent = nullptr);
