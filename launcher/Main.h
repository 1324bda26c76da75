#pragma once
// The launcher's window: one check box a program for the previous, current
// and coming fiscal year, at most one checked, and "Lancer" to start it. The
// slots are prepared once, when the window is made; a slot whose program is
// not found stays disabled, and a program that does not start is said.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QLabel;
class TBoutonAnnuler;
class TBoutonOK;

namespace Vek {

struct DefinitionEmplacement;

class TfrmLanceur : public QWidget
{
    Q_OBJECT
public:
    explicit TfrmLanceur(QWidget *parent = nullptr);

    TBoutonOK *BoutonLancer;
    TBoutonAnnuler *BoutonAnnuler;

    // 0 when the window was closed, 1 after "Annuler".
    int CodeSortie() const { return FCodeSortie; }
    // The program and the folder of an enabled slot, by launcher key; empty otherwise.
    QString Commande(const QString &cle) const { return FCommandes.value(cle); }
    QString Dossier(const QString &cle) const { return FDossiers.value(cle); }

private:
    void CreeControles();
    void InitLanceur(const DefinitionEmplacement &definition, const QString &annee);
    void CheckBoxClick(QCheckBox *sender);
    void BoutonLancerClick();
    void BoutonAnnulerClick();

    QMap<QString, QString> FCommandes;
    QMap<QString, QString> FDossiers;
    QStringList FNomsValeurs;
    QList<QCheckBox *> FCheckBoxes;
    int FCodeSortie = 0;
};

} // namespace Vek
