#pragma once
// What the management-code list does with the database, apart from any
// window: the working establishment's codes (the null code aside), the code
// of the current row and of the row to go to after a deletion, the enabling
// of the list's commands, the writes through SPINSERTUPDATECODEGESTION and
// SPDELETECODEGESTION with their log entries and messages, and the report.

#include "StructureListData.h"

#include <QVariantList>

class SqlStoredProc;

struct TCodeGestionLigne
{
    QString Code;
    QString Libelle;
};

class CodesGestionData : public StructureListData
{
    Q_OBJECT
public:
    explicit CodesGestionData(TdmMain &dm, QObject *owner = nullptr);

    QVariantList Parametres() const override;
    TListCommands Commandes() override;

    // What finds a code in the list again after a write.
    static QString ChampsCle() { return QStringLiteral("GESTION_ID; ETABLISSEMENT_ID"); }
    static QVariantList ValeursCle(const QString &Code);

    TCodeGestionLigne LigneCourante() const;
    // The code of the row after the current one, or of the row before it on
    // the last row; "-1" when there is none.
    QString CodeSuivant() const;

    // Each write logs and shows its outcome; true when the code was written.
    bool Ajouter(const QString &Code, const QString &Libelle);
    bool Modifier(const QString &Code, const QString &Libelle);
    bool Supprimer(const QString &Code);

    SqlStoredProc *spInsertUpdateCodeGestion;
    SqlStoredProc *spDeleteCodeGestion;
    // "Liste des codes de gestion": every code of the list.
    ListReport *ppReportCodeGestions;

private:
    bool Ecrire(int Create, const QString &Code, const QString &Libelle);
};
