#pragma once
// The wait window shown while the database is being removed: no button, above
// every other window, centred on the screen.

#include <QDialog>

class QLabel;

namespace Quorvix {

class TFMsg : public QDialog
{
    Q_OBJECT
public:
    explicit TFMsg(QWidget *parent = nullptr);

    QLabel *lbSuppression;
    QLabel *lbPatienter;

    // Shows the window and lets it paint before the caller blocks.
    void Affiche();

protected:
    // The removal cannot be given up from here.
    void reject() override {}
};

} // namespace Quorvix
