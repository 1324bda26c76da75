// The boarding data module over the database: the total each LIGNES_SAH row
// adds to its code, the total set outright from the program's text, the
// insert of a row and the filtered reading of the rows.
#include "BoardingFixture.h"

#include "SqlDataSet.h"

namespace {

Montant m(const char *text)
{
    return *Montant::parse(QString::fromLatin1(text));
}

class DmSAHTest : public BoardingFixture
{
protected:
    int appelTotal(const QVariant &etabAppel, const QString &code, const QString &montant)
    {
        return appelLaxiste(QStringLiteral("CALL SPINSERTUPDATETOTALSAH(?, ?, ?, @c)"), {etabAppel, code, montant});
    }
};

// Every rule of the totals: count x price, the first amount, a rate in
// percent, the users' contribution by line, the common fund and the reversal
// by their mark; rounded to the currency's decimals from the exact product.
TEST_F(DmSAHTest, EachRowAddsItsCodesRuleToTheTotal)
{
    struct Case
    {
        const char *code;
        int ligne;
        const char *taux, *m1, *m2;
        int n;
        const char *attendu;   // nullptr: no total
    };
    std::vector<Case> cases;
    for (const char *code : {"IN0", "IN1", "DF0", "DF1", "DT0", "DT1", "CM", "RP", "PAIR", "TRS", "REPA", "CV"})
        cases.push_back({code, 0, "", "3", "1.255", 2, "3.76"});
    for (const char *code : {"IN2", "DP2", "RPE", "AR", "ONIL", "ARN", "RCP", "DCP", "SUB", "INE", "DPE"})
        cases.push_back({code, 0, "", "12.346", "99", 2, "12.35"});
    for (const char *code : {"DRI", "DRD", "DRF", "DRC"})
        cases.push_back({code, 0, "", "200", "12.5", 2, "25"});
    for (int ligne = 0; ligne <= 12; ++ligne) {
        const bool ajoute = QList<int>{1, 2, 4, 5, 8, 10}.contains(ligne);
        cases.push_back({"PCC", ligne, "", "7", "12.346", 2, ajoute ? "12.35" : "-12.35"});
    }
    const Case autres[] = {
        {"FCSH", 1, "T", "200", "5", 2, "10"},       {"FCSH", 1, "M", "200", "5", 2, "1000"},
        {"FCSH", 0, "G", "200", "5", 2, "1000"},     {"RPI", 2, "T", "333", "1.5", 2, "4.99"},
        {"RPI", 2, "T ", "333", "1.5", 0, "5"},      {"IN0", 0, "", "3", "1.5", 0, "4"},
        {"IN0", 0, "", "3", "1.55", 0, "5"},         {"PCC", 3, "", "0", "2.5", 0, "-2"},
        {"IN0  ", 0, "", "2", "10", 2, "20"},        {"XYZ", 0, "", "2", "10", 2, nullptr},
        {"MONT", 0, "", "2", "10", 2, nullptr},      {"CN", 0, "", "2", "10", 2, nullptr},
    };
    cases.insert(cases.end(), std::begin(autres), std::end(autres));

    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " ligne " + std::to_string(c.ligne) + " N=" + std::to_string(c.n));
        bound(QStringLiteral("DELETE FROM TOTAL_SAH WHERE ETABLISSEMENT_ID = ?"), {etab});
        if (sah->NbDecimales() != c.n)
            decimales(c.n);
        const QString code = QString::fromLatin1(c.code);
        sah->ApplyDeltaTotalSAH(code, c.ligne, QString::fromLatin1(c.taux), m(c.m1), m(c.m2));
        const QString trouve = total(code.trimmed().toLatin1().constData());
        if (c.attendu)
            EXPECT_EQ(Montant::fromSqlValue(trouve), m(c.attendu));
        else
            EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TOTAL_SAH WHERE ETABLISSEMENT_ID = ?"), {etab}), 0);
    }
}

// The first row of a code creates its total; the next ones add to it, and a
// code without rule leaves the totals as they are.
TEST_F(DmSAHTest, TheFirstDeltaCreatesTheTotalTheNextOnesAdd)
{
    totalSAH("CN", "500");
    sah->ApplyDeltaTotalSAH(QStringLiteral("REPA"), 0, QString(), m("100"), m("3.5"));
    sah->ApplyDeltaTotalSAH(QStringLiteral("REPA"), 0, QString(), m("20"), m("4"));
    sah->ApplyDeltaTotalSAH(QStringLiteral("PCC"), 7, QString(), m("0"), m("30"));
    sah->ApplyDeltaTotalSAH(QStringLiteral("PCC"), 1, QString(), m("10"), m("100"));
    sah->ApplyDeltaTotalSAH(QStringLiteral("XYZ"), 0, QString(), m("1"), m("1"));
    EXPECT_EQ(rows("TOTAL_SAH"), (QStringList{etab + QStringLiteral("|CN|500.0000"),
                                              etab + QStringLiteral("|PCC|70.0000"),
                                              etab + QStringLiteral("|REPA|430.0000")}));
}

