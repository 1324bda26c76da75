// Every dialog of the establishment and boarding features whose OK runs a
// check or a write that may refuse, driven by real clicks while the family's
// real message box runs its own event loop, answered by a timer as a user
// answers it: a refusal keeps the dialog open with what was typed and the
// focus on the field to correct; once corrected, OK closes the dialog with
// its result and what it wrote is stored.
#include "BoardingFixture.h"

#include "ChargesCommunes.h"
#include "ImageComboBox.h"
#include "InfoEtab.h"
#include "InitEtab.h"
#include "NumberEdit.h"
#include "PropertyApp.h"
#include "PropertySAH.h"
#include "ProprietesSAHService.h"
#include "RadioGroup.h"
#include "RefusalTable.h"
#include "SACD.h"
#include "SS_Cat_Lib_Etab.h"
#include "SelectEtab.h"
#include "SelectVersement.h"
#include "StringGridMod1.h"
#include "UBoutonsVek.h"
#include "UdmVersement.h"
#include "Versement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>

namespace {

class DialogRefusals : public BoardingFixture
{
protected:
    void SetUp() override
    {
        BoardingFixture::SetUp();
        if (HasFatalFailure() || IsSkipped())
            return;
        ProprietesSAHService::Enregistre({});
        // The real boxes, answered by the table's runner.
        SetMessageDlgResponder(nullptr);
        dm->KeyIniFile->SetKey(QStringLiteral("VEK\\Migrate"));
        for (const auto &[key, val] : {std::pair{"CloseAfterMigrate", "O"}, {"Constante", "N"}, {"CodeGestion", "O"},
                                       {"CCompta", "c:\\compta.dbf"}, {"AliasVEK", "VEK2011"}})
            dm->KeyIniFile->WriteValue(QString::fromLatin1(key), QString::fromLatin1(val));
    }

