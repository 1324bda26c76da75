#pragma once
// The main window on the test's database with the establishment commands
// registered, the years and territory set, and helpers to make
// establishments, read the database, answer the family's message boxes and
// act on a modal dialog once it shows.

#include "CreationEtablissement.h"
#include "EtabCommands.h"
#include "FormatSettings.h"
#include "MainWindowFixture.h"
#include "UCryptage.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QSqlError>
#include <QTest>
#include <QTimer>
#include <functional>

class EtabFixture : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        FormatsAuDebut = FormatSettings::current();
        AnneeEnCours = 2010;
        AnneeExercice = 2011;
        CodeMetropole = u'M';
        IsNomenclatureRef = true;
        EtabCourant.clear();
        LibelleEtabCourant.clear();
        DateTravail = QDateTime(QDate(2011, 3, 15), QTime(9, 0));
        RegisterEtabCommands(*dm);
        answers.clear();
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            // The box keeps " ?" together with a no-break space; the tests compare the texts as written.
            MessageDlgShown asWritten = shown;
            asWritten.text.replace(QStringLiteral("\u00A0?"), QStringLiteral(" ?"));
            dialogs.append(asWritten);
            return answers.isEmpty() ? int(mrOk) : answers.takeFirst();
        });
    }

    void TearDown() override
    {
        EtabCourant.clear();
        LibelleEtabCourant.clear();
        IsEPCPEtabCourant = false;
        FormatSettings::current() = FormatsAuDebut;
        MainWindowFixture::TearDown();
    }

    // Seven digits and their check letter.
    static QString code(int number)
    {
        return QStringLiteral("%1").arg(number, 7, 10, QLatin1Char('0')) + LettreCleEtab(number);
    }

    // A new establishment as the new-establishment dialog makes it.
    void creeEtab(const QString &id, const QString &nom)
    {
        const auto echec = CreationEtablissement(*dm).Cree(id, nom);
        ASSERT_FALSE(echec.has_value()) << echec->message.toStdString();
    }

    static int count(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(TestDatabase::shared().admin());
        EXPECT_TRUE(query.prepare(sql)) << sql.toStdString();
        for (const QVariant &value : values)
            query.addBindValue(value);
        EXPECT_TRUE(query.exec() && query.next()) << sql.toStdString() << query.lastError().text().toStdString();
        return query.value(0).toInt();
    }

    static QVariant value(const QString &sql, const QVariantList &values = {})
    {
        QSqlQuery query(TestDatabase::shared().admin());
        EXPECT_TRUE(query.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            query.addBindValue(v);
        if (!query.exec() || !query.next())
            return {};
        return query.value(0);
    }

    static void bound(const QString &sql, const QVariantList &values)
    {
        QSqlQuery query(TestDatabase::shared().admin());
        ASSERT_TRUE(query.prepare(sql)) << sql.toStdString();
        for (const QVariant &v : values)
            query.addBindValue(v);
        ASSERT_TRUE(query.exec()) << sql.toStdString() << " : " << query.lastError().text().toStdString();
    }

    // A fault of the server for one table's writes, raised while the session
    // variable @vek_panne of the program's connection is 1.
    static void panneSur(const QString &table, const QString &moment)
    {
        admin(QStringLiteral("DROP TRIGGER IF EXISTS panne_%1").arg(table));
        admin(QStringLiteral("CREATE TRIGGER panne_%1 %2 ON %1 FOR EACH ROW "
                             "IF @vek_panne = 1 THEN SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Panne simulée.$*$'; "
                             "END IF")
                  .arg(table, moment));
    }
    void panne(bool on)
    {
        QSqlQuery query(dm->Connection());
        ASSERT_TRUE(query.exec(QStringLiteral("SET @vek_panne = %1").arg(on ? 1 : 0)));
    }

    // Runs `act` on the modal dialog the next statement opens, once it shows.
    static void quandModal(std::function<void(QDialog *)> act)
    {
        auto *timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [timer, act] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            timer->deleteLater();
            act(dialog);
        });
        timer->start(10);
    }

    // Types the text key by key, accented letters included.
    static void tape(QWidget *widget, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }

    // Clicks a button and lets a queued modal result close its dialog.
    static void clique(QAbstractButton *button)
    {
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
    }

    bool shown(const QString &text) const
    {
        for (const MessageDlgShown &d : dialogs)
            if (d.text == text)
                return true;
        return false;
    }

    bool hasLog(const QString &type, const QString &msg) const
    {
        for (const LoggedMessage &m : logged)
            if (m.type == type && m.msg == msg)
                return true;
        return false;
    }

    QList<int> answers;   // the answers of the next message boxes, in order; OK after them
    FormatSettings FormatsAuDebut;
};
