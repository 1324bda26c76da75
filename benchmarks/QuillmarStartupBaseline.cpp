// The bare program beside Quillmar's start-up: one PBKDF2 derivation of a
// typed password with the stored form's parameters (OpenSSL), a connection to
// the database, the user marked in use, a window shown. Run by
// quillmar_startup_benchmark, which watches the mark and ends it.
//   quillmar_startup_baseline <database>
#include <QApplication>
#include <QMainWindow>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>

#include <openssl/evp.h>
#include <openssl/rand.h>

namespace {

// The parameters of a stored password: SHA-256, 120,000 iterations, a 16-byte salt, 32 bytes.
bool deriveOnce()
{
    const QByteArray password = QByteArrayLiteral("VEK");
    unsigned char salt[16];
    unsigned char hash[32];
    return RAND_bytes(salt, sizeof salt) == 1
           && PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), salt, sizeof salt, 120000, EVP_sha256(),
                                sizeof hash, hash) == 1;
}

int fail(const QString &message)
{
    QTextStream(stderr) << "quillmar_startup_baseline : " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (app.arguments().size() < 2)
        return fail(QStringLiteral("usage : quillmar_startup_baseline <base>"));
    if (!deriveOnce())
        return fail(QStringLiteral("dérivation impossible"));
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"));
    db.setHostName(qEnvironmentVariable("VEK_DB_HOST", QStringLiteral("127.0.0.1")));
    db.setPort(qEnvironmentVariableIntValue("VEK_DB_PORT"));
    db.setUserName(qEnvironmentVariable("VEK_DB_ADMIN_USER", QStringLiteral("QobInst")));
    db.setPassword(qEnvironmentVariable("VEK_DB_ADMIN_PASSWORD"));
    db.setDatabaseName(app.arguments().at(1));
    if (!db.open())
        return fail(db.lastError().text());
    QSqlQuery mark(db);
    if (!db.transaction() || !mark.exec(QStringLiteral("UPDATE UTILISATEURS SET CONNECTE = 'O' WHERE NOM = 'KWENUSER'"))
        || !db.commit())
        return fail(mark.lastError().text());
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Programme nu"));
    window.resize(800, 600);
    window.show();
    return app.exec();
}