    void TearDown() override
    {
        ProprietesSAHService::Enregistre({});
        BoardingFixture::TearDown();
    }
};

TEST_F(DialogRefusals, ARefusalKeepsTheDialogAsTypedAndTheCorrectionCloses)
{
    const QString nouveau = code(7390001);
    const QString mauvaiseCle = nouveau.left(7) + (nouveau.endsWith(u'A') ? u'B' : u'A');
    const auto lineTexts = [](std::initializer_list<QLineEdit *> edits) {
        QStringList texts;
        for (QLineEdit *edit : edits)
            texts << edit->text();
        return texts;
    };
    const RefusalCase cases[] = {
        {"new establishment, wrong check letter",
         "TfrmInitEtab",
         [this] { TfrmInitEtab(*dm).exec(); },
         [](QDialog &d) { return static_cast<TfrmInitEtab &>(d).BtOK; },
         [mauvaiseCle](QDialog &d) {
             auto &w = static_cast<TfrmInitEtab &>(d);
             TypeText(w.edNumero, mauvaiseCle);
             TypeText(w.edPatronyme, QStringLiteral("LYCEE DU REFUS"));
         },
         {},
         {QStringLiteral("Numéro d'établissement incorrect.")},
         [lineTexts](QDialog &d) {
             auto &w = static_cast<TfrmInitEtab &>(d);
             return lineTexts({w.edNumero, w.edPatronyme});
         },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmInitEtab &>(d).edNumero; },
         [nouveau](QDialog &d) { TypeText(static_cast<TfrmInitEtab &>(d).edNumero, nouveau); },
         mrOk},
        {"establishment parameters, boarding service without sub-category",
         "TfrmInfoEtab",
         [this] {
             admin(QStringLiteral("DELETE FROM SOUS_CATEGORIES WHERE ETABLISSEMENT_ID = '%1'").arg(etab));
             TfrmInfoEtab(*dm).exec();
         },
         [](QDialog &d) { return static_cast<TfrmInfoEtab &>(d).BtOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmInfoEtab &>(d);
             w.DBRGCollectivite->Item(0)->click();
             w.cbCollectivite->setEditText(QStringLiteral("AIN"));
             for (int page = 0; page < w.PageControl->count(); ++page)
                 if (w.PageControl->widget(page)->isAncestorOf(w.DBEdit3))
                     w.PageControl->setCurrentIndex(page);
             TypeText(w.DBEdit3, QStringLiteral("12 RUE DES ECOLES"));
             w.DBLookupComboBox2->setCurrentIndex(w.DBLookupComboBox2->count() - 1);
             w.DBRGSAH->Item(TfrmInfoEtab::Oui)->click();
         },
         {},
         {QStringLiteral("L'établissement %1 gère un Service Annexe d'Hébergement. Vous devez saisir les "
                         "sous-catégories d'hébergement.")
              .arg(etab)},
         [lineTexts](QDialog &d) {
             auto &w = static_cast<TfrmInfoEtab &>(d);
             return lineTexts({w.DBEdit2, w.DBEdit3}) << w.cbCollectivite->currentText()
                                                    << w.DBLookupComboBox2->currentText()
                                                    << QString::number(w.DBRGSAH->ItemIndex());
         },
         [](QDialog &d) {
             auto &w = static_cast<TfrmInfoEtab &>(d);
             return w.PageControl->currentWidget() == w.tsOthers && Within(w.DBRGSAH, d.focusWidget());
         },
         [](QDialog &d) { static_cast<TfrmInfoEtab &>(d).DBRGSAH->Item(TfrmInfoEtab::Non)->click(); },
         mrOk},
        {"shared charges above the open credits, leaving refused",
         "TfrmChargesCommunes",
         [this] {
             TfrmChargesCommunes w(*dm);
             w.Charge();
             w.exec();
         },
         [](QDialog &d) { return static_cast<TfrmChargesCommunes &>(d).btOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmChargesCommunes &>(d);
             TypeCell(w.SGM5, 1, w.LigneG(), QStringLiteral("125.5"));
         },
         {QStringLiteral("OK"), QStringLiteral("Non")},
         {QStringLiteral("Le total des participations n'est pas couvert par les crédits ouverts"),
          QStringLiteral("Quitter \"Ventilation des charges communes\" sans achever l'opération en cours\u00A0?")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmChargesCommunes &>(d);
             return QStringList{w.SGM5->Cells(1, w.LigneG())};
         },
         [](QDialog &) { return true; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmChargesCommunes &>(d);
             TypeCell(w.SGM5, 1, w.LigneG(), QStringLiteral("0"));
         },
         mrOk},
        {"application properties, wrong former password",
         "TfrmProperty",
         [this] { TfrmProperty(*dm).exec(); },
         [](QDialog &d) { return static_cast<TfrmProperty &>(d).btOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmProperty &>(d);
             w.pcProperty->setCurrentWidget(w.tsUtilisateur);
             TypeText(w.edOldMotPasse, QStringLiteral("FAUX"));
             TypeText(w.edNewMotPasse, QStringLiteral("NOUVEAU1"));
             TypeText(w.edConfMotPasse, QStringLiteral("NOUVEAU1"));
         },
         {},
         {QStringLiteral("Ancien mot de passe incorrect.")},
         [lineTexts](QDialog &d) {
             auto &w = static_cast<TfrmProperty &>(d);
             return lineTexts({w.edOldMotPasse, w.edNewMotPasse, w.edConfMotPasse});
         },
         [](QDialog &d) {
             auto &w = static_cast<TfrmProperty &>(d);
             return w.pcProperty->currentWidget() == w.tsUtilisateur && d.focusWidget() == w.edOldMotPasse;
         },
         [](QDialog &d) {
             auto &w = static_cast<TfrmProperty &>(d);
             for (QLineEdit *edit : {w.edOldMotPasse, w.edNewMotPasse, w.edConfMotPasse})
                 edit->clear();
         },
         mrOk},
        {"boarding options, au pair staff out of bounds",
         "TfrmPropertySAH",
         [this] {
             sousCategorie("IN0", QStringLiteral("Internes"));
             TfrmPropertySAH(*dm).exec();
         },
         [](QDialog &d) { return static_cast<TfrmPropertySAH &>(d).BtOK; },
         [](QDialog &d) {
             auto &w = static_cast<TfrmPropertySAH &>(d);
             w.rbYesINTERNAT->click();
             TypeText(w.edNBMAITRE, QStringLiteral("150"));
         },
         {},
         {QStringLiteral("Le nombre de maîtres au pair doit être compris entre 0 et 99.")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmPropertySAH &>(d);
             return QStringList{w.edNBMAITRE->text(), QString::number(w.rbYesINTERNAT->isChecked())};
         },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmPropertySAH &>(d).edNBMAITRE; },
         [](QDialog &d) { TypeText(static_cast<TfrmPropertySAH &>(d).edNBMAITRE, QStringLiteral("2")); },
         mrOk},
        {"sub-category of another establishment, the working one's number",
         "TfrmSS_Cat_Lib_Etab",
         [] { TfrmSS_Cat_Lib_Etab(0, QString(), QString()).exec(); },
         [](QDialog &d) { return static_cast<TfrmSS_Cat_Lib_Etab &>(d).btOK; },
         [this](QDialog &d) {
             auto &w = static_cast<TfrmSS_Cat_Lib_Etab &>(d);
             TypeText(w.edLib, QStringLiteral("Hébergés au lycée voisin"));
             TypeText(w.edEtab, etab);
         },
         {},
         {QStringLiteral("Numéro incorrect, il correspond à votre établissement de constatation.")},
         [lineTexts](QDialog &d) {
             auto &w = static_cast<TfrmSS_Cat_Lib_Etab &>(d);
             return lineTexts({w.edLib, w.edEtab});
         },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmSS_Cat_Lib_Etab &>(d).edEtab; },
         [](QDialog &d) { TypeText(static_cast<TfrmSS_Cat_Lib_Etab &>(d).edEtab, code(7390002)); },
         mrOk},
        {"attached establishment, invalid number",
         "TfrmSACD",
         [this] { TfrmSACD(etab).exec(); },
         [](QDialog &d) { return static_cast<TfrmSACD &>(d).BtOK; },
         [](QDialog &d) { TypeText(static_cast<TfrmSACD &>(d).edSACD, QStringLiteral("1234567Z")); },
         {},
         {QStringLiteral("Le numéro 1234567Z est incorrect.")},
         [lineTexts](QDialog &d) { return lineTexts({static_cast<TfrmSACD &>(d).edSACD}); },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmSACD &>(d).edSACD; },
         [](QDialog &d) { TypeText(static_cast<TfrmSACD &>(d).edSACD, code(7390003)); },
         mrOk},
    };
    for (const RefusalCase &c : cases)
        RunRefusalCase(c);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?"), {nouveau}), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT ADRESSE1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ?"), {etab}).toString().trimmed(),
              QStringLiteral("12 RUE DES ECOLES"));
}

