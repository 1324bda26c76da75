#pragma once
// The progress window of the boarding-service save. It stays on top of the
// assistant and refuses to be closed: the save frees it.

#include "WaitWindow.h"

#include <QElapsedTimer>

class QLabel;
class QProgressBar;

class TfrmGauge : public TWaitWindow
{
    Q_OBJECT
public:
    explicit TfrmGauge(QWidget *parent = nullptr);

    // A table's rows are about to be written.
    void Debut(const QString &Code, int Lignes);
    // One more row written.
    void Pas();
    // Shows what changed, without handing the user's input to any window; at
    // most every few hundredths of a second, so that painting does not slow
    // the save down.
    void Repeint(bool Toujours = false);

    QLabel *stLib;
    QProgressBar *ProgressBar;

private:
    QElapsedTimer FDernierRepeint;
    int FLignes = 0;
    int FFaites = 0;
};
