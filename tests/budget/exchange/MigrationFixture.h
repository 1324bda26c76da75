/*
 * Prepares each test to run the migration as a user would, then gives it the means to read back
 * what happened. The source database is built once for the suite and shared, whereas the globals,
 * the constants, the emptied budget tables, the registry value and the INI file are set again
 * before each test. Because the source outlives a test, changes to it go through scope objects
 * that undo themselves. Results are read from the budget tables as text, and from the recorded
 * dialogs and log. The base fixture must be set up first, since the window, the data module and
 * the private root come from it.
 */
#pragma once
// The migration on the test's budget database and the source fixture
// (tests/support/MigrationSource.h), with the main window, the installation
// the source is found through (registry value INI_ZELK_2010 and its INI file
// under the test's root), the running year 2010 and the year in preparation
// 2011, and the budget database emptied of establishments before each test.

#include "GlobalEuro.h"
#include "KeyRegistry.h"
#include "MainWindowFixture.h"
#include "MigrationSource.h"
#include "QtPrinters.h"
#include "Registry.h"
#include "UBoutonsVek.h"

#include <QAbstractButton>
#include <QSqlRecord>
#include <QTest>

class MigrationFixture : public MainWindowFixture
{
protected:
    static inline const QString kEtab = QStringLiteral("0311234Y");         // the full case
    static inline const QString kEtabC = QStringLiteral("0311235Z");        // chart type 'C'
    static inline const QString kSansImputation = QStringLiteral("0311236A");
    static inline const QString kProvisoire = QStringLiteral("0311237B");
    static inline const QString kNonConfirme = QStringLiteral("0311238C");
    // Path handed out through the registry. installe() creates the same file by its relative path
    // RozIroda/Zelk/Zelk2010.ini, so the two spellings must change together.
    static inline const QString kFichierIni = QStringLiteral("C:\\RozIroda\\Zelk\\Zelk2010.ini");

    static void SetUpTestSuite() { source(); }
    // Emptying the pointer, not just the object behind it, lets a later suite on this fixture
    // build a new source.
    static void TearDownTestSuite() { sourceInstance().reset(); }

    static std::unique_ptr<MigrationSource> &sourceInstance()
    {
        // A static local of a function defined in the class is one object for the whole program,
        // even when several test sources include this header.
        static std::unique_ptr<MigrationSource> instance;
        return instance;
    }
    static MigrationSource &source()
    {
        // Built at the first call, or the first one after a reset, once the server answers and the
        // shared budget database is valid; later calls return the same object.
        if (!sourceInstance() && TestDatabase::serverAvailable() && TestDatabase::shared().isValid())
            sourceInstance() = std::make_unique<MigrationSource>(TestDatabase::shared());
        return *sourceInstance();
    }

