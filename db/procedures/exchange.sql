-- Procedures of the exchange subsystem: the yearly renewal used by the
-- migration (the chart of accounts and an establishment's chapters carried to
-- the next year; rows the new year already has are kept) and the section
-- totals an attached establishment sends its supporting establishment.
-- Convention: db/README.md.

DELIMITER //

-- Brings the chart of accounts just copied from the budget-accounting
-- application to this database's rules, so that the next year's chart made
-- from it (SPCREATEPLANNP1) holds accounts the entry accepts: account codes
-- padded to their seven characters, and an account without use type takes
-- the one of its class, 'D' for class 6 and 'R' for class 7. The accounts of
-- the other classes keep theirs (an empty type serves both sides).
CREATE PROCEDURE SPUPDATEPLAN()
MODIFIES SQL DATA
BEGIN
  UPDATE PLAN_COMPTES SET COMPTE_ID = RPAD(COMPTE_ID, 7, ' ') WHERE CHAR_LENGTH(COMPTE_ID) < 7;
  UPDATE PLAN_COMPTES SET TYPE_UTILISATION = IF(LEFT(COMPTE_ID, 1) = '6', 'D', 'R')
  WHERE COALESCE(TRIM(TYPE_UTILISATION), '') = '' AND LEFT(COMPTE_ID, 1) IN ('6', '7');
END//

-- Both renewal procedures check their arguments first (checks.sql) and raise
-- their sentence: a year missing or not a whole number from 1901 to 9999, a
-- code missing, too long or not in capitals.
CREATE PROCEDURE SPCREATEPLANNP1(IN AYEAR VARCHAR(64), IN ANEWYEAR VARCHAR(64),
                                 IN ATYPE_ETABLISSEMENT VARCHAR(4000) CHARACTER SET utf8mb4)
MODIFIES SQL DATA
BEGIN
  DECLARE an INT DEFAULT VEK_ANNEE(AYEAR);
  DECLARE anSuivant INT DEFAULT VEK_ANNEE(ANEWYEAR);
  IF an IS NULL OR anSuivant IS NULL THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Exercice incorrect.$*$';
  END IF;
  IF ATYPE_ETABLISSEMENT IS NULL OR NOT VEK_CODE_VALIDE(ATYPE_ETABLISSEMENT, 1) THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Type de plan comptable incorrect.$*$';
  END IF;
  INSERT INTO PLAN_COMPTES (ANNEE, TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE, TYPE_UTILISATION, OP_CAPITAL)
  SELECT anSuivant, P.TYPE_ETABLISSEMENT, P.COMPTE_ID, P.LIBELLE, P.TYPE_UTILISATION, P.OP_CAPITAL
  FROM PLAN_COMPTES P
  WHERE P.ANNEE = an AND P.TYPE_ETABLISSEMENT = ATYPE_ETABLISSEMENT
    AND NOT EXISTS (SELECT 1 FROM PLAN_COMPTES N
                    WHERE N.ANNEE = anSuivant AND N.TYPE_ETABLISSEMENT = P.TYPE_ETABLISSEMENT
                      AND N.COMPTE_ID = P.COMPTE_ID);
END//

CREATE PROCEDURE SPCREATECHAPITRENP1(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4, IN AYEAR VARCHAR(64),
                                     IN ANEWYEAR VARCHAR(64))
