#pragma once
// A window shown while the program works (printing, a generation, a save):
// the user cannot close it, neither with Esc nor from its title bar. Its
// maker frees it, or releases it to let it close.

#include <QDialog>

class TWaitWindow : public QDialog
{
    Q_OBJECT
public:
    explicit TWaitWindow(QWidget *parent = nullptr, bool StaysOnTop = false);

    // Lets the window close, and closes it.
    void Release();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

public slots:
    void reject() override;

private:
    bool FReleased = false;
};
