#pragma once
// Backups and restores against a database of the test's own, made as the
// administration account: latin1 accents, a row whose auto-increment key is
// 0, a procedure, a function and a trigger; its account reads it, runs the
// procedure and reads the server's table of routines. The message boxes
// answer Yes to a confirmation and OK to the rest unless the test says
// otherwise.

#include "ModalWindows.h"
#include "OperationsBase.h"
#include "OstrelFixture.h"
#include "QtPrinters.h"
#include "SupprimeBase.h"
#include "UPassword.h"
#include "UdmSauvRest.h"
#include "ZipArchive.h"

#include <QLineEdit>
#include <QSqlRecord>
#include <QTest>
#include <functional>

struct Etat
{
    QStringList lignes, sommes, routines, declencheurs, droits;
    bool operator==(const Etat &) const = default;
};

// How a test image is made from a backup's script.
struct Fabrication
{
    QByteArray script;
    QString entree = QStringLiteral("1234567_89.tmp");
    bool chiffree = true;
    QByteArray cle;   // the installation's when empty
    QByteArray commentaire;
    bool deuxEntrees = false;
    std::function<void(QByteArray &)> abime;   // on the archive's bytes
};

// Puts `ligne` just before the dump's completion comment.
inline void avantLaFin(QByteArray &script, const QByteArray &ligne)
{
    script.insert(script.lastIndexOf("-- Dump completed on"), ligne);
}

inline void PrintTo(const Etat &etat, std::ostream *os)
{
    for (const QStringList *list : {&etat.lignes, &etat.sommes, &etat.routines, &etat.declencheurs, &etat.droits})
        *os << list->join(QStringLiteral(" | ")).toStdString() << "\n";
}

class SauvRestFixture : public OstrelFixture
{
protected:
    void SetUp() override
    {
        OstrelFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const QString racine = TestDatabase::shared().name();
        base = racine + QStringLiteral("_sr");
        compte = QStringLiteral("u") + racine + QStringLiteral("_sr");
        autre = racine + QStringLiteral("_autre");
        Ostrel::EnregistreOperationsBase();
        CreeFixture();
        writeList({{QStringLiteral("TEST"), {QStringLiteral("BASE=") + base, QStringLiteral("USER=") + compte,
                                             QStringLiteral("PREF=KWEN"), QStringLiteral("DESC=Base de test"),
                                             QStringLiteral("PROC=1"), QStringLiteral("VER=1.1"), QStringLiteral("TRI=5")}}});
        QDir().mkpath(env->path(QStringLiteral("images")));
        fenetres = std::make_unique<ModalWindows>([this](QDialog *fenetre) {
            for (qsizetype i = 0; i < actes.size(); ++i)
                if (actes[i](fenetre)) {
                    actes.removeAt(i);
                    return true;
                }
            return false;
        });
        SetMessageDlgResponder([this](const MessageDlgShown &shown) {
            if (shown.kind < 0)
                return int(mrOk);
            dialogs.append(shown.text);
            boutons.append(shown.buttons);
            if (reponse)
                return reponse(shown);
            return shown.kind == mkConfirmation ? int(mrYes) : int(mrOk);
        });
    }