MODIFIES SQL DATA
BEGIN
  DECLARE an INT DEFAULT VEK_ANNEE(AYEAR);
  DECLARE anSuivant INT DEFAULT VEK_ANNEE(ANEWYEAR);
  IF an IS NULL OR anSuivant IS NULL THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Exercice incorrect.$*$';
  END IF;
  IF AETAB IS NULL OR TRIM(AETAB) = '' OR NOT VEK_CODE_VALIDE(AETAB, 8) THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Numéro d''établissement incorrect.$*$';
  END IF;
  INSERT INTO CHAPITRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, LIBELLE, TYPE_CHAPITRE, CODE_SERVICE,
                         RESTAURATION, IMMOBILIER, RESERVE)
  SELECT C.ETABLISSEMENT_ID, anSuivant, C.CHAPITRE_ID, C.LIBELLE, C.TYPE_CHAPITRE, C.CODE_SERVICE,
         C.RESTAURATION, C.IMMOBILIER, C.RESERVE
  FROM CHAPITRES C
  WHERE C.ETABLISSEMENT_ID = AETAB AND C.ANNEE = an
    AND NOT EXISTS (SELECT 1 FROM CHAPITRES N
                    WHERE N.ETABLISSEMENT_ID = C.ETABLISSEMENT_ID AND N.ANNEE = anSuivant
                      AND N.CHAPITRE_ID = C.CHAPITRE_ID);
END//

-- The section totals of an establishment's budget, as its supporting
-- establishment's pieces add them, into the CUMULS row (AETAB, AETABSACD),
-- replaced. _COURS is the running year AYEAR - 1, _PREPA the year in
-- preparation AYEAR. Each year is balanced by EQUILIBRE_SECTIONS, whose
-- section rule is CUMULS_BUDGET's (service 'Z' the second section):
--   SEC1 = D1 + Pos(AEXCEDENT): the first section with its transfer;
--   SEC2 = D2 + Neg(AEXCEDENT) + Pos(DELTAFR): the second section with its
--          transfer and the increase of the working capital;
--   EXC  = Pos(AEXCEDENT) + Neg(AEXCEDENT): the transfer between them.
-- So SEC1 + SEC2 is the gross total of both sections (ATOTAL), and less EXC
-- their net total, as the establishment's own B1.3 and B1.5 print them.
-- COD_ERROR: 0 done, 2 AETAB is no establishment, 4 invalid argument (a code
-- of 1 to 8 characters of Windows-1252 in capitals, a whole year from 1901
-- to 9999).
CREATE PROCEDURE SPCALCULCUMULS(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4,
                                IN AETABSACD VARCHAR(4000) CHARACTER SET utf8mb4, IN AYEAR VARCHAR(64),
                                OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE d1, r1, d2, r2, excedent, deltafr, total DECIMAL(18,4);
  DECLARE sec1Cours, sec2Cours, excCours DECIMAL(18,4);
  DECLARE an INT DEFAULT VEK_ANNEE(AYEAR);
  DECLARE etab, sacd VARCHAR(8);
  IF AETAB IS NULL OR TRIM(AETAB) = '' OR NOT VEK_CODE_VALIDE(AETAB, 8)
     OR AETABSACD IS NULL OR TRIM(AETABSACD) = '' OR NOT VEK_CODE_VALIDE(AETABSACD, 8) OR an IS NULL THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET etab = AETAB, sacd = AETABSACD;
  IF NOT EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = etab) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  CALL EQUILIBRE_SECTIONS(etab, an - 1, d1, r1, d2, r2, excedent, deltafr, total);
  SET sec1Cours = d1 + GREATEST(excedent, 0);
  SET sec2Cours = d2 + GREATEST(-excedent, 0) + GREATEST(deltafr, 0);
  SET excCours = ABS(excedent);
  CALL EQUILIBRE_SECTIONS(etab, an, d1, r1, d2, r2, excedent, deltafr, total);
  DELETE FROM CUMULS WHERE ETABLISSEMENT_ID = etab AND ETABLISSEMENT = sacd;
  INSERT INTO CUMULS (ETABLISSEMENT_ID, ETABLISSEMENT, SEC1_COURS, SEC1_PREPA, SEC2_COURS, SEC2_PREPA,
                      EXC_COURS, EXC_PREPA)
  VALUES (etab, sacd, sec1Cours, d1 + GREATEST(excedent, 0), sec2Cours,
          d2 + GREATEST(-excedent, 0) + GREATEST(deltafr, 0), excCours, ABS(excedent));
  SET COD_ERROR = 0;
END//

