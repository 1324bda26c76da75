#pragma once
// A working establishment for the list windows of the budget structure: an
// autonomous establishment of chart type 'A' with the reference chapters and
// chart of the fiscal year 2011, the program-wide state set to it, the log and
// the message dialogs recorded. Over the main data module alone
// (EntryListFixture) or with the main window too (EntryWindowFixture, which
// needs MainWindowFixture.h included first).

#include "ShellFixture.h"

#include "FormatSettings.h"

#include <QSqlError>

template <class Base>
class EntryListFixtureOn : public Base
{
protected:
    using Base::admin;
    using Base::adminValue;
    using Base::dm;
    using Base::logged;

    static inline const QString kEtab = QStringLiteral("0750001U");
    static inline const QString kAutreEtab = QStringLiteral("0750002V");
    static constexpr int kAnnee = 2011;

    void SetUp() override
    {
        Base::SetUp();
        if (this->HasFatalFailure() || this->IsSkipped())
            return;
        for (const char *table : {"LIGNES_BUDGETAIRES", "CHAPITRES_MONTANTS", "CHAPITRES", "CODE_GESTIONS",
                                  "PLAN_COMPTES", "ETAB_SACD", "ETABLISSEMENTS"})
            admin(QStringLiteral("DELETE FROM ") + QLatin1String(table));
        admin(QStringLiteral("UPDATE CONSTANTES SET ANNEE_EXERCICE = 2011, NOMENCLATURE_REFERENCE = 'N', "
                             "CODE_METROPOLE = 'M'"));
        creeEtablissement(kEtab, QStringLiteral("Lycée Condorcet"));
        admin(QStringLiteral("CALL SPINSERTFROMPLANCOMPTEREF(2011, 'A')"));

        EtabCourant = kEtab;
        LibelleEtabCourant = QStringLiteral("Lycée Condorcet");
        StatutEtabCourant = u'1';
        TypeSACDEtabCourant = u'A';
        CodeMetropole = u'M';
        AnneeExercice = kAnnee;
        AnneeEnCours = kAnnee - 1;
        IsNomenclatureRef = false;
        DateTravail = QDateTime(QDate(2010, 11, 15), QTime(9, 0));
        FormatSettings::current().setShortDateFormatFrom(QStringLiteral("dd/MM/yyyy"));
    }

    void TearDown() override
    {
        EtabCourant.clear();
        IsNomenclatureRef = false;
        Base::TearDown();
    }

    static void creeEtablissement(const QString &code, const QString &nom)
    {
        admin(QStringLiteral("CALL SPINSERTETABLISSEMENT('%1', '%2', '01', 'PARIS', 'M')").arg(code, nom));
        admin(QStringLiteral("UPDATE ETABLISSEMENTS SET VILLE = 'PARIS' WHERE ETABLISSEMENT_ID = '%1'").arg(code));
        admin(QStringLiteral("CALL SPINSERTFROMCHAPITRESREF('%1', 2011, 'A')").arg(code));
        admin(QStringLiteral("CALL SPCREATENULLGESTION('%1')").arg(code));
    }

    // A chapter amount of the year for the establishment.
    static void montant(const QString &etab, const QString &chapitre, const QString &type)
    {
        admin(QStringLiteral("INSERT INTO CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, "
                             "TYPE_CHAPITRE) VALUES ('%1', RPAD('%2', 3, ' '), 2011, 100, '%3')")
                  .arg(etab, chapitre, type));
    }

    // A budget line of the year on the null management code.
    static void ligne(const QString &etab, const QString &chapitre, const QString &compte, const QString &type)
    {
        admin(QStringLiteral("INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, "
                             "GESTION_ID, MONTANT, TYPE_CHAPITRE) VALUES ('%1', 2011, RPAD('%2', 3, ' '), "
                             "RPAD('%3', 7, ' '), '     ', 10, '%4')")
                  .arg(etab, chapitre, compte, type));
    }

    static QString texte(const QString &sql)
    {
        return adminValue(sql).toString();
    }

    // Every box recorded; a question (Yes and No) answered with `reponse`,
    // any other box with OK.
    void RepondAuxQuestions()
    {
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            this->dialogs.append(shown);
            return shown.buttons.testFlag(mbYes) ? reponse : int(mrOk);
        });
    }

    // The texts of the boxes shown, in order.
    QStringList textes() const
    {
        QStringList list;
        for (const MessageDlgShown &shown : this->dialogs)
            list << shown.text;
        return list;
    }

    int reponse = mrYes;

    // The messages of a type ("Information", "Erreur", "Avertissement").
    QList<LoggedMessage> journal(const QString &type) const
    {
        QList<LoggedMessage> found;
        for (const LoggedMessage &message : logged)
            if (message.type == type)
                found.append(message);
        return found;
    }
};

using EntryListFixture = EntryListFixtureOn<ShellFixture>;
