#pragma once
// The main window's "Génération automatique..." of the boarding service: the
// checks, the wait window over the generation, then the end message and the
// offer of the generation report.

#include "WaitWindow.h"

class QLabel;
class TdmMain;
class TdmSAH;

// "Veuillez patienter..." while the lines are generated. It stays on top and
// refuses to be closed: it goes when its creator frees it.
class TfrmSAHGeneration : public TWaitWindow
{
    Q_OBJECT
public:
    explicit TfrmSAHGeneration(QWidget *parent = nullptr);

    QLabel *stLib;
};

// mmSAHGenerationClick: true when the lines were generated.
bool GenerationAutomatiqueSAH(TdmSAH &sah);
