-- Procedures of the application shell: establishments, their attached
-- establishments, removals, and the checks of the main window.
-- Convention (db/README.md): inputs A... or S...; COD_ERROR 0 done, 1 the key
-- already exists, 2 the row or its owner does not exist, 3 still in use,
-- 4 invalid argument; procedures without COD_ERROR raise their failure with a
-- sentence framed in "$*$". No COMMIT: callers run them in their transactions.

DELIMITER //

-- Creates the row of a new establishment, autonomous, with every workflow
-- flag cleared. Its chart type is 'E' abroad (ACODE_METROPOLE 'E'), 'A'
-- otherwise: the budget lines are read against the chart of that type.
-- Refused when the code is not seven digits and their check letter, when the
-- name is blank, and when the code or the name (without regard to case) is
-- taken; so are a name or an academy its column cannot hold (too long, or
-- outside Windows-1252), an academy code not in capitals and a territory
-- other than 'M', 'D', 'T', 'E' or blank. The ministry is the one the
-- establishment parameters propose.
CREATE PROCEDURE SPINSERTETABLISSEMENT(
  IN ANUMERO VARCHAR(4000) CHARACTER SET utf8mb4, IN APATRONYME VARCHAR(4000) CHARACTER SET utf8mb4,
  IN ACODE_ACADEMIE VARCHAR(4000) CHARACTER SET utf8mb4, IN ALIBELLE_ACADEMIE VARCHAR(4000) CHARACTER SET utf8mb4,
  IN ACODE_METROPOLE VARCHAR(4000) CHARACTER SET utf8mb4)
MODIFIES SQL DATA
BEGIN
  DECLARE msg VARCHAR(255);
  DECLARE numero VARCHAR(8);
  DECLARE nom VARCHAR(30);
  IF ANUMERO IS NULL OR CAST(ANUMERO AS BINARY) NOT REGEXP BINARY '^[0-9]{7}[A-Z]$'
     OR CAST(SUBSTRING('ABCDEFGHJKLMNPRSTUVWXYZ', MOD(CAST(LEFT(ANUMERO, 7) AS UNSIGNED), 23) + 1, 1) AS BINARY)
        <> CAST(RIGHT(ANUMERO, 1) AS BINARY) THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Numéro d''établissement incorrect.$*$';
  END IF;
  IF APATRONYME IS NULL OR TRIM(APATRONYME) = '' THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Le patronyme de l''établissement est obligatoire.$*$';
  END IF;
  IF NOT VEK_TEXTE_VALIDE(APATRONYME, 30) THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Patronyme de l''établissement incorrect.$*$';
  END IF;
  IF NOT VEK_CODE_VALIDE(ACODE_ACADEMIE, 2) OR NOT VEK_TEXTE_VALIDE(ALIBELLE_ACADEMIE, 30) THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Académie de l''établissement incorrecte.$*$';
  END IF;
  IF ACODE_METROPOLE IS NULL OR BINARY ACODE_METROPOLE NOT IN ('M', 'D', 'T', 'E', ' ', '') THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Territoire de l''établissement incorrect.$*$';
  END IF;
  SET numero = ANUMERO, nom = APATRONYME;
  IF EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = numero) THEN
    SET msg = CONCAT('$*$L''établissement ', numero, ' existe déjà.$*$');
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = msg;
  END IF;
  IF EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE UPPER(PATRONYME) = UPPER(nom)) THEN
    SET msg = CONCAT('$*$Un établissement porte déjà le patronyme ', nom, '.$*$');
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = msg;
  END IF;
  INSERT INTO ETABLISSEMENTS (ETABLISSEMENT_ID, PATRONYME, CODE_ACADEMIE, LIBELLE_ACADEMIE, NOM_MINISTERE,
      STATUT_JURIDIQUE, TYPE_ETAB, TYPE_SACD, SUPPORT_IMMOBILIER, SAH, EPCP, CONVENTION_ETAT,
      EDITION_CA, EDITION_AC, RESULT_CA, RESULT_AC, TRANSFERT_BUDGET, TRANSFERT_SACD)
  VALUES (numero, nom, ACODE_ACADEMIE, ALIBELLE_ACADEMIE, 'Dranvel',
      '1', '1', IF(BINARY ACODE_METROPOLE = 'E', 'E', 'A'), 'N', 'N', 'N', 'N',
      '', '', '', '', 'N', '');
END//