-- The provisional budget of an establishment for the year in preparation AYEAR,
-- exported before the control authorities' result is known. Its rule:
--   - it holds the accounts (chapter, chapter type, account) that have budget
--     lines both in AYEAR and in the running year AYEAR - 1;
--   - an account's amount is the smaller of its two years' totals, or the
--     prepared total when the local authority's and the academic authority's
--     agreements (ACOL, AACA) are both 'O';
--   - the establishment's provisional lines of AYEAR are replaced by one line
--     per such account, with the null management code (five blanks), that
--     amount, the latest entry date of its prepared lines and the chapter type.
-- NB_RECORD: the number of lines written (0: no account is in both years).
-- Arguments are checked by the shared checks (checks.sql) whatever the
-- session's sql_mode: a bad one (an establishment code of 1 to 8 characters
-- in capitals, a whole year from 1901 to 9999, agreements 'O' or 'N') is
-- refused with its sentence and writes nothing.
CREATE PROCEDURE SPCALCULBUDGET(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4, IN AYEAR VARCHAR(64) CHARACTER SET utf8mb4,
                                IN ACOL VARCHAR(4000) CHARACTER SET utf8mb4, IN AACA VARCHAR(4000) CHARACTER SET utf8mb4,
                                OUT NB_RECORD INT)
MODIFIES SQL DATA
BEGIN
  DECLARE vEtab VARCHAR(8) CHARACTER SET latin1;
  DECLARE vAnnee INT;
  DECLARE vAccord TINYINT;
  IF AETAB IS NULL OR TRIM(AETAB) = '' OR NOT VEK_CODE_VALIDE(AETAB, 8) OR VEK_ANNEE(AYEAR) IS NULL
     OR ACOL IS NULL OR BINARY ACOL NOT IN ('O', 'N') OR AACA IS NULL OR BINARY AACA NOT IN ('O', 'N') THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Paramètres du calcul du budget provisoire incorrects.$*$';
  END IF;
  -- Latin1 locals, so that the keys compare without conversion.
  SET vEtab = AETAB;
  SET vAnnee = VEK_ANNEE(AYEAR);
  SET vAccord = (BINARY ACOL = 'O' AND BINARY AACA = 'O');
  DELETE FROM LIGNES_PROVISOIRES WHERE ETABLISSEMENT_ID = vEtab AND ANNEE = vAnnee;
  INSERT INTO LIGNES_PROVISOIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT,
                                  DATE_SAISIE, TYPE_CHAPITRE)
  SELECT vEtab, vAnnee, P.CHAPITRE_ID, P.COMPTE_ID, '     ',
         IF(vAccord, P.TOTAL, LEAST(P.TOTAL, C.TOTAL)), P.DATE_SAISIE, P.TYPE_CHAPITRE
  FROM (SELECT CHAPITRE_ID, TYPE_CHAPITRE, COMPTE_ID, SUM(MONTANT) AS TOTAL, MAX(DATE_SAISIE) AS DATE_SAISIE
        FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = vEtab AND ANNEE = vAnnee
        GROUP BY CHAPITRE_ID, TYPE_CHAPITRE, COMPTE_ID) P
  JOIN (SELECT CHAPITRE_ID, TYPE_CHAPITRE, COMPTE_ID, SUM(MONTANT) AS TOTAL
        FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = vEtab AND ANNEE = vAnnee - 1
        GROUP BY CHAPITRE_ID, TYPE_CHAPITRE, COMPTE_ID) C
    ON C.CHAPITRE_ID = P.CHAPITRE_ID AND C.TYPE_CHAPITRE = P.TYPE_CHAPITRE AND C.COMPTE_ID = P.COMPTE_ID;
  SET NB_RECORD = ROW_COUNT();
END//

