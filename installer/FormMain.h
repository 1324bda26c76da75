#pragma once
// The installation wizard: welcome, kind, list of modules, summary and the
// session's progress, over the catalogue read from the current folder.

#include "TypeInstall.h"

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QPrinter;
class QPushButton;
class QStackedWidget;
class QListWidgetItem;
class QToolButton;
class TAppliPelrick;
class TFrameInstallKind;
class TFrameListAppli;
class TFrameResume;
class TFrameSuiviInstall;
class TFrameWelcome;
class TListAppliPelrick;
class TParamInstall;

class TFormMain : public QDialog
{
    Q_OBJECT
public:
    enum { PageWelcome, PageKind, PageList, PageResume, PageSuivi, NbPages };

    // The catalogue "Catalogue/catalog.inf" of the current folder.
    explicit TFormMain(QWidget *parent = nullptr);
    ~TFormMain() override;

    int PageCourante() const { return FPage; }
    void AffichePage(int index);
    bool ModeExpert() const;
    void SetModeExpert(bool on);
    TListAppliPelrick &Catalogue() { return *FCatalogue; }
    TParamInstall *ParametresSession() const { return FParametresSession; }
    TParamInstall *ParametresPrincipaux() const { return FParametresPrincipaux.get(); }
    bool StandaloneSeul() const { return FStandaloneSeul; }
    // The entry of a row of the list page.
    TAppliPelrick *EntreeListee(int row) const;

    // Where "&Imprimer" sends the log: a print dialog unless set (tests give a PDF file).
    static std::function<bool(QPrinter &)> ChoixImprimante;
    // How the program ends: closing the window unless set.
    std::function<void()> OnQuitte;

    TFrameWelcome *FrameWelcome;
    TFrameInstallKind *FrameKind;
    TFrameListAppli *FrameList;
    TFrameResume *FrameResume;
    TFrameSuiviInstall *FrameSuivi;
    QPushButton *BoutonParametres;
    QPushButton *BoutonImprimer;
    QPushButton *BoutonPrecedent;
    QPushButton *BoutonSuivant;
    QPushButton *BoutonInstaller;
    QPushButton *BoutonAnnuler;
    QPushButton *BoutonFermer;

protected:
    void reject() override;

private:
    void ConstruitFenetre();
    void ConnecteCatalogue();
    void SuivantClick();
    void PrecedentClick();
    void InstallerClick();
    void AnnulerClick();
    void Quitte();
    void ImprimerClick();
    void ParametresClick();
    bool PageValide();
    bool ValideKind();

    void KindClick();
    QToolButton *BoutonDuType(int kind) const;
    bool TesteServeurMySQL(int kind);
    bool ChargeParametres();
    bool DemandeUnites();

    void RemplitListe();
    void RafraichitEtats();
    void ListeClick();
    void ListeItemChange(QListWidgetItem *item);
    void MajNombre();
    void DetailClick();
    void RemplitResume();

    std::unique_ptr<TParamInstall> FParametresPrincipaux;
    std::unique_ptr<TParamInstall> FParametresAdmin;
    TParamInstall *FParametresSession;
    std::unique_ptr<TListAppliPelrick> FCatalogue;
    QStackedWidget *FPages;
    int FPage = -1;
    bool FStandaloneSeul = false;
    bool FRemplissage = false;
    bool FFin = false; // the program is ending
    QList<TAppliPelrick *> FListees;
};
