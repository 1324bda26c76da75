#pragma once
// The base of the database manager's wizards: a picture on the left, pages
// without tabs on the right, and a bar of buttons (Précédent, Suivant,
// Terminer, Fermer, Annuler, Aide) that follows the page shown. "Terminer"
// runs the wizard's work and shows the last page, which says how it went; a
// wizard left before that asks first.

#include <QDialog>
#include <QList>

class QLabel;
class QStackedWidget;
class QWidget;
class TBoutonAide;
class TBoutonAnnuler;
class TBoutonFermer;
class TBoutonPrecedent;
class TBoutonSuivant;
class TBoutonTerminer;

namespace Ostrel {

class TfrmModeleAssistant : public QDialog
{
    Q_OBJECT
public:
    // The page shown; its index.
    int PageCourante() const;
    void AllerA(int page);

    QLabel *imImage;
    QStackedWidget *pcPages;
    QWidget *tbBoutons;
    TBoutonPrecedent *btPrecedent;
    TBoutonSuivant *btSuivant;
    TBoutonTerminer *btTerminer;
    TBoutonFermer *btFermer;
    TBoutonAnnuler *btAnnuler;
    TBoutonAide *btAide;

    void done(int result) override;

protected:
    explicit TfrmModeleAssistant(QWidget *parent = nullptr);
    // A page, with its help context; the pages' widgets go in its layout.
    QWidget *AjoutePage(int helpContext);

    // After every page change.
    virtual void PageAffichee(int page) = 0;
    // Before "Suivant" leaves the page.
    virtual bool PageValide(int page) = 0;
    // What "Terminer" does; an exception keeps the page.
    virtual void Executer() = 0;

private:
    void btTerminerClick();
    QList<int> FContextes;
};

// Shows a wizard modally with its caption.
template <class Assistant, class... Args>
int AfficheAssistant(const QString &caption, Args &&...args)
{
    Assistant assistant(std::forward<Args>(args)...);
    assistant.setWindowTitle(caption);
    return assistant.exec();
}

} // namespace Ostrel