// The total set outright: the program passes its formatted text, the
// procedure trims it and stores it exactly, and refuses what is not a
// number or not one of the entry's codes, whatever the session lets through.
TEST_F(DmSAHTest, ATotalIsSetFromTheProgramsTextExactly)
{
    EXPECT_EQ(sah->InsertUpdateTotalSAH(etab, QStringLiteral("CN"), m("1234.5")), 0);
    EXPECT_EQ(total("CN"), QStringLiteral("1234.5000"));
    EXPECT_EQ(sah->InsertUpdateTotalSAH(etab, QStringLiteral("CN"), m("-0.004")), 0);
    EXPECT_EQ(total("CN"), QStringLiteral("0.0000"));
    EXPECT_TRUE(hasLog(QStringLiteral("Information"), QStringLiteral("Insertion ou mise à jour de TOTAL_SAH réussie.")));

    EXPECT_EQ(sah->InsertUpdateTotalSAH(etab, QStringLiteral("XYZ"), m("5")), 4);
    EXPECT_TRUE(shown(QStringLiteral("Une erreur est intervenue dans la mise à jour de TOTAL_SAH.")));

    struct Case
    {
        const char *code, *texte;
        int attendu;
        const char *total;
    };
    const Case cases[] = {
        {"ONIL", "         150.25", 0, "150.2500"}, {"ONIL", " -12 ", 0, "-12.0000"},
        {"ONIL  ", "7.1234", 0, "7.1234"},          {"ONIL", "abc", 4, "7.1234"},
        {"ONIL", "1.23456", 4, "7.1234"},           {"ONIL", "", 4, "7.1234"},
        {"ONIL", "1,5", 4, "7.1234"},               {"ONIL", "1e3", 4, "7.1234"},
        {"onil", "3", 4, "7.1234"},                 {"ONILX", "3", 4, "7.1234"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.code) + " «" + c.texte + "»");
        EXPECT_EQ(appelTotal(etab, QString::fromLatin1(c.code), QString::fromLatin1(c.texte)), c.attendu);
        EXPECT_EQ(total("ONIL"), QString::fromLatin1(c.total));
    }
    EXPECT_EQ(appelTotal(code(7199999), QStringLiteral("ONIL"), QStringLiteral("1")), 2);
    EXPECT_EQ(appelTotal(etab + QStringLiteral("X"), QStringLiteral("ONIL"), QStringLiteral("1")), 4);
}

// The filter of the entry's reading: the code and, when given, the letter,
// both compared without the blanks around them.
TEST_F(DmSAHTest, TheReadingKeepsTheRowsOfTheFilter)
{
    bound(QStringLiteral("INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE, LIGNE_PCC, TAUX_MONTANT_GLOBAL) "
                         "VALUES (?, 'FCSH ', 'fcsh taux', 2, 'T'), (?, 'FCSH', 'fcsh global', 0, 'G'), "
                         "(?, 'FCSH', 'fcsh montant', 1, 'M'), (?, 'RPI  ', 'rpi taux', 1, 'T'), "
                         "(?, 'RPI', 'rpi global', 0, 'G'), (?, 'IN0  ', 'in0 b', 1, NULL), "
                         "(?, 'IN0', 'in0 a', 0, NULL), (?, 'IN1', 'in1', 0, NULL)"),
          {etab, etab, etab, etab, etab, etab, etab, etab});
    bound(QStringLiteral("INSERT INTO LIGNES_SAH (ETABLISSEMENT_ID, SAH_ID, LIBELLE) VALUES (?, 'IN0', 'autre')"),
          {code(7199998)});
    struct Case
    {
        const char *filtre;
        QStringList libelles;
    };
    const Case cases[] = {
        {"FCSH|G", {"fcsh global"}},
        {"RPI|T", {"rpi taux"}},
        {"IN0|", {"in0 a", "in0 b"}},
        {"FCSH |", {"fcsh global", "fcsh montant", "fcsh taux"}},
        {"FCSH| M ", {"fcsh montant"}},
        {"DF0|", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.filtre);
        sah->OuvreLignesSAH(QString::fromLatin1(c.filtre));
        QStringList libelles;
        for (sah->tqGetLignesSAH->first(); !sah->tqGetLignesSAH->eof(); sah->tqGetLignesSAH->next())
            libelles << sah->tqGetLignesSAH->field(QStringLiteral("LIBELLE")).asString();
        EXPECT_EQ(libelles, c.libelles);
    }
}

// A row written with the entry's insert: NULL where a text is not given,
// amounts to the ten-thousandth.
TEST_F(DmSAHTest, TheInsertWritesNullTextsAndExactAmounts)
{
    TLigneSAH ligne;
    ligne.Code = QStringLiteral("FCSH");
    ligne.Montant2 = m("1234.5678");
    ligne.Montant3 = m("-0.0001");
    ligne.Ligne = 3;
    ligne.TxMontGlob = QStringLiteral("T");
    ligne.Categorie = QStringLiteral("IN0");
    sah->InsertLigneSAH(ligne);
    ligne.Code = QStringLiteral("IN1");
    ligne.Libelle = QStringLiteral("Internes extérieurs");
    ligne.CodeEtab = code(7199997);
    ligne.TxMontGlob = QString();
    ligne.Categorie = QString();
    sah->InsertLigneSAH(ligne);
    EXPECT_EQ(texte(QStringLiteral("SELECT CONCAT_WS('|', SAH_ID, COALESCE(LIBELLE, 'NULL'), "
                                   "COALESCE(ETABLISSEMENT, 'NULL'), MONTANT_1, MONTANT_2, MONTANT_3, LIGNE_PCC, "
                                   "COALESCE(TAUX_MONTANT_GLOBAL, 'NULL'), COALESCE(CATEGORIE, 'NULL')) "
                                   "FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ? ORDER BY LIGNE_ID"),
                    {etab}),
              QStringLiteral("FCSH|NULL|NULL|0.0000|1234.5678|-0.0001|3|T|IN0"));
    EXPECT_EQ(texte(QStringLiteral("SELECT CONCAT_WS('|', LIBELLE, ETABLISSEMENT, COALESCE(CATEGORIE, 'NULL')) "
                                   "FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = ? AND SAH_ID = 'IN1'"),
                    {etab}),
              QStringLiteral("Internes extérieurs|%1|NULL").arg(code(7199997)));
}

} // namespace
