#pragma once
// The main window's "Génération automatique..." of the boarding service: the
// checks, the wait window over the generation, then the end message and the
// offer of the generation report.

#include <QDialog>

class QLabel;
class TdmMain;
class TdmSAH;

// "Veuillez patienter..." while the lines are generated. It stays on top and
// refuses to be closed: it goes when its creator frees it.
class TfrmSAHGeneration : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSAHGeneration(QWidget *parent = nullptr);

    QLabel *stLib;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    void reject() override;
};

// mmSAHGenerationClick: true when the lines were generated.
bool GenerationAutomatiqueSAH(TdmSAH &sah);
