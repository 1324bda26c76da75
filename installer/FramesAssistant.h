#pragma once
// The five pages of the installation wizard. They hold layout only: the
// window drives them.

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QPlainTextEdit;
class QToolButton;

// The hidden strip "Etablissement concerné par cette session :" with the
// chosen code in large bold type, shown by the list page and the detail
// dialog; LabelCode receives the code's label.
QWidget *PanneauEtablissement(QWidget *parent, QLabel *&LabelCode);

class TFrameWelcome : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameWelcome(QWidget *parent = nullptr);
};

class TFrameInstallKind : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameInstallKind(QWidget *parent = nullptr);

    QToolButton *SpeedButtonServeur;
    QToolButton *SpeedButtonClient;
    QToolButton *SpeedButtonMonoposte;
    QToolButton *SpeedButtonAdmin;
    QButtonGroup *Groupe;
    QLabel *LabelType;
    QLabel *LabelCommentaire;
};

class TFrameListAppli : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameListAppli(QWidget *parent = nullptr);

    QLabel *LabelTitre;
    QLabel *LabelCommentaire;
    QLabel *LabelCommentaire2;
    QLabel *LabelListe;
    QListWidget *CheckListBox;
    QGroupBox *GroupBoxDescription;
    QPlainTextEdit *MemoDescription;
    QLabel *LabelNombre;
    QPushButton *BoutonDetail;
    QLabel *LabelTaille;
    QCheckBox *CheckBoxExpert;
    QWidget *PanelEts;
    QLabel *LabelCodeEts;
};

class TFrameResume : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameResume(QWidget *parent = nullptr);

    QTextEdit *RichEditResume;
};

class TFrameSuiviInstall : public QWidget
{
    Q_OBJECT
public:
    explicit TFrameSuiviInstall(QWidget *parent = nullptr);

    QTextEdit *RichEditLog;
    // The file-copy animation, shown during a session only.
    QProgressBar *Animation;
};