-- The provisional amounts of one chapter's accounts, as SPCALCULBUDGET
-- computes them with the same agreements (ACOL, AACA): one row per account
-- found in the chapter of type ATYPE both in AYEAR and in ACURRENTYEAR, with
-- its label in the chart ATYPE_ETABLISSEMENT of AYEAR. Columns ACOMPTE, ALIB,
-- AMONTANT, in account order. A bad argument is refused with its sentence.
CREATE PROCEDURE spcalculprovisoire(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4,
                                    IN AYEAR VARCHAR(64) CHARACTER SET utf8mb4,
                                    IN ACURRENTYEAR VARCHAR(64) CHARACTER SET utf8mb4,
                                    IN ACHAP VARCHAR(4000) CHARACTER SET utf8mb4,
                                    IN ATYPE VARCHAR(4000) CHARACTER SET utf8mb4,
                                    IN ACOL VARCHAR(4000) CHARACTER SET utf8mb4,
                                    IN AACA VARCHAR(4000) CHARACTER SET utf8mb4,
                                    IN ATYPE_ETABLISSEMENT VARCHAR(4000) CHARACTER SET utf8mb4)
READS SQL DATA
BEGIN
  DECLARE vEtab VARCHAR(8) CHARACTER SET latin1;
  DECLARE vChap VARCHAR(3) CHARACTER SET latin1;
  DECLARE vType, vTypeEtab VARCHAR(1) CHARACTER SET latin1;
  DECLARE vAnnee, vAnneeCours INT;
  DECLARE vAccord TINYINT;
  IF AETAB IS NULL OR TRIM(AETAB) = '' OR NOT VEK_TEXTE_VALIDE(AETAB, 8)
     OR VEK_ENTIER(AYEAR) IS NULL OR VEK_ENTIER(ACURRENTYEAR) IS NULL
     OR ACHAP IS NULL OR NOT VEK_TEXTE_VALIDE(ACHAP, 3) OR ATYPE IS NULL OR BINARY ATYPE NOT IN ('D', 'R')
     OR ATYPE_ETABLISSEMENT IS NULL OR NOT VEK_TEXTE_VALIDE(ATYPE_ETABLISSEMENT, 1)
     OR (ACOL IS NOT NULL AND BINARY ACOL NOT IN ('O', 'N', '')) OR (AACA IS NOT NULL AND BINARY AACA NOT IN ('O', 'N', '')) THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Paramètres du budget provisoire incorrects.$*$';
  END IF;
  SET vEtab = AETAB;
  SET vChap = ACHAP;
  SET vType = ATYPE;
  SET vTypeEtab = ATYPE_ETABLISSEMENT;
  SET vAnnee = VEK_ENTIER(AYEAR);
  SET vAnneeCours = VEK_ENTIER(ACURRENTYEAR);
  SET vAccord = (BINARY COALESCE(ACOL, '') = 'O' AND BINARY COALESCE(AACA, '') = 'O');
  SELECT P.COMPTE_ID AS ACOMPTE, COALESCE(PC.LIBELLE, '') AS ALIB,
         IF(vAccord, P.TOTAL, LEAST(P.TOTAL, C.TOTAL)) AS AMONTANT
  FROM (SELECT COMPTE_ID, SUM(MONTANT) AS TOTAL FROM LIGNES_BUDGETAIRES
        WHERE ETABLISSEMENT_ID = vEtab AND ANNEE = vAnnee AND CHAPITRE_ID = vChap AND TYPE_CHAPITRE = vType
        GROUP BY COMPTE_ID) P
  JOIN (SELECT COMPTE_ID, SUM(MONTANT) AS TOTAL FROM LIGNES_BUDGETAIRES
        WHERE ETABLISSEMENT_ID = vEtab AND ANNEE = vAnneeCours AND CHAPITRE_ID = vChap AND TYPE_CHAPITRE = vType
        GROUP BY COMPTE_ID) C ON C.COMPTE_ID = P.COMPTE_ID
  LEFT JOIN PLAN_COMPTES PC ON PC.ANNEE = vAnnee AND PC.TYPE_ETABLISSEMENT = vTypeEtab
                           AND PC.COMPTE_ID = P.COMPTE_ID
  ORDER BY P.COMPTE_ID;
END//

DELIMITER ;