-- Gives the year the reference chart of accounts of a chart type. The chart
-- is shared by every establishment of that type: accounts the year already
-- has are kept, so a second establishment (or a second call) adds nothing.
-- Refused: a year that is not a whole number from 1901 to 9999, a chart type
-- that is not one capital.
CREATE PROCEDURE SPINSERTFROMPLANCOMPTEREF(IN AYEAR VARCHAR(64), IN ATYPEETAB VARCHAR(4000) CHARACTER SET utf8mb4)
MODIFIES SQL DATA
BEGIN
  DECLARE msg VARCHAR(255);
  DECLARE an INT DEFAULT VEK_ANNEE(AYEAR);
  IF an IS NULL THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Exercice incorrect.$*$';
  END IF;
  IF ATYPEETAB IS NULL OR NOT VEK_CODE_VALIDE(ATYPEETAB, 1) THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Type de plan comptable incorrect.$*$';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM PLAN_COMPTES_REFERENCES WHERE TYPE_ETABLISSEMENT = ATYPEETAB) THEN
    SET msg = CONCAT('$*$Aucun plan comptable de référence pour le type ', COALESCE(ATYPEETAB, ''), '.$*$');
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = msg;
  END IF;
  INSERT INTO PLAN_COMPTES (ANNEE, TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE, TYPE_UTILISATION, OP_CAPITAL)
  SELECT an, R.TYPE_ETABLISSEMENT, R.COMPTE_ID, R.LIBELLE, R.TYPE_UTILISATION, R.OP_CAPITAL
  FROM PLAN_COMPTES_REFERENCES R
  WHERE R.TYPE_ETABLISSEMENT = ATYPEETAB
    AND NOT EXISTS (SELECT 1 FROM PLAN_COMPTES P
                    WHERE P.ANNEE = an AND P.TYPE_ETABLISSEMENT = R.TYPE_ETABLISSEMENT
                      AND P.COMPTE_ID = R.COMPTE_ID);
END//

-- Gives an establishment the reference chapters of its chart type for a
-- year; chapters it already has for that year are kept as they are.
-- Refused: a code not in capitals or too long, a year that is not a whole
-- number from 1901 to 9999, a chart type that is not one capital.
CREATE PROCEDURE SPINSERTFROMCHAPITRESREF(IN ANUMERO VARCHAR(4000) CHARACTER SET utf8mb4, IN AYEAR VARCHAR(64),
                                          IN ATYPEETAB VARCHAR(4000) CHARACTER SET utf8mb4)
MODIFIES SQL DATA
BEGIN
  DECLARE msg VARCHAR(255);
  DECLARE an INT DEFAULT VEK_ANNEE(AYEAR);
  IF ANUMERO IS NULL OR TRIM(ANUMERO) = '' OR NOT VEK_CODE_VALIDE(ANUMERO, 8) THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Numéro d''établissement incorrect.$*$';
  END IF;
  IF an IS NULL THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Exercice incorrect.$*$';
  END IF;
  IF ATYPEETAB IS NULL OR NOT VEK_CODE_VALIDE(ATYPEETAB, 1) THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Type de plan comptable incorrect.$*$';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = ANUMERO) THEN
    SET msg = CONCAT('$*$L''établissement ', COALESCE(ANUMERO, ''), ' n''existe pas.$*$');
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = msg;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM CHAPITRES_REFERENCES WHERE TYPE_ETABLISSEMENT = ATYPEETAB) THEN
    SET msg = CONCAT('$*$Aucun chapitre de référence pour le type ', COALESCE(ATYPEETAB, ''), '.$*$');
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = msg;
  END IF;
  INSERT INTO CHAPITRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, LIBELLE, TYPE_CHAPITRE, CODE_SERVICE,
                         RESTAURATION, IMMOBILIER, RESERVE)
  SELECT ANUMERO, an, R.CHAPITRE_ID, R.LIBELLE, R.TYPE_CHAPITRE, R.CODE_SERVICE,
         R.RESTAURATION, R.IMMOBILIER, R.RESERVE
  FROM CHAPITRES_REFERENCES R
  WHERE R.TYPE_ETABLISSEMENT = ATYPEETAB
    AND NOT EXISTS (SELECT 1 FROM CHAPITRES C
                    WHERE C.ETABLISSEMENT_ID = ANUMERO AND C.ANNEE = an AND C.CHAPITRE_ID = R.CHAPITRE_ID);
END//

