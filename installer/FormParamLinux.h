#pragma once
// The server's local paths of the shared folders the drives show.

#include <QDialog>

class QLineEdit;
class QTableWidget;
class TParamInstall;

// Lower case, "/" for "\", and when not blank a leading "/" and no trailing one.
QString NormaliseCheminLinux(const QString &path);

class TFormParamLinux : public QDialog
{
    Q_OBJECT
public:
    TFormParamLinux(QWidget *owner, TParamInstall *parametres);

    void NormaliseGrille();
    void OkClick();

    QLineEdit *EditInterbase;
    QTableWidget *Grille;

private:
    TParamInstall *FParametres;
};
