#pragma once
// The wizard's real window over the wizard's catalogue in the current folder
// (the test's root). Boxes are recorded, their text as written, and answered
// with `answer`; leaving the program is counted.

#include "InstallerFixture.h"

#include "FormMain.h"
#include "FramesAssistant.h"

#include <QListWidget>
#include <QPushButton>
#include <QStringList>
#include <QToolButton>

#include <memory>

class WizardFixture : public InstallerFixture
{
protected:
    WizardFixture();
    ~WizardFixture() override;

    // Drive F: of the server 127.0.0.1 with a parameter file (main code
    // 0750001U, the catalogue's groups on F:), and a local disk C:.
    void NetworkMachine();
    void Open(const char *catalogue = "reseau");
    void Next() { wizard->BoutonSuivant->click(); }
    void Back() { wizard->BoutonPrecedent->click(); }
    // From the welcome page through the kind to the list page.
    void ToList(QToolButton *TFrameInstallKind::*button);
    QListWidget *List() const { return wizard->FrameList->CheckListBox; }
    QStringList Listed() const;
    QListWidgetItem *Item(const char *name) const;

    std::unique_ptr<TFormMain> wizard;
    QStringList boxes;
    int answer;
    int quits = 0;

private:
    QString m_oldCurrent;
};
