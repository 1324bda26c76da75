#pragma once
// The public procurement on the test's database: the working establishment
// follows the forecast, the two data modules exist as at start-up, the
// headings and forecast windows are registered with the main window, and
// every confirmation is answered Yes. Headings and forecast rows are written
// as the administration account; what the program wrote is read back the same way.

#include "MainWindowFixture.h"

#include "EntryListFixture.h"

#include "DialogDriving.h"
#include "PdfReadBack.h"
#include "QtPrinters.h"
#include "SpeedButton.h"
#include "SelectCommandePublique.h"
#include "SelectRubriqueMarche.h"
#include "SqlDataSet.h"
#include "WidgetDriving.h"
#include "udmSelectCommPub.h"
#include "udmSelectRubriqueMarche.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

class ProcurementFixture : public EntryListFixtureOn<MainWindowFixture>
{
protected:
    void SetUp() override
    {
        EntryListFixtureOn<MainWindowFixture>::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        admin(QStringLiteral("DELETE FROM NOMENCLATURES_MARCHES"));
        admin(QStringLiteral("DELETE FROM RUBRIQUES_MARCHES"));
        admin(QStringLiteral("DROP TRIGGER IF EXISTS REFUS_RUBRIQUE"));
        admin(QStringLiteral("UPDATE ETABLISSEMENTS SET EPCP = 'O'"));
        IsEPCPEtabCourant = true;
        NbFenetresEPCP = 0;
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            dialogs.append(shown);
            return shown.kind == mkConfirmation ? int(mrYes) : int(mrOk);
        });
        rubriques = std::make_unique<TdmSelectRubriqueMarche>(*dm);
        commPub = std::make_unique<TdmSelectCommPuB>(*dm);
        RegisterCommandePubliqueWindow(*dm);
        RegisterRubriquesMarchesWindow(*dm);
        showMain();
        main->SetEtab(kEtab);
    }

    void TearDown() override
    {
        main.reset();
        commPub.reset();
        rubriques.reset();
        if (!IsSkipped())
            admin(QStringLiteral("DROP TRIGGER IF EXISTS REFUS_RUBRIQUE"));
        EntryListFixtureOn<MainWindowFixture>::TearDown();
    }

    static void rubrique(const QString &code, const QString &libelle, const QString &categorie,
                         const QString &etab = kEtab)
    {
        admin(QStringLiteral("INSERT INTO RUBRIQUES_MARCHES VALUES ('%1', '%2', '%3', '%4')")
                  .arg(etab, code, libelle, categorie));
    }

    // A forecast row, its code padded as the program writes it.
    static void prevision(const QString &code, int procedure, const char *seuil, const QString &etab = kEtab)
    {
        admin(QStringLiteral("INSERT INTO NOMENCLATURES_MARCHES VALUES ('%1', RPAD('%2', 8, ' '), %3, %4, 0)")
                  .arg(etab, code, QString::number(procedure), QLatin1String(seuil)));
    }

    static int nombre(const QString &sql)
    {
        return adminValue(sql).toInt();
    }

    // The forecast rows of the working establishment: "code|procedure|amount" in key order.
    static QString previsions()
    {
        return texte(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', TRIM(CODE_RUBRIQUE), PROCEDURE_ACHAT_ID, "
                                    "SEUIL_EPCP, SEUIL_EPCP_N) ORDER BY CODE_RUBRIQUE, PROCEDURE_ACHAT_ID "
                                    "SEPARATOR ';') FROM NOMENCLATURES_MARCHES WHERE ETABLISSEMENT_ID = '%1'")
                         .arg(kEtab));
    }

    template <class W>
    W *ouvre(TFenetre fenetre)
    {
        auto *window = qobject_cast<W *>(main->OuvreFenetre(fenetre));
        EXPECT_NE(window, nullptr);
        if (window) {
            EXPECT_TRUE(QTest::qWaitFor([window] { return window->List().isOpen(); }));
        }
        return window;
    }

    // Closes a list window and lets it go, as the user's close does.
    static void ferme(QWidget *window)
    {
        QPointer<QWidget> gone(window);
        window->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(QTest::qWaitFor([gone] { return gone.isNull(); }));
    }

    QStringList textes() const
    {
        QStringList list;
        for (const MessageDlgShown &shown : dialogs)
            list << shown.text;
        return list;
    }

    std::unique_ptr<TdmSelectRubriqueMarche> rubriques;
    std::unique_ptr<TdmSelectCommPuB> commPub;
};

// Types into a combo box's edit as the keyboard would, over its whole text.
inline void TypeInCombo(QComboBox *combo, const QString &text)
{
    combo->setFocus();
    combo->lineEdit()->selectAll();
    QTest::keyClick(combo, Qt::Key_Delete);
    QTest::keyClicks(combo, text);
}
