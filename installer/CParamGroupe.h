#pragma once
// One application group's name, its drive and the UNC path of that drive.

#include <QWidget>

class QComboBox;
class QLabel;

class TFrameParamGroupe : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameParamGroupe(QWidget *parent = nullptr);

    // The drives offered ("X:"); none selected.
    void SetUnites(const QStringList &drives);
    // Selects the drive when listed; false otherwise.
    bool SelectionneUnite(const QString &drive);
    QString Unite() const;

    QLabel *LabelNomGroupe;
    QComboBox *ComboBoxUnite;
    QLabel *LabelUNC;

signals:
    void UniteChangee();

private:
    void ComboBoxUniteChange();
};