-- The establishment's null management code (five blanks), created once.
CREATE PROCEDURE SPCREATENULLGESTION(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4)
MODIFIES SQL DATA
BEGIN
  DECLARE msg VARCHAR(255);
  IF AETAB IS NULL OR TRIM(AETAB) = '' OR NOT VEK_CODE_VALIDE(AETAB, 8) THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Numéro d''établissement incorrect.$*$';
  END IF;
  IF NOT EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = AETAB) THEN
    SET msg = CONCAT('$*$L''établissement ', COALESCE(AETAB, ''), ' n''existe pas.$*$');
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = msg;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = AETAB AND GESTION_ID = '     ') THEN
    INSERT INTO CODE_GESTIONS (GESTION_ID, ETABLISSEMENT_ID, LIBELLE) VALUES ('     ', AETAB, '');
  END IF;
END//

-- Removes an establishment and every row it owns, its migration mark
-- included. The rows of ETAB_SACD where it is the attached establishment of
-- another one belong to that other establishment and stay. An unknown code
-- removes nothing and is no failure: the migration clears a code before
-- creating it. A code that no establishment could have (empty, too long,
-- not in capitals, which the columns would match without regard to case)
-- is refused with its sentence.
CREATE PROCEDURE SPCLEARETABLISSEMENT(IN SETAB VARCHAR(4000) CHARACTER SET utf8mb4)
MODIFIES SQL DATA
BEGIN
  IF SETAB IS NULL OR TRIM(SETAB) = '' OR NOT VEK_CODE_VALIDE(SETAB, 8) THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Numéro d''établissement incorrect.$*$';
  END IF;
  DELETE FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM LIGNES_PROVISOIRES WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM CHAPITRES_MONTANTS WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM CHAPITRES_GENERES_SAH WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM CHAPITRES WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM ETAB_SACD WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM charges_communes WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM RESERVES WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM ROULEMENTS WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM CONSEIL_ADMINISTRATION WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM RECAP_EMPLOIS WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM NOMENCLATURES_MARCHES WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM RUBRIQUES_MARCHES WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM TOTAL_SAH WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM SOUS_CATEGORIES WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM SAH WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM VersementForfaitaires WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM MIGRATE WHERE ETABLISSEMENT_ID = SETAB;
  DELETE FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = SETAB;
END//

-- Removes the data shared by all establishments once none is left: the
-- charts of accounts of every year, the migration marks and the migration's
-- work table. The reference
-- rows from which a new establishment is made (reference chapters and chart,
-- real-estate chapters, academies, departments, regions, currencies, purchase
-- procedures, boarding-service accounts), the constants and the users stay,
-- so that an establishment can be created or migrated afterwards.
-- Refused while an establishment remains: its lines would lose their accounts.
CREATE PROCEDURE SPCLEARCOMMON()
MODIFIES SQL DATA
BEGIN
  IF EXISTS (SELECT 1 FROM ETABLISSEMENTS) THEN
    SIGNAL SQLSTATE 'HY000'
      SET MESSAGE_TEXT = '$*$Des établissements existent encore : les données communes sont conservées.$*$';
  END IF;
  DELETE FROM PLAN_COMPTES;
  DELETE FROM MIGRATE;
  DELETE FROM WORKS;
END//

-- Attaches an establishment (AETAB) to its supporting establishment (SETAB).
-- 2: the supporting establishment does not exist; 4: the number is not an
-- establishment code (seven digits and their check letter) or is the
-- supporting establishment's own, or the supporting establishment's code is
-- one its column cannot hold or not in capitals; 1: it is attached already.
CREATE PROCEDURE SPINSERTETABSACD(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4,
                                  IN SETAB VARCHAR(4000) CHARACTER SET utf8mb4, OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  IF SETAB IS NULL OR TRIM(SETAB) = '' OR NOT VEK_CODE_VALIDE(SETAB, 8) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = SETAB) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  IF AETAB IS NULL OR AETAB = SETAB OR CAST(AETAB AS BINARY) NOT REGEXP BINARY '^[0-9]{7}[A-Z]$'
     OR CAST(SUBSTRING('ABCDEFGHJKLMNPRSTUVWXYZ', MOD(CAST(LEFT(AETAB, 7) AS UNSIGNED), 23) + 1, 1) AS BINARY)
        <> CAST(RIGHT(AETAB, 1) AS BINARY) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF EXISTS (SELECT 1 FROM ETAB_SACD WHERE ETABLISSEMENT_ID = SETAB AND ETAB_ID = AETAB) THEN
    SET COD_ERROR = 1; LEAVE proc;
  END IF;
  INSERT INTO ETAB_SACD (ETABLISSEMENT_ID, ETAB_ID, TRANSFERT) VALUES (SETAB, AETAB, ' ');
  SET COD_ERROR = 0;