    void SetUp() override
    {
        // Comes first because the lines below use dm and env.
        MainWindowFixture::SetUp();
        // A failed assertion or a skip in the base SetUp only returns from that function, so it
        // has to be tested here before going on.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(source().isValid()) << source().error().toStdString();
        // The exercise is the year in preparation and the current year is the one before it; the
        // working date falls in February of the exercise.
        AnneeExercice = 2011;
        AnneeEnCours = 2010;
        DateTravail = QDateTime(QDate(2011, 2, 3), QTime(14, 5));
        CodeMetropole = u'M';
        IsNomenclatureRef = false;
        EtabCourant.clear();
        TypeSACDEtabCourant = QChar();
        // The stored constants repeat the year and the code given to the globals above, so both
        // places agree; they are written before GlobalEuro is loaded.
        admin(QStringLiteral("UPDATE CONSTANTES SET ANNEE_EXERCICE = 2011, CODE_METROPOLE = 'M', "
                             "EXPRESSION_EURO_ID = 'FRF', EURO_DATE = '2002-01-01'"));
        // Owned by this fixture through the global pointer and deleted in TearDown.
        GlobalEuro = new TGlobalEuro(*dm);
        ASSERT_TRUE(GlobalEuro->Load());
        videBase();
        installe(QByteArrayLiteral("[ZELK2010]\r\nSRV=127.0.0.1\r\n"));
        // SetKey selects the key that the three WriteValue calls after it write under.
        dm->KeyIniFile->SetKey(QStringLiteral("VEK\\Migrate"));
        dm->KeyIniFile->WriteValue(QStringLiteral("CloseAfterMigrate"), QStringLiteral("O"));
        dm->KeyIniFile->WriteValue(QStringLiteral("Constante"), QStringLiteral("O"));
        dm->KeyIniFile->WriteValue(QStringLiteral("CodeGestion"), QStringLiteral("O"));
        // Boxes are recorded, then answered with the value `reponse` has at that moment, so a test
        // may change the answer between two steps.
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            dialogs.append(shown);
            return reponse;
        });
    }

    void TearDown() override
    {
        // Deleted before the base teardown because it was built on dm. TearDown also runs after a
        // skipped SetUp, when deleting a null pointer does nothing.
        delete GlobalEuro;
        GlobalEuro = nullptr;
        MainWindowFixture::TearDown();
    }

    // The budget database without establishments nor common data.
    static void videBase()
    {
        // Rows are deleted and the tables stay. CONSTANTES is not in the list: SetUp has just
        // given it the values the migration runs with.
        for (const char *table : {"ETABLISSEMENTS", "CHAPITRES", "PLAN_COMPTES", "CODE_GESTIONS", "LIGNES_BUDGETAIRES",
                                  "CHAPITRES_MONTANTS", "MIGRATE", "WORKS", "ETAB_SACD", "CONSEIL_ADMINISTRATION",
                                  "RECAP_EMPLOIS", "RUBRIQUES_MARCHES", "NOMENCLATURES_MARCHES", "SOUS_CATEGORIES"})
            admin(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    }

    // The registry value and the INI file an installation of the
    // budget-accounting application leaves.
    void installe(const QByteArray &ini) const
    {
        // The INI content is a parameter, so a test can call this again with another installation
        // than the one SetUp writes.
        Registry registry(Registry::RootKey::LocalMachine);
        ASSERT_TRUE(registry.openKey(QStringLiteral("\\SOFTWARE\\Dranvel\\VEK"), true));
        registry.writeString(QStringLiteral("INI_ZELK_2010"), kFichierIni);
        // An empty path returned by writeFile counts as a failed write.
        ASSERT_FALSE(env->writeFile(QStringLiteral("RozIroda/Zelk/Zelk2010.ini"), ini).isEmpty());
    }

    // A statement on the source, undone at the end of the scope.
    class SourceChange
    {
    public:
        // Must be a named variable: a temporary would be destroyed at the end of its statement and
        // undo the change at once. A change that fails is reported without stopping the test.
        SourceChange(const QString &change, const QString &undo) : m_undo(undo)
        {
            QString error;
            EXPECT_TRUE(source().exec(change, &error)) << error.toStdString();
        }
        // Runs also when an assertion leaves the test early, so the shared source is restored for
        // the next test.
        ~SourceChange() { EXPECT_TRUE(source().exec(m_undo)); }

    private:
        QString m_undo;
    };

    // Statements on the source, each with its undo, undone in reverse order
    // at the end of the scope.
    class SourceChanges
    {
    public:
        explicit SourceChanges(const QList<std::pair<const char *, const char *>> &changes)
        {
            for (const auto &[change, undo] : changes) {
                QString error;
                EXPECT_TRUE(source().exec(QString::fromUtf8(change), &error)) << change << " : " << error.toStdString();
                // Prepending gives the reverse order: changes A then B leave the list undo B, undo
                // A. The undo is kept even if its change failed.
                m_undo.prepend(QString::fromUtf8(undo));
            }
        }
        ~SourceChanges()
        {
            for (const QString &undo : std::as_const(m_undo)) {
                QString error;
                EXPECT_TRUE(source().exec(undo, &error)) << undo.toStdString() << " : " << error.toStdString();
            }
        }

    private:
        QStringList m_undo;
    };

    // The source spelling the full case's number 0311234Y in lower case,
    // wherever it keeps it; changes for SourceChanges.
    static QList<std::pair<const char *, const char *>> numeroEnMinuscules()
    {
        // Static because the pairs returned hold bare pointers into these byte arrays, which must
        // outlive the call.
        static const QList<QByteArray> statements = [] {
            QList<QByteArray> sql;
            for (const char *table : {"ETABLISSEMENTS", "CHAPITRES", "CODES_GESTIONS", "OPERATIONS", "SACD_SUPPORTES",
                                      "LIGNES_SAH", "RUBRIQUES_MARCHES", "EMPLOIS"})
                for (const char *numero : {"0311234y", "0311234Y"})
                    sql << QByteArray("UPDATE ") + table + " SET ETABLISSEMENT_ID = '" + numero
                               + "' WHERE ETABLISSEMENT_ID = '0311234Y'";
            return sql;
        }();
        // Statements go two by two, the lower-case change then its undo: eight tables give sixteen
        // statements and eight pairs. Both WHERE clauses use the upper-case number, so the undo
        // relies on a comparison that ignores case.
        QList<std::pair<const char *, const char *>> changes;
        for (qsizetype i = 0; i < statements.size(); i += 2)
            changes.append(std::pair(statements[i].constData(), statements[i + 1].constData()));
        return changes;
    }

    // Every row of every table of the budget database, in a stable order.
    static QString contenuBase()
    {
        QSqlQuery tables(TestDatabase::shared().admin());
        EXPECT_TRUE(tables.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                                               "WHERE TABLE_SCHEMA = DATABASE() ORDER BY TABLE_NAME")));
        QString dump;
        while (tables.next()) {
            const QString table = tables.value(0).toString();
            QSqlQuery rows(TestDatabase::shared().admin());
            EXPECT_TRUE(rows.exec(QStringLiteral("SELECT * FROM `%1`").arg(table)));
            QStringList lines;
            while (rows.next()) {
                QStringList values;
                // Brackets separate a null from a text: a null followed by an empty text gives
                // NULL|[], and a stored word NULL would give [NULL].
                for (int i = 0; i < rows.record().count(); ++i)
                    values << (rows.isNull(i) ? QStringLiteral("NULL") : u'[' + rows.value(i).toString() + u']');
                lines << values.join(u'|');
            }
            // The SELECT has no ORDER BY, so the lines are sorted to make two dumps comparable.
            lines.sort();
            dump += table + u'\n' + lines.join(u'\n') + u'\n';
        }
        return dump;
    }

    // One string per row, in the query's order, values joined by a bar. Nulls read NULL, without
    // the brackets contenuBase() uses.
    static QStringList lignes(const QString &sql)
    {
        QSqlQuery query(TestDatabase::shared().admin());
        EXPECT_TRUE(query.exec(sql)) << sql.toStdString() << query.lastError().text().toStdString();
        QStringList result;
        while (query.next()) {
            QStringList values;
            for (int i = 0; i < query.record().count(); ++i)
                values << (query.isNull(i) ? QStringLiteral("NULL") : query.value(i).toString());
            result << values.join(u'|');
        }
        return result;
    }

    // First row as lignes() writes it, all its columns included. No row gives a null string,
    // whereas a null value gives the text NULL.
    static QString valeur(const QString &sql)
    {
        const QStringList rows = lignes(sql);
        return rows.isEmpty() ? QString() : rows.first();
    }

    static void clic(QAbstractButton *button)
    {
        ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->text().toStdString();
        // Clicks near the left edge at mid-height: a check box or radio button reacts on its
        // indicator and label, which the centre of a wide widget may miss.
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    QStringList textes() const
    {
        QStringList result;
        for (const MessageDlgShown &shown : dialogs)
            result << shown.text;
        return result;
    }

    bool journal(const QString &type, const QString &msg, const QString &detail = QString()) const
    {
        // Type and message must be equal, the detail need only be contained. With the default null
        // detail, that part is not compared.
        for (const LoggedMessage &m : logged)
            if (m.type == type && m.msg == msg && (detail.isNull() || m.detail.contains(detail)))
                return true;
        return false;
    }

    // Answer given to the message boxes; a test sets it before the step that shows one.
    int reponse = mrOk;
};
