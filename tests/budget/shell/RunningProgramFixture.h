#pragma once
// The budget program started as a user starts it, logged in and on the
// establishment 0750001 (LYCEE DU PARC): its parameters, a management code
// and a balanced chapter A1 of two lines. A question is answered Yes
// (leaving a wizard without finishing it asks first), any other box OK.

#include "StartupFixture.h"
#include "../entry/DialogDriving.h"

#include "ImageComboBox.h"
#include "Main.h"
#include "ProgramMain.h"
#include "SelectEtab.h"
#include "UBoutonsVek.h"
#include "UCryptage.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QMdiArea>
#include <QMdiSubWindow>

class RunningProgramFixture : public StartupFixture
{
protected:
    static inline const QString kEtab = QStringLiteral("0750001") + LettreCleEtab(750001);

    void SetUp() override
    {
        StartupFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        RepondOui();
        if (!s_etabMade) {
            MakeEtab();
            CompleteEtab();
            s_etabMade = !HasFailure();
        }
        scriptLogin({QStringLiteral("vek")});
        program = std::make_unique<QuillmarProgram>();
        ASSERT_TRUE(program->Demarre()) << dialogTexts().join(u'|').toStdString();
        noteLogServer();
        ASSERT_NO_FATAL_FAILURE(chooseEtab(kEtab));
    }

    // An establishment with its parameters and a balanced chapter A1 of two
    // lines, one of them with a management code.
    static void MakeEtab()
    {
        makeEtab(kEtab, QStringLiteral("LYCEE DU PARC"));
        exec(QStringLiteral("INSERT INTO `%1`.CODE_GESTIONS VALUES ('ATEL ', ?, 'Atelier bois')"), {kEtab});
        exec(QStringLiteral("INSERT INTO `%1`.CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, "
                            "TYPE_CHAPITRE) VALUES (?, 'A1 ', 2011, 1500, 'D')"),
             {kEtab});
        exec(QStringLiteral("INSERT INTO `%1`.LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                            "GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES (?, 2011, 'A1 ', '6061   ', '     ', 1000, 'D'), "
                            "(?, 2011, 'A1 ', '6064   ', 'ATEL ', 500, 'D')"),
             {kEtab, kEtab});
    }

    // The boxes noted, not shown; a question is answered Yes.
    void RepondOui()
    {
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            dialogs.append(shown);
            return shown.buttons.testFlag(mbYes) ? int(mrYes) : int(mrOk);
        });
    }

    // What a test adds to the establishment before the program first starts.
    virtual void CompleteEtab() {}

    void TearDown() override
    {
        if (program)
            program->Termine();
        program.reset();
        StartupFixture::TearDown();
    }

    TfrmMain &main() const { return *program->MainWindow(); }

    // Triggers the menu or pop-up item, or clicks the tool button, enabled
    // first: which items the establishment allows is the menu rules' business.
    void Trigger(const char *name)
    {
        if (auto *action = main().findChild<QAction *>(QLatin1String(name))) {
            action->setEnabled(true);
            action->trigger();
            return;
        }
        auto *button = main().findChild<QAbstractButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        button->setEnabled(true);
        button->click();
    }

    // The classes of the document windows open in the frame.
    QStringList OpenWindows() const
    {
        QStringList classes;
        for (QMdiSubWindow *sub : main().MdiArea()->subWindowList())
            if (sub->widget())
                classes << QString::fromLatin1(sub->widget()->metaObject()->className());
        return classes;
    }

    static inline bool s_etabMade = false;
    std::unique_ptr<QuillmarProgram> program;
};
