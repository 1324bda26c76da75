#pragma once
// The about box of the budget program.

#include <QDialog>

class QLabel;
class TBoutonOK;

class TfrmAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);

    QLabel *ProductName;
    QLabel *Version;
    QLabel *Copyright;
    QLabel *Comments;
    TBoutonOK *OKButton;
};

// Creates the about box, shows it modally and frees it; its modal result.
int ShowAbout();