// What the program's own connection sees, inside the transaction of a window
// that writes in one (establishment parameters, boarding options).
int CountInProgram(TdmMain &dm, const QString &sql, const QVariantList &values)
{
    QSqlQuery query(dm.Connection());
    EXPECT_TRUE(query.prepare(sql)) << sql.toStdString();
    for (const QVariant &value : values)
        query.addBindValue(value);
    EXPECT_TRUE(query.exec() && query.next()) << sql.toStdString();
    return query.value(0).toInt();
}

// The writes of the parameters' attached establishments, the boarding
// options' sub-categories and the flat-rate payments, each refused by a row
// the program wrote first.
TEST_F(DialogRefusals, ARefusedWriteKeepsTheDialogAsTypedAndTheCorrectionIsStored)
{
    const QString rattache = code(7390011), autre = code(7390012), hote = code(7390013);
    bound(QStringLiteral("UPDATE ETABLISSEMENTS SET STATUT_JURIDIQUE = '2' WHERE ETABLISSEMENT_ID = ?"), {etab});
    admin(QStringLiteral("CALL SPINSERTETABSACD('%1', '%2', @c)").arg(rattache, etab));
    sousCategorie("IN0", QStringLiteral("Internes"));
    // A host named on the establishment's boarders' line, as the assistant saves it.
    bound(QStringLiteral("INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE, MONTANT_1, MONTANT_2) "
                         "VALUES (?, 'INE', ?, 100, 50)"),
          {etab, hote});
    TdmVersement versement(*dm);
    bool sacdEcrit = false, sousCategorieEcrite = false;
    const RefusalCase cases[] = {
        {"attached establishment: attached already",
         "TfrmSACD",
         [&] {
             TfrmInfoEtab parametres(*dm);
             parametres.show();
             parametres.PageControl->setCurrentWidget(parametres.tsStatut);
             parametres.btAdd->click();
             sacdEcrit = CountInProgram(*dm, QStringLiteral("SELECT COUNT(*) FROM ETAB_SACD WHERE ETABLISSEMENT_ID = ? "
                                                            "AND ETAB_ID = ?"),
                                        {etab, autre}) == 1;
         },
         [](QDialog &d) { return static_cast<TfrmSACD &>(d).BtOK; },
         [rattache](QDialog &d) { TypeText(static_cast<TfrmSACD &>(d).edSACD, rattache); },
         {},
         {QStringLiteral("Erreur de création du nouveau établissement SACD.")},
         [](QDialog &d) { return QStringList{static_cast<TfrmSACD &>(d).edSACD->text()}; },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmSACD &>(d).edSACD; },
         [autre](QDialog &d) { TypeText(static_cast<TfrmSACD &>(d).edSACD, autre); },
         mrOk,
         [&sacdEcrit] { return sacdEcrit; }},
        {"boarding sub-category: a label another kind has",
         "TfrmSS_Cat_Libelle",
         [&] {
             TfrmPropertySAH options(*dm);
             options.show();
             options.Ajouter(QStringLiteral("DF0"))->trigger();
             sousCategorieEcrite =
                 CountInProgram(*dm, QStringLiteral("SELECT COUNT(*) FROM SOUS_CATEGORIES WHERE ETABLISSEMENT_ID = ? "
                                                    "AND SAH_ID = 'DF0' AND LIBELLE = 'Demi-pensionnaires'"),
                                {etab}) == 1;
         },
         [](QDialog &d) { return static_cast<TfrmSS_Cat_Libelle &>(d).btOK; },
         [](QDialog &d) { TypeText(static_cast<TfrmSS_Cat_Libelle &>(d).edLib, QStringLiteral("Internes")); },
         {},
         {QStringLiteral("Ce libellé existe déjà dans cette sous-catégorie ou dans une autre sous-catégorie.")},
         [](QDialog &d) { return QStringList{static_cast<TfrmSS_Cat_Libelle &>(d).edLib->text()}; },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmSS_Cat_Libelle &>(d).edLib; },
         [](QDialog &d) {
             TypeText(static_cast<TfrmSS_Cat_Libelle &>(d).edLib, QStringLiteral("Demi-pensionnaires"));
         },
         mrOk,
         [&sousCategorieEcrite] { return sousCategorieEcrite; }},
        {"flat-rate payment: a name the database cannot hold",
         "TfrmVersement",
         [&] {
             TfrmSelectVersement liste(*dm, versement);
             liste.show();
             ASSERT_TRUE(QTest::qWaitFor([&liste] { return liste.DataSet()->isOpen(); }, 10000));
             liste.Add();
         },
         [](QDialog &d) { return static_cast<TfrmVersement &>(d).BtOK; },
         [hote](QDialog &d) {
             auto &w = static_cast<TfrmVersement &>(d);
             w.edEtablissement->setCurrentIndex(w.edEtablissement->findText(hote));
             TypeText(w.edPatronyme, QStringLiteral("Lycée Ωmega"));
             TypeText(w.edAdresse1, QStringLiteral("3 rue du Port"));
             TypeText(w.edCode_postal, QStringLiteral("33000"));
             TypeText(w.edVille, QStringLiteral("BORDEAUX"));
         },
         {},
         {QStringLiteral("Erreur de création du nouveau versement forfaitaire")},
         [](QDialog &d) {
             auto &w = static_cast<TfrmVersement &>(d);
             return QStringList{w.edEtablissement->currentText(), w.edPatronyme->text(), w.edAdresse1->text(),
                                w.edCode_postal->text(), w.edVille->text()};
         },
         [](QDialog &d) { return d.focusWidget() == static_cast<TfrmVersement &>(d).edPatronyme; },
         [](QDialog &d) { TypeText(static_cast<TfrmVersement &>(d).edPatronyme, QStringLiteral("Lycée Omega")); },
         mrOk,
         [this, hote] {
             return count(QStringLiteral("SELECT COUNT(*) FROM VersementForfaitaires WHERE ETABLISSEMENT_ID = ? "
                                         "AND ETABLISSEMENT = ? AND PATRONYME = 'Lycée Omega' AND VILLE = 'BORDEAUX'"),
                          {etab, hote})
                 == 1;
         }},
    };
    for (const RefusalCase &c : cases)
        RunRefusalCase(c);
}

} // namespace