END//

-- Detaches one attached establishment (ALLRECORD 0) or all of them (1).
-- 2: no such attachment; 4: another ALLRECORD, or a code its column cannot
-- hold or not in capitals.
CREATE PROCEDURE SPDELETEETABSACD(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4,
                                  IN SETAB VARCHAR(4000) CHARACTER SET utf8mb4, IN ALLRECORD VARCHAR(64),
                                  OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE tous INT DEFAULT VEK_ENTIER(ALLRECORD);
  IF SETAB IS NULL OR TRIM(SETAB) = '' OR NOT VEK_CODE_VALIDE(SETAB, 8) OR NOT VEK_CODE_VALIDE(AETAB, 8)
     OR tous IS NULL OR (tous = 0 AND AETAB IS NULL) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF tous = 1 THEN
    DELETE FROM ETAB_SACD WHERE ETABLISSEMENT_ID = SETAB;
  ELSEIF tous = 0 THEN
    DELETE FROM ETAB_SACD WHERE ETABLISSEMENT_ID = SETAB AND ETAB_ID = AETAB;
    IF ROW_COUNT() = 0 THEN
      SET COD_ERROR = 2; LEAVE proc;
    END IF;
  ELSE
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET COD_ERROR = 0;
END//

-- May the establishment support a shared real-estate group this year?
-- 0 when it has, among its chapters of the year marked real-estate, every
-- real-estate chapter of CHAPITRE_DEFAUTS; 3 when one is missing; 2 when the
-- establishment does not exist. Reads only.
CREATE PROCEDURE SPSUPPORTIMMO(IN AETAB VARCHAR(8), IN AYEAR INT, OUT COD_ERROR INT)
READS SQL DATA
BEGIN
  IF NOT EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = AETAB) THEN
    SET COD_ERROR = 2;
  ELSEIF EXISTS (SELECT 1 FROM CHAPITRE_DEFAUTS D
                 WHERE D.IMMOBILIER = 1
                   AND NOT EXISTS (SELECT 1 FROM CHAPITRES C
                                   WHERE C.ETABLISSEMENT_ID = AETAB AND C.ANNEE = AYEAR
                                     AND C.CHAPITRE_ID = D.CHAPITRE_ID AND C.IMMOBILIER = 1)) THEN
    SET COD_ERROR = 3;
  ELSE
    SET COD_ERROR = 0;
  END IF;
END//

