/*
 * Declares the window that ticks an application's components and edits them directly through a
 * reference.
 */
#pragma once
// The components of one application, chosen one by one.

#include <QDialog>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class TAppliPelrick;

class TFormDetail : public QDialog
{
    Q_OBJECT
public:
    explicit TFormDetail(TAppliPelrick &appli, QWidget *parent = nullptr);
    ~TFormDetail() override;

    void Rafraichit();

    QListWidget *ListeComposants;
    QPlainTextEdit *MemoDescription;
    QWidget *PanelEts;
    QLabel *LabelCodeEts;
    QPushButton *BoutonRetour;

private:
    void ListeClick();
    void ItemChange(QListWidgetItem *item);

    // Not owned; it must outlive the window, whose destructor still reads it.
    TAppliPelrick &FAppli;
    // The catalogue's earlier OnEtsChoisi handler, restored on destruction.
    std::function<void()> FAncienEtsChoisi;
    bool FRemplissage = false;
};
