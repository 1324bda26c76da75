#pragma once
// One operation of the history, read only: the database and its server, the
// operation's number, kind, date, computer and author, and for a backup its
// description, image and size in kilobytes.

#include <QDialog>

class QLineEdit;
class SqlDataSet;
class TBoutonFermer;

namespace Ostrel {

class TNombreEntier;

class TfrmDetailOperation : public QDialog
{
    Q_OBJECT
public:
    static constexpr int kHelpContext = 41;

    // Shows the current row of the history's list.
    explicit TfrmDetailOperation(const SqlDataSet &liste, QWidget *parent = nullptr);

    // Bytes to kilobytes, the nearest whole number, a half to the even one.
    static qint64 Koctets(qint64 octets);

    QLineEdit *edBase, *edHost;
    TNombreEntier *edNumero;
    QLineEdit *edType, *edDate, *edMachine, *edAuteur;
    QLineEdit *edDescription, *edFichier;
    TNombreEntier *edTaille;
    TBoutonFermer *btFermer;
};

} // namespace Ostrel