-- The boarding-service options of an establishment (table SAH), saved from
-- the establishment parameters: afterwards its row holds the fourteen values,
-- whether it existed or not. 2: the establishment does not exist; 4: an
-- establishment code its column cannot hold or not in capitals, a flag
-- that is not 'O' or 'N', a rate-or-amount choice that is not 'S', 'G' or a
-- blank (capitals, compared exactly), or a number of assistant supervisors
-- that is not a whole number from 0 to 32767; nothing is written then.
CREATE PROCEDURE SPUPDATESAH(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4,
  IN ACOT_FCSH VARCHAR(4000) CHARACTER SET utf8mb4, IN AFCSH_TXMT_GLOB VARCHAR(4000) CHARACTER SET utf8mb4,
  IN APCPRI VARCHAR(4000) CHARACTER SET utf8mb4, IN APCPRI_TXMT_GLOB VARCHAR(4000) CHARACTER SET utf8mb4,
  IN AINTERNAT VARCHAR(4000) CHARACTER SET utf8mb4, IN ANBMAITRE VARCHAR(64),
  IN ARECEPT VARCHAR(4000) CHARACTER SET utf8mb4, IN AENVOIE VARCHAR(4000) CHARACTER SET utf8mb4,
  IN AENVTOUS VARCHAR(4000) CHARACTER SET utf8mb4, IN APCCPART VARCHAR(4000) CHARACTER SET utf8mb4,
  IN AREPACH VARCHAR(4000) CHARACTER SET utf8mb4, IN APCREPACH VARCHAR(4000) CHARACTER SET utf8mb4,
  IN AREPFOU VARCHAR(4000) CHARACTER SET utf8mb4, IN APCREPFOU VARCHAR(4000) CHARACTER SET utf8mb4,
  OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE maitres INT DEFAULT VEK_ENTIER(ANBMAITRE);
  IF AETAB IS NULL OR TRIM(AETAB) = '' OR NOT VEK_CODE_VALIDE(AETAB, 8) OR maitres IS NULL
     OR maitres NOT BETWEEN 0 AND 32767 THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = AETAB) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  IF BINARY COALESCE(ACOT_FCSH, '') NOT IN ('O', 'N') OR BINARY COALESCE(APCPRI, '') NOT IN ('O', 'N')
     OR BINARY COALESCE(AINTERNAT, '') NOT IN ('O', 'N') OR BINARY COALESCE(ARECEPT, '') NOT IN ('O', 'N')
     OR BINARY COALESCE(AENVOIE, '') NOT IN ('O', 'N') OR BINARY COALESCE(AENVTOUS, '') NOT IN ('O', 'N')
     OR BINARY COALESCE(APCCPART, '') NOT IN ('O', 'N') OR BINARY COALESCE(AREPACH, '') NOT IN ('O', 'N')
     OR BINARY COALESCE(APCREPACH, '') NOT IN ('O', 'N') OR BINARY COALESCE(AREPFOU, '') NOT IN ('O', 'N')
     OR BINARY COALESCE(APCREPFOU, '') NOT IN ('O', 'N')
     OR AFCSH_TXMT_GLOB IS NULL OR BINARY AFCSH_TXMT_GLOB NOT IN ('S', 'G', ' ', '')
     OR APCPRI_TXMT_GLOB IS NULL OR BINARY APCPRI_TXMT_GLOB NOT IN ('S', 'G', ' ', '') THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  INSERT INTO SAH (ETABLISSEMENT_ID, COT_FCSH, FCSH_TXMT_GLOB, PCPRI, PCPRI_TXMT_GLOB, INTERNAT, NBMAITRE,
                   RECEPT, ENVOIE, ENVTOUS, PCCPART, REPACH, REPFOU, PCREPACH, PCREPFOU)
  VALUES (AETAB, ACOT_FCSH, IF(AFCSH_TXMT_GLOB = '', ' ', AFCSH_TXMT_GLOB), APCPRI,
          IF(APCPRI_TXMT_GLOB = '', ' ', APCPRI_TXMT_GLOB), AINTERNAT, maitres,
          ARECEPT, AENVOIE, AENVTOUS, APCCPART, AREPACH, AREPFOU, APCREPACH, APCREPFOU)
  ON DUPLICATE KEY UPDATE COT_FCSH = VALUES(COT_FCSH), FCSH_TXMT_GLOB = VALUES(FCSH_TXMT_GLOB),
    PCPRI = VALUES(PCPRI), PCPRI_TXMT_GLOB = VALUES(PCPRI_TXMT_GLOB), INTERNAT = VALUES(INTERNAT),
    NBMAITRE = VALUES(NBMAITRE), RECEPT = VALUES(RECEPT), ENVOIE = VALUES(ENVOIE), ENVTOUS = VALUES(ENVTOUS),
    PCCPART = VALUES(PCCPART), REPACH = VALUES(REPACH), REPFOU = VALUES(REPFOU),
    PCREPACH = VALUES(PCREPACH), PCREPFOU = VALUES(PCREPFOU);
  SET COD_ERROR = 0;
END//

-- Special-service chapters of the year with the amounts given to their
-- expenses and to their receipts (chapter amounts, 0 when absent) and the
-- difference; such a chapter must balance.
CREATE PROCEDURE SpDesequilibreChapSpe(IN AEtab VARCHAR(8), IN AYear INT)
READS SQL DATA
BEGIN
  SELECT C.CHAPITRE_ID AS ACHAP_ID,
         CAST(COALESCE(SUM(IF(M.TYPE_CHAPITRE = 'D', M.MONTANT_TOTAL, 0)), 0) AS DECIMAL(18,4)) AS ADEPENSES,
         CAST(COALESCE(SUM(IF(M.TYPE_CHAPITRE = 'R', M.MONTANT_TOTAL, 0)), 0) AS DECIMAL(18,4)) AS ARECETTES,
         CAST(COALESCE(SUM(IF(M.TYPE_CHAPITRE = 'D', M.MONTANT_TOTAL, -M.MONTANT_TOTAL)), 0) AS DECIMAL(18,4)) AS ADIFF
  FROM CHAPITRES C
  LEFT JOIN CHAPITRES_MONTANTS M
    ON M.ETABLISSEMENT_ID = C.ETABLISSEMENT_ID AND M.ANNEE = C.ANNEE AND M.CHAPITRE_ID = C.CHAPITRE_ID
  WHERE C.ETABLISSEMENT_ID = AEtab AND C.ANNEE = AYear AND C.CODE_SERVICE = 'S'
  GROUP BY C.CHAPITRE_ID
  ORDER BY C.CHAPITRE_ID;
END//

DELIMITER ;