    void TearDown() override
    {
        fenetres.reset();
        actes.clear();
        if (!base.isEmpty()) {
            exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(base));
            exec(QStringLiteral("DROP DATABASE IF EXISTS `%1`").arg(autre));
            exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(compte));
            exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(CompteCodeBase(base)));
        }
        OstrelFixture::TearDown();
    }

    static bool exec(const QString &statement)
    {
        QSqlQuery query(sideConnection());
        const bool ok = query.exec(statement);
        EXPECT_TRUE(ok) << statement.toStdString() << " : " << query.lastError().text().toStdString();
        return ok;
    }

    static QStringList rows(const QString &statement, const QVariantList &values = {})
    {
        QSqlQuery query(sideConnection());
        query.prepare(statement);
        for (const QVariant &value : values)
            query.addBindValue(value);
        QStringList out;
        if (!query.exec())
            return {QStringLiteral("ERREUR ") + query.lastError().text()};
        while (query.next()) {
            QStringList fields;
            for (int i = 0; i < query.record().count(); ++i)
                fields << query.value(i).toString();
            out << fields.join(u'\t');
        }
        return out;
    }

    void CreeFixture()
    {
        for (const QString &statement : {
                 QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin1").arg(base),
                 QStringLiteral("CREATE TABLE `%1`.LIBELLES (ID INT AUTO_INCREMENT PRIMARY KEY, TEXTE VARCHAR(40)) "
                                "ENGINE=InnoDB").arg(base),
                 QStringLiteral("SET SESSION sql_mode = CONCAT(@@sql_mode, ',NO_AUTO_VALUE_ON_ZERO')"),
                 QStringLiteral("INSERT INTO `%1`.LIBELLES VALUES (0, 'Clé zéro'), (1, 'Élève à côté'), "
                                "(2, 'Œuvre dûe ô'), (7, 'sept')").arg(base),
                 QStringLiteral("SET SESSION sql_mode = REPLACE(@@sql_mode, 'NO_AUTO_VALUE_ON_ZERO', '')"),
                 QStringLiteral("CREATE PROCEDURE `%1`.SPCOMPTE(OUT N INT) SELECT COUNT(*) INTO N FROM LIBELLES").arg(base),
                 QStringLiteral("CREATE FUNCTION `%1`.FDOUBLE(X INT) RETURNS INT DETERMINISTIC RETURN X * 2").arg(base),
                 QStringLiteral("CREATE TRIGGER `%1`.TMAJ BEFORE INSERT ON LIBELLES FOR EACH ROW "
                                "SET NEW.TEXTE = UPPER(NEW.TEXTE)").arg(base),
                 QStringLiteral("CREATE DATABASE `%1` CHARACTER SET latin1").arg(autre),
                 QStringLiteral("CREATE TABLE `%1`.TEMOIN (ID INT PRIMARY KEY) ENGINE=InnoDB").arg(autre),
                 QStringLiteral("INSERT INTO `%1`.TEMOIN VALUES (1), (2)").arg(autre),
                 QStringLiteral("CREATE USER '%1'@'%' IDENTIFIED BY 'secret'").arg(compte),
                 QStringLiteral("GRANT SELECT ON `%1`.* TO '%2'@'%'").arg(QString(base).replace(u'_', QStringLiteral("\\_")), compte),
                 QStringLiteral("GRANT EXECUTE ON PROCEDURE `%1`.SPCOMPTE TO '%2'@'%'").arg(base, compte),
                 QStringLiteral("GRANT SELECT ON mysql.proc TO '%1'@'%'").arg(compte)})
            ASSERT_TRUE(exec(statement));
    }

    // What a restore must give back whole.
    Etat etat(const QString &nom) const
    {
        Etat e;
        e.lignes = rows(QStringLiteral("SELECT ID, TEXTE FROM `%1`.LIBELLES ORDER BY ID").arg(nom));
        e.sommes = rows(QStringLiteral("CHECKSUM TABLE `%1`.LIBELLES").arg(nom));
        e.routines = rows(QStringLiteral("SELECT ROUTINE_TYPE, ROUTINE_NAME, ROUTINE_DEFINITION, DEFINER, SQL_MODE "
                                         "FROM information_schema.ROUTINES WHERE ROUTINE_SCHEMA = ? ORDER BY ROUTINE_NAME"),
                          {nom});
        e.declencheurs = rows(QStringLiteral("SELECT TRIGGER_NAME, ACTION_STATEMENT, DEFINER FROM "
                                             "information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = ?"),
                              {nom});
        // A set: the server lists it in the order its grant cache happens to keep.
        e.droits = rows(QStringLiteral("SHOW GRANTS FOR '%1'@'%'").arg(compte));
        e.droits.sort();
        return e;
    }
    // The state once restored: the database's routines and trigger defined by
    // its own account, never the image's definer.
    static Etat restauree(Etat e, const QString &nom)
    {
        const QString code = CompteCodeBase(nom) + QStringLiteral("@%");
        e.routines.replaceInStrings(QStringLiteral("\tQobInst@%\t"), u'\t' + code + u'\t');
        e.declencheurs.replaceInStrings(QRegularExpression(QStringLiteral("\tQobInst@%$")), u'\t' + code);
        return e;
    }
    // What a database holds, to compare whole: its tables with their row
    // counts, its routines and triggers with their definers.
    static QStringList contenuBase(const QString &nom)
    {
        QStringList contenu;
        const QString tables =
            QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE TABLE_SCHEMA = ? ORDER BY 1");
        for (const QString &table : rows(tables, {nom}))
            contenu << table + u'\t' + rows(QStringLiteral("SELECT COUNT(*) FROM `%1`.`%2`").arg(nom, table)).value(0);
        contenu += rows(QStringLiteral("SELECT ROUTINE_TYPE, ROUTINE_NAME, MD5(ROUTINE_DEFINITION), DEFINER FROM "
                                       "information_schema.ROUTINES WHERE ROUTINE_SCHEMA = ? ORDER BY 2"),
                        {nom});
        contenu += rows(QStringLiteral("SELECT TRIGGER_NAME, MD5(ACTION_STATEMENT), DEFINER FROM "
                                       "information_schema.TRIGGERS WHERE TRIGGER_SCHEMA = ? ORDER BY 1"),
                        {nom});
        return contenu;
    }
    QStringList temoin() const { return rows(QStringLiteral("SELECT ID FROM `%1`.TEMOIN ORDER BY ID").arg(autre)); }
    bool baseExiste(const QString &nom) const
    {
        return !rows(QStringLiteral("SELECT 1 FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = ?"), {nom}).isEmpty();
    }

    // The installation's key, as the program derives the images' passwords.
    static QByteArray cle()
    {
        return GetCleDerivationAdmin(kListe, kMarqueurRozIroda);
    }

    // The data module of the chosen database, as the program makes it.
    std::unique_ptr<Ostrel::TdmSauvRest> moduleSauvRest(bool historique = true)
    {
        return std::make_unique<Ostrel::TdmSauvRest>(Ostrel::TdmSauvRest::ContexteBaseCourante(*dm), historique);
    }

    // Ostrel started with the test database chosen.
    void demarre()
    {
        start();
        choose(QStringLiteral("Base de test"));
    }

    // What the user does in the next modal window of that kind; any other
    // window is cancelled.
    template <class Fenetre>
    void quandAffichee(std::function<void(Fenetre &)> acte)
    {
        actes.append([acte](QDialog *fenetre) {
            auto *voulue = qobject_cast<Fenetre *>(fenetre);
            if (voulue)
                acte(*voulue);
            return voulue != nullptr;
        });
    }

    // Replaces the edit's text by typing it.
    static void tape(QLineEdit *edit, const QString &texte)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, texte);
    }

    // A genuine backup's script, read back with the image's password.
    QByteArray scriptAuthentique()
    {
        const Ostrel::ImageFaite image = moduleSauvRest(false)->CreeImage(images(), {}, {});
        ZipArchive zip;
        EXPECT_TRUE(zip.open(image.Chemin, ZipArchive::Mode::Read));
        const QString entree = zip.entries().first().name;
        QByteArray script;
        EXPECT_TRUE(zip.read(0, &script, Ostrel::MotDePasseImage(entree, cle()).toLatin1())) << zip.errorString().toStdString();
        zip.close();
        QFile::remove(image.Chemin);
        return script;
    }

    // The image, written where no backup of the test lies.
    QString fabrique(const Fabrication &f)
    {
        const QString chemin = env->path(QStringLiteral("hostiles/KWEN_20110304_102030.mbk"));
        QDir().mkpath(QFileInfo(chemin).absolutePath());
        QFile::remove(chemin);
        ZipArchive zip;
        EXPECT_TRUE(zip.open(chemin, ZipArchive::Mode::Update));
        const QByteArray cleImage = f.cle.isEmpty() ? cle() : f.cle;
        const QByteArray motDePasse = f.chiffree ? Ostrel::MotDePasseImage(f.entree, cleImage).toLatin1() : QByteArray();
        EXPECT_TRUE(zip.addData(f.script, f.entree, 0600, motDePasse)) << zip.errorString().toStdString();
        EXPECT_TRUE(zip.setEntryComment(zip.indexOf(f.entree), f.commentaire));
        if (f.deuxEntrees) {
            EXPECT_TRUE(zip.addData(f.script, QStringLiteral("7654321_98.tmp"), 0600,
                                    Ostrel::MotDePasseImage(QStringLiteral("7654321_98.tmp"), cle()).toLatin1()));
        }
        EXPECT_TRUE(zip.commit()) << zip.errorString().toStdString();
        zip.close();
        if (f.abime) {
            QFile file(chemin);
            EXPECT_TRUE(file.open(QIODevice::ReadWrite));
            QByteArray octets = file.readAll();
            f.abime(octets);
            file.resize(0);
            file.seek(0);
            file.write(octets);
        }
        return chemin;
    }

    // An image of the script as a backup of `nom` (the test's database when empty) makes it.
    Fabrication authentiqueDe(const QByteArray &script, const QString &nom = {}) const
    {
        Fabrication f;
        f.script = script;
        f.commentaire = (nom.isEmpty() ? base : nom).toLatin1();
        return f;
    }

    QString images() const { return env->path(QStringLiteral("images")); }
    QStringList fichiersImages() const { return QDir(images()).entryList(QDir::Files | QDir::Hidden); }

    QString base, compte, autre;
    QList<TMsgDlgButtons> boutons;
    std::function<int(const MessageDlgShown &)> reponse;
    QList<std::function<bool(QDialog *)>> actes;
    std::unique_ptr<ModalWindows> fenetres;
};
