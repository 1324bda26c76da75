// The exchange windows' registry: a window not built yet fails with its name,
// a registered one gets the caller's arguments and gives back its answers.
#include "ExchangeServices.h"
#include "MessageVek.h"
#include "ServiceUnavailable.h"

#include <gtest/gtest.h>
#include <functional>

namespace {

// Pairs a window's French name, as the error message must begin with it, with a call that goes
// through the public function. The first test runs a table of these pairs against an emptied
// registry; the second fills some of the registry's slots and calls the same functions.
struct Call
{
    const char *service;
    std::function<void()> call;
};

} // namespace

TEST(ExchangeServices, UnregisteredWindowsSayWhichIsMissing)
{
    // The registry outlives a test, so slots filled elsewhere are emptied before the table runs.
    ExchangeWindowsRegistry() = {};
    // Three of the calls take this text by reference; its value is compared at the end to show
    // that a refused call leaves it alone.
    QString etab = QStringLiteral("inchangé");
    const QList<Call> calls = {
        {"L'impression des lignes budgétaires reçues", [] { PrintViewTransfert(QStringLiteral("0000002C"), QStringLiteral("0000003D"), 2011); }},
        {"L'assistant d'importation (migration)", [&] { ShowAssistImport(etab); }},
        {"La migration", [] { ShowMigrateMy(QStringLiteral("0000001B")); }},
        {"L'assistant de transfert et de réception de l'établissement support", [&] { ShowTransfertSupport(1, etab); }},
        {"L'assistant de transfert et de réception du SACD", [] { ShowTransfertSACD(0); }},
        {"Le choix d'un établissement rattaché", [&] { ShowSelectEtabSACD(etab); }},
        {"L'assistant d'exportation du budget", [] { ShowAssistExport(); }},
        {"L'assistant d'exportation du SAH vers KELVAR", [] { ShowAssistExportKelvar(); }},
    };
    for (const Call &c : calls) {
        SCOPED_TRACE(c.service);
        // The failure is non-fatal, so one window that answers does not hide the rest of the
        // table.
        try {
            c.call();
            ADD_FAILURE() << "aucune erreur";
        } catch (const ServiceUnavailable &e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.service) + QStringLiteral(" n'est pas disponible dans cette version du programme."));
        }
    }
    EXPECT_EQ(etab, QStringLiteral("inchangé"));
}

TEST(ExchangeServices, RegisteredWindowsAnswer)
{
    ExchangeWindows &windows = ExchangeWindowsRegistry();
    windows.ShowAssistImport = [](QString &etab) {
        etab = QStringLiteral("0000001B");
        return int(mrOk);
    };
    // The answer depends on the mode, so the mrYes expected below for mode 0 shows that the
    // argument arrives.
    windows.ShowTransfertSupport = [](int mode, QString &etabSACD) {
        etabSACD = QStringLiteral("0000003D");
        return mode == 0 ? int(mrYes) : int(mrOk);
    };
    windows.ShowSelectEtabSACD = [](QString &etabSACD) {
        etabSACD.clear();
        return false;
    };
    QString printed;
    windows.PrintViewTransfert = [&](const QString &etab, const QString &etabSACD, int annee) {
        printed = QStringLiteral("%1/%2/%3").arg(etab, etabSACD).arg(annee);
    };

    QString etab;
    EXPECT_EQ(ShowAssistImport(etab), int(mrOk));
    EXPECT_EQ(etab, QStringLiteral("0000001B"));
    QString sacd;
    EXPECT_EQ(ShowTransfertSupport(0, sacd), int(mrYes));
    EXPECT_EQ(sacd, QStringLiteral("0000003D"));
    // The text still holds 0000003D from the previous call, so finding it empty afterwards proves
    // the window cleared the caller's own variable.
    EXPECT_FALSE(ShowSelectEtabSACD(sacd));
    EXPECT_TRUE(sacd.isEmpty());
    PrintViewTransfert(QStringLiteral("0000002C"), QStringLiteral("0000003D"), 2011);
    EXPECT_EQ(printed, QStringLiteral("0000002C/0000003D/2011"));
    // The others are still missing.
    EXPECT_THROW(ShowAssistExport(), ServiceUnavailable);
    // The print slot refers to a local of this test; the registry must let go of it before the
    // function returns.
    windows = {};
}
