#pragma once
// The main window of the database manager: the databases the installed
// applications declare, on the server the registry names; for the one chosen,
// the operations its state and its version allow. A database whose minimum
// version is above the program's, or unreadable, offers nothing.

#include <QMainWindow>
#include <functional>
#include <vector>

#include "UdmMain.h"

class QAction;
class QComboBox;
class QLabel;
class QToolButton;

namespace Ostrel {

class TMainForm : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 10;
    static inline const QString kCaption = QStringLiteral("Ostrel v.") + kVersionOstrel;

    // The operations that other windows carry out on the chosen database.
    enum class Operation { Sauvegarde, Restauration, Initialisation, Suppression };
    using OperationHandler = std::function<void(TMainForm &)>;
    // What a button runs; until it is given, the button says the operation is
    // not available.
    static void EnregistreOperation(Operation operation, OperationHandler handler);

    // Reads the settings, opens the connection and fills the list; a failure
    // is logged and said, and leaves the list and the operations disabled.
    explicit TMainForm(TdmMain &dm, QWidget *parent = nullptr);
    ~TMainForm() override;

    // Sets the five operation buttons for the chosen database.
    void MajBoutons(bool enabled);
    // A database chosen in the list: the version gate, then the buttons.
    void cbBDDClick(int index);
    // The database chosen, or none.
    TListBase *BaseCourante() const { return FdmMain.BaseCourante; }
    // The chosen database as the list names it (its application), empty when none.
    QString LibelleBaseCourante() const;
    // The main data module the window works with.
    TdmMain &Donnees() const { return FdmMain; }
    // Brings the window back from the task bar and to the front.
    void BringToFront();

    QComboBox *cbBDD;
    QToolButton *sbSauvegarde, *sbRestaure, *sbHisto, *sbInit, *sbSupp, *sbAide, *sbQuitter;
    QAction *mmIndexAide, *mmPDF, *mmAPropos;

private:
    void FormCreate();
    void CreeMenus();
    QWidget *CreeBoutons(QWidget *parent);
    void RemplitListe(std::vector<ElementListe> elements);
    void Lance(Operation operation, QToolButton *button);
    void sbHistoClick();
    void mmPDFClick();

    TdmMain &FdmMain;
    std::vector<ElementListe> FListe;
};

} // namespace Ostrel
