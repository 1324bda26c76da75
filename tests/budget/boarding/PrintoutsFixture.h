#pragma once
// The boarding fixture with the printouts' data modules on the program's
// connection, full LIGNES_SAH rows, and reports printed to PDF files of a
// folder of the test's own, read back as text page by page.

#include "BoardingFixture.h"

#include "AmountMask.h"
#include "PdfReadBack.h"
#include "Report.h"
#include "UdmEditionDepenses.h"
#include "UdmEditionRecettes.h"
#include "UdmVersement.h"

#include <QTemporaryDir>

class PrintoutsFixture : public BoardingFixture
{
protected:
    void SetUp() override
    {
        BoardingFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(dir.isValid());
        MasqueMontant = AmountMask::forDecimals(2);
        CodeMetropole = u'M';
        LibelleEtabCourant = QStringLiteral("LYCEE HEBERGEMENT");
        const QString type =
            value(QStringLiteral("SELECT TYPE_SACD FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?"), {etab}).toString();
        ASSERT_FALSE(type.isEmpty());
        TypeSACDEtabCourant = type.at(0);
        recettes = std::make_unique<TdmEditionRecettes>(*dm);
        depenses = std::make_unique<TdmEditionDepenses>(*dm, *recettes);
        versement = std::make_unique<TdmVersement>(*dm);
    }

    void TearDown() override
    {
        // The windows go before the data modules they show, as in the program.
        if (main)
            main->FermeToutesFenetres();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        versement.reset();
        depenses.reset();
        recettes.reset();
        BoardingFixture::TearDown();
    }

    // A LIGNES_SAH row of the establishment with every column the printouts read.
    void ligne(const char *code, const QString &libelle, const char *m1, const char *m2, int lignePcc = 0,
               const char *taux = nullptr, const QString &hote = {}, const char *m3 = "0")
    {
        bound(QStringLiteral("INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE, ETABLISSEMENT, MONTANT_1, "
                             "MONTANT_2, MONTANT_3, LIGNE_PCC, TAUX_MONTANT_GLOBAL) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {etab, QString::fromLatin1(code), libelle, hote.isEmpty() ? QVariant() : QVariant(hote),
               QString::fromLatin1(m1), QString::fromLatin1(m2), QString::fromLatin1(m3), lignePcc,
               taux ? QVariant(QString::fromLatin1(taux)) : QVariant()});
    }

    void sansTotal(const char *code)
    {
        bound(QStringLiteral("DELETE FROM TOTAL_SAH WHERE ETABLISSEMENT_ID = ? AND SAH_ID = ?"),
              {etab, QString::fromLatin1(code)});
    }

    // Prints the report to `name` in the test's folder through its printer
    // destination, without dialog.
    QString pdf(Report &report, const QString &name)
    {
        report.printerSetup().outputFileName = dir.filePath(name);
        report.setPrintDialogShown(false);
        return dir.filePath(name);
    }

    QStringList pages(const QString &file) { return pdfPagesText(file); }

    // Every page's text, squeezed, one string.
    static QString tout(const QStringList &pages) { return squeezeSpaces(pages.join(u'\n')); }

    QTemporaryDir dir;
    std::unique_ptr<TdmEditionRecettes> recettes;
    std::unique_ptr<TdmEditionDepenses> depenses;
    std::unique_ptr<TdmVersement> versement;
};
