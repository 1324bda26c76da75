#pragma once
// The protected access to the operations that destroy data (restore over a
// database, deletion). The form shows a random challenge code, shaped as an
// establishment code, that the user reads to a technician of the support
// centre; the operation goes on only with the answer the technician gives,
// derived from the code as the administration password is. The answer lives
// only in the form: never shown, logged or stored. A code serves once. When
// the support centre's access helper is installed at version 1.1.0 or later,
// it is started with the code first, and the form waits for it.

#include <QByteArray>
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class TBoutonAnnuler;
class TBoutonOK;

namespace Ostrel {

// A version of four numbers separated by points; a missing part, or one that is
// not wholly a number, reads as its leading digits (0 without any).
struct TNumVersion
{
    qint32 Major = 0, Minor = 0, Release = 0, Build = 0;
    static TNumVersion Lit(const QString &texte);
};

// 0 for the same text; else the first difference a - b of major, minor and
// release (and build when asked); 0 when they are all equal.
int ComparerVersions(const QString &a, const QString &b, bool avecBuild);

// A challenge code: seven digits, the first not 0 (1000000 to 9999998), and their check letter.
QString TirageCodeAcces();

// Where the installation names the access helper.
inline const QString kCheminAssistant = QStringLiteral("{reg:HKLM\\Software\\Dranvel\\QOB_Mdp,Path}");

class TfrmPassword : public QDialog
{
    Q_OBJECT
public:
    // `cle`: the installation's derivation key; without one no answer is right.
    explicit TfrmPassword(const QByteArray &cle, QWidget *parent = nullptr);

    const QString &Code() const { return FCode; }
    // Starts the access helper with the code and waits for it, when it is there
    // at a recent enough version.
    void LanceAssistant() const;

    QLabel *labCode;
    QLineEdit *edMDP;
    TBoutonOK *BoutonOK1;
    TBoutonAnnuler *btAnnuler;

private:
    void BoutonOK1Click();

    QString FCode;
    QString FReponse;
};

// The protected access: mrOk only when the right answer was typed, mrCancel otherwise.
int SaisieMotDePasse(QWidget *parent = nullptr);

} // namespace Ostrel
