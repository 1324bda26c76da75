#pragma once
// What the actions and the sessions run against: the private Firebird server
// (drive F: of the server 127.0.0.1), the installer's folder of the fixtures,
// the catalogue's groups on F:, Firebird databases and an image copied from
// templates made once a run, and the registry of restored databases. Boxes
// are recorded and answered Yes or OK; the tools' progress windows run and
// their failure reports are closed.

#include "FirebirdFixture.h"
#include "ModalWindows.h"

#include "UDMSvg.h"
#include "UListAppliPelrick.h"

#include <QString>
#include <QStringList>

#include <memory>

class SessionFixture : public FirebirdFixture
{
protected:
    SessionFixture();
    ~SessionFixture() override;
    void SetUp() override;

    // The host path of a path under F:.
    QString F(const QString &relative) const { return driveF + u'/' + relative; }
    // A database whose table T holds one row with that text.
    void PutDatabase(const QString &hostPath, const QString &row);
    // An image of a database whose table T holds 'image'.
    void PutImage(const QString &hostPath);
    // The registry of restored databases on F:.
    void PutRegistry();
    // Its rows "CHEMIN|ACTIF".
    QStringList Registered() const;
    // The text of table T, "" when the database cannot be read.
    QString RowOf(const QString &hostPath) const;
    // A Firebird user nobody else's test uses, deleted at the end.
    QString NewUser(const char *prefix);
    // Every file under a folder, their contents joined.
    static QByteArray AllFilesUnder(const QString &hostFolder);

    QString installerFolder;
    std::unique_ptr<TListAppliPelrick> catalogue;
    TDMSvg registry;
    QStringList boxes;
    QStringList users;

private:
    ModalWindows m_windows;
};
