-- Procedures of the budget structure and entry: management codes, chapters,
-- chart of accounts, chapter amounts and budget lines, and the two read
-- procedures of the entry window.
-- Convention (db/README.md): COD_ERROR 0 done, 1 the key already exists, 2 the
-- row or its owner does not exist, 3 still in use, 4 invalid argument. Codes
-- are stored padded to their width (chapter 3, account 7, management code 5).
-- The writing procedures declare their parameters wide and check them first
-- (checks.sql), whatever the caller's SQL mode.

DELIMITER //

-- The six reserved management codes: the totals of the pieces, never a code
-- of a budget line.
CREATE FUNCTION GESTION_RESERVEE(ACODE VARCHAR(5)) RETURNS TINYINT DETERMINISTIC
RETURN UPPER(TRIM(ACODE)) IN ('/CAP/', '!CAP!', '$CAP$', '/PAR/', '!PAR!', '$PAR$')//

-- ACREATE 0 creates the code, 1 changes its label. Codes are written in
-- capitals (4 otherwise), as the dialog types them.
-- The reserved codes are neither created nor changed (4): budget lines may
-- not choose them.
CREATE PROCEDURE SPINSERTUPDATECODEGESTION(IN ACREATE VARCHAR(64), IN ACODE VARCHAR(4000) CHARACTER SET utf8mb4,
                                           IN ALIB VARCHAR(4000) CHARACTER SET utf8mb4,
                                           IN SETAB VARCHAR(4000) CHARACTER SET utf8mb4, OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE operation INT DEFAULT VEK_ENTIER(ACREATE);
  DECLARE code VARCHAR(5);
  IF operation IS NULL OR NOT VEK_CODE_VALIDE(ACODE, 5) OR NOT VEK_TEXTE_VALIDE(ALIB, 30)
     OR SETAB IS NULL OR NOT VEK_CODE_VALIDE(SETAB, 8) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET code = RPAD(COALESCE(ACODE, ''), 5, ' ');
  IF GESTION_RESERVEE(code) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = SETAB) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  IF operation = 0 THEN
    IF EXISTS (SELECT 1 FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = SETAB AND GESTION_ID = code) THEN
      SET COD_ERROR = 1; LEAVE proc;
    END IF;
    INSERT INTO CODE_GESTIONS (GESTION_ID, ETABLISSEMENT_ID, LIBELLE) VALUES (code, SETAB, ALIB);
  ELSEIF operation = 1 THEN
    IF NOT EXISTS (SELECT 1 FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = SETAB AND GESTION_ID = code) THEN
      SET COD_ERROR = 2; LEAVE proc;
    END IF;
    UPDATE CODE_GESTIONS SET LIBELLE = ALIB WHERE ETABLISSEMENT_ID = SETAB AND GESTION_ID = code;
  ELSE
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET COD_ERROR = 0;
END//

-- A code that a budget line of any year uses is kept (3); the null code is
-- never removed (4): every establishment keeps one.
CREATE PROCEDURE SPDELETECODEGESTION(IN ACODE VARCHAR(4000) CHARACTER SET utf8mb4,
                                     IN SETAB VARCHAR(4000) CHARACTER SET utf8mb4, OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  IF NOT VEK_CODE_VALIDE(ACODE, 5) OR SETAB IS NULL OR NOT VEK_CODE_VALIDE(SETAB, 8)
     OR COALESCE(TRIM(ACODE), '') = '' THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF EXISTS (SELECT 1 FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = SETAB AND GESTION_ID = ACODE) THEN
    SET COD_ERROR = 3; LEAVE proc;
  END IF;
  DELETE FROM CODE_GESTIONS WHERE ETABLISSEMENT_ID = SETAB AND GESTION_ID = ACODE;
  SET COD_ERROR = IF(ROW_COUNT() = 0, 2, 0);
END//

-- ACREATE 0 creates the chapter of the year (real-estate when CHAPITRE_DEFAUTS
-- says so), 1 changes its label, type and service.
-- Our rules: a blank number, a service other than G, S or Z, a type other
-- than R, D or blank, and a general-service or capital chapter without a type
-- are refused (4); a blank type is stored as one blank. The service and the
-- type of a chapter that has amounts or budget lines for the year stay as
-- they are (3): those rows are keyed and totalled by them.
CREATE PROCEDURE SPINSERTUPDATECHAPITRE(IN ACREATE VARCHAR(64), IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4,
                                        IN ACODE VARCHAR(4000) CHARACTER SET utf8mb4, IN AYEAR VARCHAR(64),
                                        IN ALIB VARCHAR(4000) CHARACTER SET utf8mb4,
                                        IN ATYPE_CHAPITRE VARCHAR(4000) CHARACTER SET utf8mb4,
                                        IN ACODE_SERVICE VARCHAR(4000) CHARACTER SET utf8mb4, OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE operation INT DEFAULT VEK_ENTIER(ACREATE);
  DECLARE an INT DEFAULT VEK_ANNEE(AYEAR);
  DECLARE code VARCHAR(3);
  DECLARE service VARCHAR(1);
  DECLARE typ VARCHAR(1);
  IF operation IS NULL OR an IS NULL OR AETAB IS NULL OR NOT VEK_CODE_VALIDE(AETAB, 8)
     OR NOT VEK_CODE_VALIDE(ACODE, 3)
     OR NOT VEK_TEXTE_VALIDE(ALIB, 30) OR NOT VEK_TEXTE_VALIDE(ATYPE_CHAPITRE, 1)
     OR NOT VEK_TEXTE_VALIDE(ACODE_SERVICE, 1) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET code = RPAD(COALESCE(ACODE, ''), 3, ' ');
  SET service = COALESCE(ACODE_SERVICE, '');
  SET typ = IF(TRIM(COALESCE(ATYPE_CHAPITRE, '')) = '', ' ', ATYPE_CHAPITRE);
  IF NOT EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = AETAB) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  IF TRIM(code) = '' OR BINARY service NOT IN ('G', 'S', 'Z') OR BINARY typ NOT IN ('R', 'D', ' ')
     OR (service <> 'S' AND typ = ' ') THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF operation = 0 THEN
    IF EXISTS (SELECT 1 FROM CHAPITRES WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = code) THEN
      SET COD_ERROR = 1; LEAVE proc;
    END IF;
    INSERT INTO CHAPITRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, LIBELLE, TYPE_CHAPITRE, CODE_SERVICE,
                           RESTAURATION, IMMOBILIER, RESERVE)
    VALUES (AETAB, an, code, ALIB, typ, service, 0,
            COALESCE((SELECT IMMOBILIER FROM CHAPITRE_DEFAUTS WHERE CHAPITRE_ID = code), 0), NULL);
  ELSEIF operation = 1 THEN
    IF NOT EXISTS (SELECT 1 FROM CHAPITRES WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = code) THEN
      SET COD_ERROR = 2; LEAVE proc;
    END IF;
    IF EXISTS (SELECT 1 FROM CHAPITRES
               WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = code
                 AND (BINARY COALESCE(CODE_SERVICE, '') <> BINARY service
                      OR BINARY IF(TRIM(COALESCE(TYPE_CHAPITRE, '')) = '', ' ', TYPE_CHAPITRE) <> BINARY typ))
       AND (EXISTS (SELECT 1 FROM CHAPITRES_MONTANTS
                    WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = code)
            OR EXISTS (SELECT 1 FROM LIGNES_BUDGETAIRES
                       WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = code)) THEN
      SET COD_ERROR = 3; LEAVE proc;
    END IF;
    UPDATE CHAPITRES SET LIBELLE = ALIB, TYPE_CHAPITRE = typ, CODE_SERVICE = service
    WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = code;
  ELSE
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET COD_ERROR = 0;
END//

-- Our rules: a blank number is refused (4). A chapter stays (3) while it has
-- amounts or budget lines for the year, and while it is the establishment's
-- catering chapter: marked RESTAURATION, or named by CHAP_PREPA for the year
-- in preparation or by CHAP_COURS for the running year.
CREATE PROCEDURE SPDELETECHAPITRE(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4,
                                  IN ACODE VARCHAR(4000) CHARACTER SET utf8mb4, IN AYEAR VARCHAR(64),
                                  OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE an INT DEFAULT VEK_ANNEE(AYEAR);
  DECLARE code VARCHAR(3);
  DECLARE exercice INT DEFAULT (SELECT MAX(ANNEE_EXERCICE) FROM CONSTANTES);
  IF an IS NULL OR AETAB IS NULL OR NOT VEK_CODE_VALIDE(AETAB, 8) OR NOT VEK_CODE_VALIDE(ACODE, 3)
     OR TRIM(COALESCE(ACODE, '')) = '' THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET code = RPAD(ACODE, 3, ' ');
  IF NOT EXISTS (SELECT 1 FROM CHAPITRES WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = code) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  IF EXISTS (SELECT 1 FROM CHAPITRES_MONTANTS WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = code)
     OR EXISTS (SELECT 1 FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = code)
     OR EXISTS (SELECT 1 FROM CHAPITRES
                WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = code AND RESTAURATION = 1)
     OR EXISTS (SELECT 1 FROM ETABLISSEMENTS
                WHERE ETABLISSEMENT_ID = AETAB
                  AND ((an = exercice AND TRIM(COALESCE(CHAP_PREPA, '')) <> '' AND CHAP_PREPA = code)
                       OR (an = exercice - 1 AND TRIM(COALESCE(CHAP_COURS, '')) <> '' AND CHAP_COURS = code))) THEN
    SET COD_ERROR = 3; LEAVE proc;
  END IF;
  DELETE FROM CHAPITRES WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = code;
  SET COD_ERROR = 0;
END//

-- ACREATE 0 creates the account in the chart of the year and type, 1 changes
-- its label, use and capital flag.
-- Our rules: a blank number, a chart type that is not one capital letter, a
-- use other than R, D or empty (both), and a capital flag other than 0 or 1
-- are refused (4); an empty use is stored as an empty string.
CREATE PROCEDURE SPINSERTUPDATEPLAN(IN ACREATE VARCHAR(64), IN ACODE VARCHAR(4000) CHARACTER SET utf8mb4,
                                    IN AYEAR VARCHAR(64), IN ALIB VARCHAR(4000) CHARACTER SET utf8mb4,
                                    IN ATYPE_UTILISATION VARCHAR(4000) CHARACTER SET utf8mb4, IN AOP_CAPITAL VARCHAR(64),
                                    IN ATYPE_ETABLISSEMENT VARCHAR(4000) CHARACTER SET utf8mb4, OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE operation INT DEFAULT VEK_ENTIER(ACREATE);
  DECLARE an INT DEFAULT VEK_ANNEE(AYEAR);
  DECLARE capital INT DEFAULT VEK_ENTIER(COALESCE(AOP_CAPITAL, '0'));
  DECLARE code VARCHAR(7);
  DECLARE utilisation VARCHAR(1);
  IF operation IS NULL OR an IS NULL OR capital IS NULL OR capital NOT IN (0, 1)
     OR NOT VEK_CODE_VALIDE(ACODE, 7) OR NOT VEK_TEXTE_VALIDE(ALIB, 30)
     OR NOT VEK_TEXTE_VALIDE(TRIM(COALESCE(ATYPE_UTILISATION, '')), 1)
     OR COALESCE(CAST(ATYPE_ETABLISSEMENT AS BINARY), '') NOT REGEXP BINARY '^[A-Z]$' THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET code = RPAD(COALESCE(ACODE, ''), 7, ' ');
  SET utilisation = TRIM(COALESCE(ATYPE_UTILISATION, ''));
  IF TRIM(code) = '' OR BINARY utilisation NOT IN ('R', 'D', '') THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF operation = 0 THEN
    IF EXISTS (SELECT 1 FROM PLAN_COMPTES
               WHERE ANNEE = an AND TYPE_ETABLISSEMENT = ATYPE_ETABLISSEMENT AND COMPTE_ID = code) THEN
      SET COD_ERROR = 1; LEAVE proc;
    END IF;
    INSERT INTO PLAN_COMPTES (ANNEE, TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE, TYPE_UTILISATION, OP_CAPITAL)
    VALUES (an, ATYPE_ETABLISSEMENT, code, ALIB, utilisation, capital);
  ELSEIF operation = 1 THEN
    IF NOT EXISTS (SELECT 1 FROM PLAN_COMPTES
                   WHERE ANNEE = an AND TYPE_ETABLISSEMENT = ATYPE_ETABLISSEMENT AND COMPTE_ID = code) THEN
      SET COD_ERROR = 2; LEAVE proc;
    END IF;
    UPDATE PLAN_COMPTES SET LIBELLE = ALIB, TYPE_UTILISATION = utilisation, OP_CAPITAL = capital
    WHERE ANNEE = an AND TYPE_ETABLISSEMENT = ATYPE_ETABLISSEMENT AND COMPTE_ID = code;
  ELSE
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET COD_ERROR = 0;
END//

-- The chart is shared by every establishment of its type: an account that a
-- budget line of the year uses, in any establishment of that chart type, is
-- kept (3). A blank number is refused (4).
CREATE PROCEDURE SPDELETEPLAN(IN ACODE VARCHAR(4000) CHARACTER SET utf8mb4, IN AYEAR VARCHAR(64),
                              IN ATYPE_ETABLISSEMENT VARCHAR(4000) CHARACTER SET utf8mb4, OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE an INT DEFAULT VEK_ANNEE(AYEAR);
  DECLARE code VARCHAR(7);
  IF an IS NULL OR NOT VEK_CODE_VALIDE(ACODE, 7) OR TRIM(COALESCE(ACODE, '')) = ''
     OR ATYPE_ETABLISSEMENT IS NULL OR NOT VEK_CODE_VALIDE(ATYPE_ETABLISSEMENT, 1) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET code = RPAD(ACODE, 7, ' ');
  IF EXISTS (SELECT 1 FROM LIGNES_BUDGETAIRES L
             JOIN ETABLISSEMENTS E ON E.ETABLISSEMENT_ID = L.ETABLISSEMENT_ID
             WHERE L.ANNEE = an AND L.COMPTE_ID = code AND E.TYPE_SACD = ATYPE_ETABLISSEMENT) THEN
    SET COD_ERROR = 3; LEAVE proc;
  END IF;
  DELETE FROM PLAN_COMPTES WHERE ANNEE = an AND TYPE_ETABLISSEMENT = ATYPE_ETABLISSEMENT AND COMPTE_ID = code;
  SET COD_ERROR = IF(ROW_COUNT() = 0, 2, 0);
END//

-- ACREATE 0 gives a chapter of the year an amount for one type ('R' or 'D',
-- in capitals), 1 replaces that amount. The chapter must exist, its code
-- written as the chapter's own (2). A chapter of the general service or of
-- capital operations takes amounts of its own type only (4); a
-- special-service chapter may hold both types.
CREATE PROCEDURE SPINSERTUPDATECHAPMONT(IN ACREATE VARCHAR(64), IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4,
                                        IN ACHAPITRE VARCHAR(4000) CHARACTER SET utf8mb4, IN AYEAR VARCHAR(64),
                                        IN AMONTANT VARCHAR(64), IN ATYPE VARCHAR(4000) CHARACTER SET utf8mb4,
                                        OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE operation INT DEFAULT VEK_ENTIER(ACREATE);
  DECLARE an INT DEFAULT VEK_ANNEE(AYEAR);
  DECLARE somme DECIMAL(18,4) DEFAULT VEK_MONTANT(AMONTANT);
  DECLARE chap VARCHAR(3);
  IF operation IS NULL OR an IS NULL OR somme IS NULL OR AETAB IS NULL OR NOT VEK_CODE_VALIDE(AETAB, 8)
     OR NOT VEK_CODE_VALIDE(ACHAPITRE, 3) OR ATYPE IS NULL OR BINARY ATYPE NOT IN ('R', 'D') THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET chap = RPAD(COALESCE(ACHAPITRE, ''), 3, ' ');
  IF operation = 0 THEN
    IF NOT EXISTS (SELECT 1 FROM CHAPITRES
                   WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND BINARY CHAPITRE_ID = BINARY chap) THEN
      SET COD_ERROR = 2; LEAVE proc;
    END IF;
    IF EXISTS (SELECT 1 FROM CHAPITRES
               WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = chap
                 AND COALESCE(CODE_SERVICE, '') <> 'S' AND TYPE_CHAPITRE IN ('R', 'D') AND TYPE_CHAPITRE <> ATYPE) THEN
      SET COD_ERROR = 4; LEAVE proc;
    END IF;
    IF EXISTS (SELECT 1 FROM CHAPITRES_MONTANTS
               WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = chap AND TYPE_CHAPITRE = ATYPE) THEN
      SET COD_ERROR = 1; LEAVE proc;
    END IF;
    INSERT INTO CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, TYPE_CHAPITRE)
    VALUES (AETAB, chap, an, somme, ATYPE);
  ELSEIF operation = 1 THEN
    IF NOT EXISTS (SELECT 1 FROM CHAPITRES_MONTANTS
                   WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND BINARY CHAPITRE_ID = BINARY chap
                     AND TYPE_CHAPITRE = ATYPE) THEN
      SET COD_ERROR = 2; LEAVE proc;
    END IF;
    UPDATE CHAPITRES_MONTANTS SET MONTANT_TOTAL = somme
    WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = chap AND TYPE_CHAPITRE = ATYPE;
  ELSE
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET COD_ERROR = 0;
END//

-- ACREATE 0 or 3 creates a budget line; 1 gives the line of the old account
-- and old code the new account, code and amount (its entry date and mark are
-- kept). The chapter's running total follows through the triggers.
-- A line is only written where the entry window shows it, so that no amount
-- counts in the totals unseen: its chapter amount (chapter and type) must
-- exist, its account must be in the establishment's chart of the year and its
-- management code among the establishment's codes, each written exactly as
-- stored (2 otherwise). The codes are in capitals, the type 'R' or 'D' in
-- capitals (for 1 the line's own is kept), the mark empty or 'B4', the entry
-- date one that exists, the chapter's total of lines stays within its
-- column, and a reserved management code never carries a line, however it
-- reached CODE_GESTIONS (4).
-- A line generated by the boarding service ('B4') belongs to the generation:
-- it is not changed here (3).
-- 1: the target line already exists; 2: the line to change is missing.
CREATE PROCEDURE SPINSERTUPDATELIGNES(IN ACREATE VARCHAR(64), IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4,
                                      IN AYEAR VARCHAR(64), IN ACHAP VARCHAR(4000) CHARACTER SET utf8mb4,
                                      IN ACOMPTE VARCHAR(4000) CHARACTER SET utf8mb4,
                                      IN AOLDCOMPTE VARCHAR(4000) CHARACTER SET utf8mb4,
                                      IN AGESTION VARCHAR(4000) CHARACTER SET utf8mb4,
                                      IN AOLDGESTION VARCHAR(4000) CHARACTER SET utf8mb4, IN AINPUTDATE VARCHAR(64),
                                      IN AMONTANT VARCHAR(64), IN AGENERATION VARCHAR(4000) CHARACTER SET utf8mb4,
                                      IN ATYPE VARCHAR(4000) CHARACTER SET utf8mb4, OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE operation INT DEFAULT VEK_ENTIER(ACREATE);
  DECLARE an INT DEFAULT VEK_ANNEE(AYEAR);
  DECLARE somme DECIMAL(18,4) DEFAULT VEK_MONTANT(AMONTANT);
  DECLARE saisie DATETIME(6) DEFAULT VEK_DATE(AINPUTDATE);
  DECLARE ancienne DECIMAL(18,4) DEFAULT 0;
  DECLARE chap VARCHAR(3);
  DECLARE compte VARCHAR(7);
  DECLARE gestion VARCHAR(5);
  DECLARE oldCompte VARCHAR(7);
  DECLARE oldGestion VARCHAR(5);
  DECLARE lineType VARCHAR(1);
  DECLARE generation VARCHAR(2);
  IF operation IS NULL OR operation NOT IN (0, 1, 3) OR an IS NULL OR somme IS NULL
     OR (AINPUTDATE IS NOT NULL AND saisie IS NULL)
     OR AETAB IS NULL OR NOT VEK_CODE_VALIDE(AETAB, 8) OR NOT VEK_CODE_VALIDE(ACHAP, 3)
     OR NOT VEK_CODE_VALIDE(ACOMPTE, 7) OR NOT VEK_CODE_VALIDE(AOLDCOMPTE, 7)
     OR NOT VEK_CODE_VALIDE(AGESTION, 5) OR NOT VEK_CODE_VALIDE(AOLDGESTION, 5)
     OR BINARY COALESCE(AGENERATION, '') NOT IN ('', 'B4')
     OR (ATYPE IS NOT NULL AND BINARY ATYPE NOT IN ('R', 'D')) OR (operation <> 1 AND ATYPE IS NULL)
     OR TRIM(COALESCE(ACOMPTE, '')) = '' THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET chap = RPAD(COALESCE(ACHAP, ''), 3, ' ');
  SET compte = RPAD(ACOMPTE, 7, ' ');
  SET gestion = RPAD(COALESCE(AGESTION, ''), 5, ' ');
  SET oldCompte = RPAD(COALESCE(AOLDCOMPTE, ''), 7, ' ');
  SET oldGestion = RPAD(COALESCE(AOLDGESTION, ''), 5, ' ');
  SET lineType = ATYPE;
  IF GESTION_RESERVEE(gestion) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF operation = 1 THEN
    SELECT TYPE_CHAPITRE, GENERATION_AUTO, MONTANT INTO lineType, generation, ancienne FROM LIGNES_BUDGETAIRES
    WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = chap
      AND COMPTE_ID = oldCompte AND GESTION_ID = oldGestion
    LIMIT 1;
    IF generation IS NULL THEN
      SET COD_ERROR = 2; LEAVE proc;
    END IF;
    IF generation = 'B4' THEN
      SET COD_ERROR = 3; LEAVE proc;
    END IF;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM CHAPITRES_MONTANTS
                 WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND BINARY CHAPITRE_ID = BINARY chap
                   AND BINARY TYPE_CHAPITRE = BINARY lineType)
     OR NOT EXISTS (SELECT 1 FROM PLAN_COMPTES P JOIN ETABLISSEMENTS E ON E.TYPE_SACD = P.TYPE_ETABLISSEMENT
                    WHERE E.ETABLISSEMENT_ID = AETAB AND P.ANNEE = an AND BINARY P.COMPTE_ID = BINARY compte)
     OR NOT EXISTS (SELECT 1 FROM CODE_GESTIONS
                    WHERE ETABLISSEMENT_ID = AETAB AND BINARY GESTION_ID = BINARY gestion) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  IF (operation <> 1 OR compte <> oldCompte OR gestion <> oldGestion)
     AND EXISTS (SELECT 1 FROM LIGNES_BUDGETAIRES
                 WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = chap
                   AND COMPTE_ID = compte AND GESTION_ID = gestion) THEN
    SET COD_ERROR = 1; LEAVE proc;
  END IF;
  IF NOT VEK_MONTANT_CONTENU(SOMME_LIGNES_CHAPITRE(AETAB, an, chap, lineType) - ancienne + somme) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF operation = 1 THEN
    UPDATE LIGNES_BUDGETAIRES SET COMPTE_ID = compte, GESTION_ID = gestion, MONTANT = somme
    WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = chap
      AND COMPTE_ID = oldCompte AND GESTION_ID = oldGestion;
  ELSE
    INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT,
                                    MONTANT_DBM, DATE_SAISIE, GENERATION_AUTO, TYPE_CHAPITRE)
    VALUES (AETAB, an, chap, compte, gestion, somme, 0, DATE(saisie), COALESCE(AGENERATION, ''), lineType);
  END IF;
  SET COD_ERROR = 0;
END//

-- Deletes a chapter amount with the budget lines of its chapter and type, so
-- that no line stays behind unseen in the entry window yet counted in the
-- totals. While the boarding-service generation has lines ('B4') in that
-- chapter and type, the deletion is refused (3): those lines belong to the
-- generation, which the boarding service undoes by its own purge.
-- 2: there is no such chapter amount.
CREATE PROCEDURE SPDELETECHAPITRESMONTANTS(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4, IN AYEAR VARCHAR(64),
                                           IN ACHAP VARCHAR(4000) CHARACTER SET utf8mb4,
                                           IN ATYPE VARCHAR(4000) CHARACTER SET utf8mb4, OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE an INT DEFAULT VEK_ANNEE(AYEAR);
  IF an IS NULL OR AETAB IS NULL OR NOT VEK_CODE_VALIDE(AETAB, 8) OR ACHAP IS NULL OR NOT VEK_CODE_VALIDE(ACHAP, 3)
     OR ATYPE IS NULL OR BINARY ATYPE NOT IN ('R', 'D') THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM CHAPITRES_MONTANTS
                 WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = ACHAP AND TYPE_CHAPITRE = ATYPE) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  IF EXISTS (SELECT 1 FROM LIGNES_BUDGETAIRES
             WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = ACHAP AND TYPE_CHAPITRE = ATYPE
               AND GENERATION_AUTO = 'B4') THEN
    SET COD_ERROR = 3; LEAVE proc;
  END IF;
  DELETE FROM LIGNES_BUDGETAIRES
  WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = ACHAP AND TYPE_CHAPITRE = ATYPE;
  DELETE FROM CHAPITRES_MONTANTS
  WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = ACHAP AND TYPE_CHAPITRE = ATYPE;
  SET COD_ERROR = 0;
END//

-- Deletes one budget line of the entry window; a line generated by the
-- boarding service ('B4') is kept (3), the generation's purge removes it.
-- 2: there is no such line.
CREATE PROCEDURE SPDELETELIGNESBUDGETAIRES(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4, IN AYEAR VARCHAR(64),
                                           IN ACHAP VARCHAR(4000) CHARACTER SET utf8mb4,
                                           IN ACOMPTE VARCHAR(4000) CHARACTER SET utf8mb4,
                                           IN AGESTION VARCHAR(4000) CHARACTER SET utf8mb4, OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE an INT DEFAULT VEK_ANNEE(AYEAR);
  DECLARE gestion VARCHAR(5);
  IF an IS NULL OR AETAB IS NULL OR NOT VEK_CODE_VALIDE(AETAB, 8) OR ACHAP IS NULL OR NOT VEK_CODE_VALIDE(ACHAP, 3)
     OR ACOMPTE IS NULL OR NOT VEK_CODE_VALIDE(ACOMPTE, 7) OR NOT VEK_CODE_VALIDE(AGESTION, 5) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET gestion = RPAD(COALESCE(AGESTION, ''), 5, ' ');
  IF EXISTS (SELECT 1 FROM LIGNES_BUDGETAIRES
             WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = ACHAP
               AND COMPTE_ID = ACOMPTE AND GESTION_ID = gestion AND GENERATION_AUTO = 'B4') THEN
    SET COD_ERROR = 3; LEAVE proc;
  END IF;
  DELETE FROM LIGNES_BUDGETAIRES
  WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = an AND CHAPITRE_ID = ACHAP
    AND COMPTE_ID = ACOMPTE AND GESTION_ID = gestion;
  SET COD_ERROR = IF(ROW_COUNT() = 0, 2, 0);
END//

-- One row per chapter amount of the year, in chapter and type order: code,
-- label, amount, total of the lines when an expense (ADEPENSES) or a receipt
-- (ARECETTES), amount allocated and still to allocate automatically, service,
-- type.
CREATE PROCEDURE spGetViewChapitres(IN AEtab VARCHAR(8), IN AYear INT)
READS SQL DATA
BEGIN
  SELECT M.CHAPITRE_ID, C.LIBELLE, M.MONTANT_TOTAL,
         IF(M.TYPE_CHAPITRE = 'D', M.MONTANT_ENCOURS, CAST(0 AS DECIMAL(18,4))) AS ADEPENSES,
         IF(M.TYPE_CHAPITRE = 'R', M.MONTANT_ENCOURS, CAST(0 AS DECIMAL(18,4))) AS ARECETTES,
         M.MONTANT_AFFECTE, C.CODE_SERVICE, M.TYPE_CHAPITRE, M.MONTANT_A_AFFECTE
  FROM CHAPITRES_MONTANTS M
  JOIN CHAPITRES C ON C.ETABLISSEMENT_ID = M.ETABLISSEMENT_ID AND C.ANNEE = M.ANNEE AND C.CHAPITRE_ID = M.CHAPITRE_ID
  WHERE M.ETABLISSEMENT_ID = AEtab AND M.ANNEE = AYear
  ORDER BY M.CHAPITRE_ID, M.TYPE_CHAPITRE;
END//

-- The budget's totals from its chapter amounts (the credits voted, which the
-- entry window keeps equal to their lines): expenses and receipts of the first
-- section (general and special services, 'G' and 'S') and of the second
-- section (capital operations, 'Z'). A chapter of no known service counts in
-- the first section.
CREATE PROCEDURE CUMULS_BUDGET(IN AEtab VARCHAR(8), IN AYear INT, OUT FSD DECIMAL(18,4), OUT FSR DECIMAL(18,4),
                               OUT SSD DECIMAL(18,4), OUT SSR DECIMAL(18,4))
READS SQL DATA
BEGIN
  SELECT COALESCE(SUM(IF(C.CODE_SERVICE <=> 'Z', 0, IF(M.TYPE_CHAPITRE = 'D', M.MONTANT_TOTAL, 0))), 0),
         COALESCE(SUM(IF(C.CODE_SERVICE <=> 'Z', 0, IF(M.TYPE_CHAPITRE = 'R', M.MONTANT_TOTAL, 0))), 0),
         COALESCE(SUM(IF(C.CODE_SERVICE <=> 'Z' AND M.TYPE_CHAPITRE = 'D', M.MONTANT_TOTAL, 0)), 0),
         COALESCE(SUM(IF(C.CODE_SERVICE <=> 'Z' AND M.TYPE_CHAPITRE = 'R', M.MONTANT_TOTAL, 0)), 0)
  INTO FSD, FSR, SSD, SSR
  FROM CHAPITRES_MONTANTS M
  JOIN CHAPITRES C ON C.ETABLISSEMENT_ID = M.ETABLISSEMENT_ID AND C.ANNEE = M.ANNEE AND C.CHAPITRE_ID = M.CHAPITRE_ID
  WHERE M.ETABLISSEMENT_ID = AEtab AND M.ANNEE = AYear;
END//

-- The four totals of CUMULS_BUDGET, in the OUT parameters and as one row, so
-- that a single CALL opened as a query reads them.
CREATE PROCEDURE spCalculCumulate(IN AEtab VARCHAR(8), IN AYear INT, OUT FSD DECIMAL(18,4), OUT FSR DECIMAL(18,4),
                                  OUT SSD DECIMAL(18,4), OUT SSR DECIMAL(18,4))
READS SQL DATA
BEGIN
  CALL CUMULS_BUDGET(AEtab, AYear, FSD, FSR, SSD, SSR);
  SELECT FSD, FSR, SSD, SSR;
END//

-- The balance of the two sections from their totals: D1, R1 the first
-- section's expenses and receipts, D2, R2 the second's. Any budget balanced
-- this way (the establishment's own, an attached one's received) uses it.
--   The first section is balanced by a transfer with the second: AEXCEDENT =
--   R1 - D1. Its surplus Pos(AEXCEDENT) goes to the second section (an
--   expense of the first, a receipt of the second); its shortfall
--   Neg(AEXCEDENT) is covered by the second (a receipt of the first, an
--   expense of the second).
--   The second section, transfer included, is balanced by the working capital:
--   DELTAFR = (R2 + Pos(AEXCEDENT)) - (D2 + Neg(AEXCEDENT)); what its receipts
--   exceed its expenses by increases it (Pos(DELTAFR), an expense), what they
--   fall short by is drawn from it (Neg(DELTAFR), a receipt).
--   So each section's expenses and receipts columns add up to the same total,
--   and ATOTAL, the gross total of both sections, is the same on either side:
--   D1 + Pos(AEXCEDENT) + D2 + Neg(AEXCEDENT) + Pos(DELTAFR).
-- Pos(x) is x when x > 0, else 0; Neg(x) is -x when x < 0, else 0.
CREATE PROCEDURE REGLE_EQUILIBRE(IN D1 DECIMAL(18,4), IN R1 DECIMAL(18,4), IN D2 DECIMAL(18,4), IN R2 DECIMAL(18,4),
                                 OUT AEXCEDENT DECIMAL(18,4), OUT DELTAFR DECIMAL(18,4), OUT ATOTAL DECIMAL(18,4))
NO SQL
BEGIN
  SET AEXCEDENT = R1 - D1;
  SET DELTAFR = (R2 + GREATEST(AEXCEDENT, 0)) - (D2 + GREATEST(-AEXCEDENT, 0));
  SET ATOTAL = D1 + GREATEST(AEXCEDENT, 0) + D2 + GREATEST(-AEXCEDENT, 0) + GREATEST(DELTAFR, 0);
END//

-- The establishment's balance for one year: REGLE_EQUILIBRE over the totals
-- of CUMULS_BUDGET.
CREATE PROCEDURE EQUILIBRE_SECTIONS(IN AEtab VARCHAR(8), IN AYear INT, OUT D1 DECIMAL(18,4), OUT R1 DECIMAL(18,4),
                                    OUT D2 DECIMAL(18,4), OUT R2 DECIMAL(18,4), OUT AEXCEDENT DECIMAL(18,4),
                                    OUT DELTAFR DECIMAL(18,4), OUT ATOTAL DECIMAL(18,4))
READS SQL DATA
BEGIN
  CALL CUMULS_BUDGET(AEtab, AYear, D1, R1, D2, R2);
  CALL REGLE_EQUILIBRE(D1, R1, D2, R2, AEXCEDENT, DELTAFR, ATOTAL);
END//

-- The balance of the two sections (one row), by EQUILIBRE_SECTIONS: the
-- transfer and the change of working capital each as its two sides, one of
-- which is 0.
CREATE PROCEDURE spPrintB1Equilibre(IN AEtab VARCHAR(8), IN AYear INT)
READS SQL DATA
BEGIN
  DECLARE d1, r1, d2, r2, excedent, deltafr, total DECIMAL(18,4);
  CALL EQUILIBRE_SECTIONS(AEtab, AYear, d1, r1, d2, r2, excedent, deltafr, total);
  SELECT d1 AS ADEPENSES_1S, r1 AS ARECETTES_1S, GREATEST(excedent, 0) AS AEXCEDENTPOS,
         GREATEST(-excedent, 0) AS AEXCEDENTNEG, d2 AS ADEPENSES_2S, r2 AS ARECETTES_2S,
         GREATEST(deltafr, 0) AS DELTAFRPOS, GREATEST(-deltafr, 0) AS DELTAFRNEG;
END//

-- Budget printing. The year in preparation (MONTANT2) is printed beside the
-- running year (MONTANT1): a chapter, account or code appears when it has an
-- amount in either year, and the year where it has none gives NULL (printed
-- as 0), so that each year's totals are that year's whole budget. The year in
-- preparation is read from the voted budget (CHAPITRES_MONTANTS,
-- LIGNES_BUDGETAIRES) or, for the provisional statements, from the
-- provisional lines (LIGNES_PROVISOIRES; a chapter's amount is then the sum
-- of its lines); the running year always from the voted budget.
-- Every line is printed, also one whose account is missing from the chart
-- (its label is then empty): the printed budget holds every amount counted.

CREATE FUNCTION LIBELLE_SERVICE(ACODE VARCHAR(1)) RETURNS VARCHAR(30)
DETERMINISTIC
RETURN CASE ACODE WHEN 'G' THEN 'Services généraux' WHEN 'S' THEN 'Services spéciaux'
                  WHEN 'Z' THEN 'Opérations en capital' ELSE '' END//

-- The session's work table of the chapter rows, made again and filled for the
-- establishment and years: one row per chapter and type. Label and service
-- come from the year in preparation, else from the running year. The rows
-- are numbered (ARANG) in the order type, service, chapter, in which they are
-- read.
CREATE PROCEDURE REMPLIT_BUDCHAP(IN AETAB VARCHAR(8), IN AYEAR INT, IN ACURRENTYEAR INT, IN APROVISOIRE TINYINT)
MODIFIES SQL DATA
BEGIN
  DROP TEMPORARY TABLE IF EXISTS __ma_BudChap;
  CREATE TEMPORARY TABLE __ma_BudChap (
    ACHAP         VARCHAR(3),
    ALIB          VARCHAR(30),
    ATYPECHAPITRE VARCHAR(1),
    ACODESERVICE  VARCHAR(1),
    ALIBSERVICE   VARCHAR(30),
    MONTANT2      DECIMAL(18,4),
    MONTANT1      DECIMAL(18,4),
    ARANG         INT NOT NULL AUTO_INCREMENT PRIMARY KEY
  ) ENGINE=InnoDB DEFAULT CHARSET=latin1;
  INSERT INTO __ma_BudChap (ACHAP, ALIB, ATYPECHAPITRE, ACODESERVICE, ALIBSERVICE, MONTANT2, MONTANT1)
  SELECT K.CHAPITRE_ID, COALESCE(C2.LIBELLE, C1.LIBELLE), K.TYPE_CHAPITRE,
         COALESCE(C2.CODE_SERVICE, C1.CODE_SERVICE), LIBELLE_SERVICE(COALESCE(C2.CODE_SERVICE, C1.CODE_SERVICE)),
         K.MONTANT2, K.MONTANT1
  FROM (SELECT MIN(U.CHAPITRE_ID) AS CHAPITRE_ID, MIN(U.TYPE_CHAPITRE) AS TYPE_CHAPITRE,
               SUM(U.M2) AS MONTANT2, SUM(U.M1) AS MONTANT1
        FROM (SELECT CHAPITRE_ID, TYPE_CHAPITRE, MONTANT_TOTAL AS M2, CAST(NULL AS DECIMAL(18,4)) AS M1
              FROM CHAPITRES_MONTANTS WHERE APROVISOIRE = 0 AND ETABLISSEMENT_ID = AETAB AND ANNEE = AYEAR
              UNION ALL
              SELECT CHAPITRE_ID, TYPE_CHAPITRE, MONTANT, NULL
              FROM LIGNES_PROVISOIRES WHERE APROVISOIRE <> 0 AND ETABLISSEMENT_ID = AETAB AND ANNEE = AYEAR
              UNION ALL
              SELECT CHAPITRE_ID, TYPE_CHAPITRE, NULL, MONTANT_TOTAL
              FROM CHAPITRES_MONTANTS WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = ACURRENTYEAR) U
        GROUP BY U.CHAPITRE_ID, U.TYPE_CHAPITRE) K
  LEFT JOIN CHAPITRES C2 ON C2.ETABLISSEMENT_ID = AETAB AND C2.ANNEE = AYEAR AND C2.CHAPITRE_ID = K.CHAPITRE_ID
  LEFT JOIN CHAPITRES C1 ON C1.ETABLISSEMENT_ID = AETAB AND C1.ANNEE = ACURRENTYEAR AND C1.CHAPITRE_ID = K.CHAPITRE_ID
  ORDER BY K.TYPE_CHAPITRE, COALESCE(C2.CODE_SERVICE, C1.CODE_SERVICE), K.CHAPITRE_ID;
END//

-- The account rows of one chapter and type, in account order.
CREATE PROCEDURE LISTE_BUDGET_COMPTES(IN AETAB VARCHAR(8), IN AYEAR INT, IN ACURRENTYEAR INT, IN ACHAP VARCHAR(3),
                                      IN ATYPECHAPITRE VARCHAR(1), IN ATYPE_ETABLISSEMENT VARCHAR(1),
                                      IN APROVISOIRE TINYINT)
READS SQL DATA
BEGIN
  SELECT S.ACHAP1, S.ACOMPTE, COALESCE(P2.LIBELLE, P1.LIBELLE) AS ALIB, S.MONTANT2, S.MONTANT1
  FROM (SELECT MIN(U.CHAPITRE_ID) AS ACHAP1, MIN(U.COMPTE_ID) AS ACOMPTE, SUM(U.M2) AS MONTANT2, SUM(U.M1) AS MONTANT1
        FROM (SELECT CHAPITRE_ID, COMPTE_ID, MONTANT AS M2, CAST(NULL AS DECIMAL(18,4)) AS M1
              FROM LIGNES_BUDGETAIRES
              WHERE APROVISOIRE = 0 AND ETABLISSEMENT_ID = AETAB AND ANNEE = AYEAR
                AND CHAPITRE_ID = ACHAP AND TYPE_CHAPITRE = ATYPECHAPITRE
              UNION ALL
              SELECT CHAPITRE_ID, COMPTE_ID, MONTANT, NULL
              FROM LIGNES_PROVISOIRES
              WHERE APROVISOIRE <> 0 AND ETABLISSEMENT_ID = AETAB AND ANNEE = AYEAR
                AND CHAPITRE_ID = ACHAP AND TYPE_CHAPITRE = ATYPECHAPITRE
              UNION ALL
              SELECT CHAPITRE_ID, COMPTE_ID, NULL, MONTANT
              FROM LIGNES_BUDGETAIRES
              WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = ACURRENTYEAR
                AND CHAPITRE_ID = ACHAP AND TYPE_CHAPITRE = ATYPECHAPITRE) U
        GROUP BY U.COMPTE_ID) S
  LEFT JOIN PLAN_COMPTES P2 ON P2.ANNEE = AYEAR AND P2.TYPE_ETABLISSEMENT = ATYPE_ETABLISSEMENT AND P2.COMPTE_ID = S.ACOMPTE
  LEFT JOIN PLAN_COMPTES P1 ON P1.ANNEE = ACURRENTYEAR AND P1.TYPE_ETABLISSEMENT = ATYPE_ETABLISSEMENT
                           AND P1.COMPTE_ID = S.ACOMPTE
  ORDER BY S.ACOMPTE;
END//

-- The management-code rows of one chapter, type and account, in code order.
-- The null code's row has no label (ALIB NULL), so that the report leaves it
-- out; a code missing from CODE_GESTIONS prints with an empty label.
CREATE PROCEDURE LISTE_BUDGET_GESTIONS(IN AETAB VARCHAR(8), IN AYEAR INT, IN ACURRENTYEAR INT, IN ACHAP VARCHAR(3),
                                       IN ACOMPTE VARCHAR(7), IN ATYPECHAPITRE VARCHAR(1), IN APROVISOIRE TINYINT)
READS SQL DATA
BEGIN
  SELECT S.AGESTION, IF(TRIM(S.AGESTION) = '', NULL, COALESCE(G.LIBELLE, '')) AS ALIB, S.MONTANT2, S.MONTANT1
  FROM (SELECT MIN(U.GESTION_ID) AS AGESTION, SUM(U.M2) AS MONTANT2, SUM(U.M1) AS MONTANT1
        FROM (SELECT GESTION_ID, MONTANT AS M2, CAST(NULL AS DECIMAL(18,4)) AS M1
              FROM LIGNES_BUDGETAIRES
              WHERE APROVISOIRE = 0 AND ETABLISSEMENT_ID = AETAB AND ANNEE = AYEAR
                AND CHAPITRE_ID = ACHAP AND COMPTE_ID = ACOMPTE AND TYPE_CHAPITRE = ATYPECHAPITRE
              UNION ALL
              SELECT GESTION_ID, MONTANT, NULL
              FROM LIGNES_PROVISOIRES
              WHERE APROVISOIRE <> 0 AND ETABLISSEMENT_ID = AETAB AND ANNEE = AYEAR
                AND CHAPITRE_ID = ACHAP AND COMPTE_ID = ACOMPTE AND TYPE_CHAPITRE = ATYPECHAPITRE
              UNION ALL
              SELECT GESTION_ID, NULL, MONTANT
              FROM LIGNES_BUDGETAIRES
              WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = ACURRENTYEAR
                AND CHAPITRE_ID = ACHAP AND COMPTE_ID = ACOMPTE AND TYPE_CHAPITRE = ATYPECHAPITRE) U
        GROUP BY U.GESTION_ID) S
  LEFT JOIN CODE_GESTIONS G ON G.ETABLISSEMENT_ID = AETAB AND G.GESTION_ID = S.AGESTION
  ORDER BY S.AGESTION;
END//

-- Fills __ma_BudChap with the voted budget; the statement that follows the
-- call reads it in the order type, service, chapter (ARANG).
CREATE PROCEDURE spprintbudgetchapitre(IN AETAB VARCHAR(8), IN AYEAR INT, IN ACURRENTYEAR INT)
MODIFIES SQL DATA
CALL REMPLIT_BUDCHAP(AETAB, AYEAR, ACURRENTYEAR, 0)//

-- The chapter rows of the provisional budget, in the order type, service,
-- chapter.
CREATE PROCEDURE spprintbudgetprovchapitre(IN AETAB VARCHAR(8), IN AYEAR INT, IN ACURRENTYEAR INT)
MODIFIES SQL DATA
BEGIN
  CALL REMPLIT_BUDCHAP(AETAB, AYEAR, ACURRENTYEAR, 1);
  SELECT * FROM __ma_BudChap ORDER BY ARANG;
END//

CREATE PROCEDURE spprintbudgetcompte(IN AETAB VARCHAR(8), IN AYEAR INT, IN ACURRENTYEAR INT, IN ACHAP VARCHAR(3),
                                     IN ATYPECHAPITRE VARCHAR(1), IN ATYPE_ETABLISSEMENT VARCHAR(1))
READS SQL DATA
CALL LISTE_BUDGET_COMPTES(AETAB, AYEAR, ACURRENTYEAR, ACHAP, ATYPECHAPITRE, ATYPE_ETABLISSEMENT, 0)//

CREATE PROCEDURE spprintbudgetprovcompte(IN AETAB VARCHAR(8), IN AYEAR INT, IN ACURRENTYEAR INT, IN ACHAP VARCHAR(3),
                                         IN ATYPECHAPITRE VARCHAR(1), IN ATYPE_ETABLISSEMENT VARCHAR(1))
READS SQL DATA
CALL LISTE_BUDGET_COMPTES(AETAB, AYEAR, ACURRENTYEAR, ACHAP, ATYPECHAPITRE, ATYPE_ETABLISSEMENT, 1)//

-- The chapter type is a parameter of ours: a special-service chapter holds
-- both types, and one account may have lines of each.
CREATE PROCEDURE spprintbudgetgestion(IN AETAB VARCHAR(8), IN AYEAR INT, IN ACURRENTYEAR INT, IN ACHAP1 VARCHAR(3),
                                      IN ACOMPTE VARCHAR(7), IN ATYPECHAPITRE VARCHAR(1))
READS SQL DATA
CALL LISTE_BUDGET_GESTIONS(AETAB, AYEAR, ACURRENTYEAR, ACHAP1, ACOMPTE, ATYPECHAPITRE, 0)//

CREATE PROCEDURE spprintbudgetprovgestion(IN AETAB VARCHAR(8), IN AYEAR INT, IN ACURRENTYEAR INT, IN ACHAP1 VARCHAR(3),
                                          IN ACOMPTE VARCHAR(7), IN ATYPECHAPITRE VARCHAR(1))
READS SQL DATA
CALL LISTE_BUDGET_GESTIONS(AETAB, AYEAR, ACURRENTYEAR, ACHAP1, ACOMPTE, ATYPECHAPITRE, 1)//

-- The report reads the rows of every chapter through two work tables, one
-- statement a level instead of one for each parent row: the rows of
-- LISTE_BUDGET_COMPTES and LISTE_BUDGET_GESTIONS of the chapters of
-- __ma_BudChap (of one type, or one chapter, when given), numbered (ARANG) in
-- the order the report prints them. The report reads them forward, a batch
-- at a time, and finds each row's parent by the number of the parent's row:
-- an account row holds its chapter's (ARANGCHAP), a code row its account's
-- (ARANGCOMPTE).
-- Each row takes its chapter, type and account as the parent's work table
-- holds them: the server compares codes without regard to case or accents,
-- so the lines of one account may spell it in two ways (601E, 601É) and each
-- grouping would pick its own.
CREATE PROCEDURE REMPLIT_BUDCOMPTES(IN AETAB VARCHAR(8), IN AYEAR INT, IN ACURRENTYEAR INT,
                                    IN ATYPE_ETABLISSEMENT VARCHAR(1), IN APROVISOIRE TINYINT,
                                    IN ASELTYPE VARCHAR(1), IN ASELCHAP VARCHAR(3))
MODIFIES SQL DATA
BEGIN
  DROP TEMPORARY TABLE IF EXISTS __ma_BudComptes;
  CREATE TEMPORARY TABLE __ma_BudComptes (ARANG INT NOT NULL AUTO_INCREMENT PRIMARY KEY,
                                          KEY (ATYPECHAPITRE, ACHAP1, ACOMPTE)) ENGINE=InnoDB
  SELECT K.ARANG AS ARANGCHAP, K.ATYPECHAPITRE, K.ACHAP AS ACHAP1, S.ACOMPTE,
         COALESCE(P2.LIBELLE, P1.LIBELLE) AS ALIB, S.MONTANT2, S.MONTANT1
  FROM (SELECT MIN(U.TYPE_CHAPITRE) AS ATYPECHAPITRE, MIN(U.CHAPITRE_ID) AS ACHAP1, MIN(U.COMPTE_ID) AS ACOMPTE,
               SUM(U.M2) AS MONTANT2, SUM(U.M1) AS MONTANT1
        FROM (SELECT TYPE_CHAPITRE, CHAPITRE_ID, COMPTE_ID, MONTANT AS M2, CAST(NULL AS DECIMAL(18,4)) AS M1
              FROM LIGNES_BUDGETAIRES WHERE APROVISOIRE = 0 AND ETABLISSEMENT_ID = AETAB AND ANNEE = AYEAR
              UNION ALL
              SELECT TYPE_CHAPITRE, CHAPITRE_ID, COMPTE_ID, MONTANT, NULL
              FROM LIGNES_PROVISOIRES WHERE APROVISOIRE <> 0 AND ETABLISSEMENT_ID = AETAB AND ANNEE = AYEAR
              UNION ALL
              SELECT TYPE_CHAPITRE, CHAPITRE_ID, COMPTE_ID, NULL, MONTANT
              FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = ACURRENTYEAR) U
        GROUP BY U.TYPE_CHAPITRE, U.CHAPITRE_ID, U.COMPTE_ID) S
  JOIN __ma_BudChap K ON K.ACHAP = S.ACHAP1 AND K.ATYPECHAPITRE = S.ATYPECHAPITRE
  LEFT JOIN PLAN_COMPTES P2 ON P2.ANNEE = AYEAR AND P2.TYPE_ETABLISSEMENT = ATYPE_ETABLISSEMENT AND P2.COMPTE_ID = S.ACOMPTE
  LEFT JOIN PLAN_COMPTES P1 ON P1.ANNEE = ACURRENTYEAR AND P1.TYPE_ETABLISSEMENT = ATYPE_ETABLISSEMENT
                           AND P1.COMPTE_ID = S.ACOMPTE
  WHERE (ASELTYPE IS NULL OR K.ATYPECHAPITRE = ASELTYPE) AND (ASELCHAP IS NULL OR K.ACHAP = ASELCHAP)
  ORDER BY K.ARANG, S.ACOMPTE;
END//

-- Called after REMPLIT_BUDCOMPTES, whose rows it takes the accounts from. A
-- code row whose account has no row there keeps a NULL ARANGCOMPTE and comes
-- first, where the report stops on it with its error.
CREATE PROCEDURE REMPLIT_BUDGESTIONS(IN AETAB VARCHAR(8), IN AYEAR INT, IN ACURRENTYEAR INT, IN APROVISOIRE TINYINT,
                                     IN ASELTYPE VARCHAR(1), IN ASELCHAP VARCHAR(3))
MODIFIES SQL DATA
BEGIN
  DROP TEMPORARY TABLE IF EXISTS __ma_BudGestions;
  CREATE TEMPORARY TABLE __ma_BudGestions (ARANG INT NOT NULL AUTO_INCREMENT PRIMARY KEY) ENGINE=InnoDB
  SELECT C.ARANG AS ARANGCOMPTE, K.ATYPECHAPITRE, K.ACHAP AS ACHAP1, C.ACOMPTE, S.AGESTION,
         IF(TRIM(S.AGESTION) = '', NULL, COALESCE(G.LIBELLE, '')) AS ALIB, S.MONTANT2, S.MONTANT1
  FROM (SELECT MIN(U.TYPE_CHAPITRE) AS ATYPECHAPITRE, MIN(U.CHAPITRE_ID) AS ACHAP1, MIN(U.COMPTE_ID) AS ACOMPTE,
               MIN(U.GESTION_ID) AS AGESTION, SUM(U.M2) AS MONTANT2, SUM(U.M1) AS MONTANT1
        FROM (SELECT TYPE_CHAPITRE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT AS M2, CAST(NULL AS DECIMAL(18,4)) AS M1
              FROM LIGNES_BUDGETAIRES WHERE APROVISOIRE = 0 AND ETABLISSEMENT_ID = AETAB AND ANNEE = AYEAR
              UNION ALL
              SELECT TYPE_CHAPITRE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT, NULL
              FROM LIGNES_PROVISOIRES WHERE APROVISOIRE <> 0 AND ETABLISSEMENT_ID = AETAB AND ANNEE = AYEAR
              UNION ALL
              SELECT TYPE_CHAPITRE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, NULL, MONTANT
              FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = AETAB AND ANNEE = ACURRENTYEAR) U
        GROUP BY U.TYPE_CHAPITRE, U.CHAPITRE_ID, U.COMPTE_ID, U.GESTION_ID) S
  JOIN __ma_BudChap K ON K.ACHAP = S.ACHAP1 AND K.ATYPECHAPITRE = S.ATYPECHAPITRE
  LEFT JOIN __ma_BudComptes C ON C.ATYPECHAPITRE = S.ATYPECHAPITRE AND C.ACHAP1 = S.ACHAP1 AND C.ACOMPTE = S.ACOMPTE
  LEFT JOIN CODE_GESTIONS G ON G.ETABLISSEMENT_ID = AETAB AND G.GESTION_ID = S.AGESTION
  WHERE (ASELTYPE IS NULL OR K.ATYPECHAPITRE = ASELTYPE) AND (ASELCHAP IS NULL OR K.ACHAP = ASELCHAP)
  ORDER BY C.ARANG, S.AGESTION;
END//

DELIMITER ;

-- The annexes: shared charges, reserves and working capital. Parameters are
-- declared wide and checked first with the shared checks (checks.sql), so
-- that a value the column cannot hold exactly is refused whatever the
-- caller's session lets through; once checked they go into locals of the
-- columns' own types.

DELIMITER //

-- Creates or replaces the shared-charges row of the establishment and
-- heading: afterwards it holds the four participations, the agreement date
-- and the open credits given. The heading is a real-estate one (CHAPITRE_IMMO
-- of a CHAPITRE_DEFAUTS row with IMMOBILIER = 1) or 'G', the row of the
-- totals, and is stored without its trailing blanks.
-- A NULL participation or credit is stored as 0: a NULL would make the sums
-- of the checks NULL, which read as covered.
-- 2: the establishment does not exist. 4: another heading, a negative
-- participation, no date or one that does not exist, or a value its column
-- cannot hold.
CREATE PROCEDURE SPINSERTUPDATECHARGESCOMMUNES(IN SETAB VARCHAR(4000) CHARACTER SET utf8mb4,
                                               IN ACHAP VARCHAR(4000) CHARACTER SET utf8mb4,
                                               IN APART_SUPPORT VARCHAR(64), IN APART_ET1 VARCHAR(64),
                                               IN APART_ET2 VARCHAR(64), IN APART_ET3 VARCHAR(64),
                                               IN ADATE_CONVENTION VARCHAR(64),
                                               IN ACREDITS_OUVERTS VARCHAR(64), OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE support DECIMAL(18,4) DEFAULT VEK_MONTANT(COALESCE(APART_SUPPORT, '0'));
  DECLARE et1 DECIMAL(18,4) DEFAULT VEK_MONTANT(COALESCE(APART_ET1, '0'));
  DECLARE et2 DECIMAL(18,4) DEFAULT VEK_MONTANT(COALESCE(APART_ET2, '0'));
  DECLARE et3 DECIMAL(18,4) DEFAULT VEK_MONTANT(COALESCE(APART_ET3, '0'));
  DECLARE credits DECIMAL(18,4) DEFAULT VEK_MONTANT(COALESCE(ACREDITS_OUVERTS, '0'));
  DECLARE heading VARCHAR(4000) CHARACTER SET utf8mb4 DEFAULT TRIM(TRAILING ' ' FROM ACHAP);
  DECLARE convention DATETIME(6) DEFAULT VEK_DATE(ADATE_CONVENTION);
  DECLARE etab VARCHAR(8);
  DECLARE chap VARCHAR(3);
  IF SETAB IS NULL OR NOT VEK_CODE_VALIDE(SETAB, 8) OR COALESCE(heading, '') = ''
     OR NOT VEK_TEXTE_VALIDE(heading, 3) OR convention IS NULL
     OR support IS NULL OR et1 IS NULL OR et2 IS NULL OR et3 IS NULL OR credits IS NULL
     OR support < 0 OR et1 < 0 OR et2 < 0 OR et3 < 0 THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET etab = SETAB, chap = heading;
  IF CAST(chap AS BINARY) <> BINARY 'G'
     AND NOT EXISTS (SELECT 1 FROM CHAPITRE_DEFAUTS
                     WHERE IMMOBILIER = 1 AND CAST(CHAPITRE_IMMO AS BINARY) = CAST(chap AS BINARY)) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF NOT EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = etab) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  INSERT INTO charges_communes (ETABLISSEMENT_ID, CHAPITRE_ID, PARTICIPATION_SUPPORT, PARTICIPATION_ET1,
                                PARTICIPATION_ET2, PARTICIPATION_ET3, DATE_CONVENTION, CREDITS_OUVERTS)
  VALUES (etab, chap, support, et1, et2, et3, convention, credits)
  ON DUPLICATE KEY UPDATE PARTICIPATION_SUPPORT = VALUES(PARTICIPATION_SUPPORT),
                          PARTICIPATION_ET1 = VALUES(PARTICIPATION_ET1), PARTICIPATION_ET2 = VALUES(PARTICIPATION_ET2),
                          PARTICIPATION_ET3 = VALUES(PARTICIPATION_ET3), DATE_CONVENTION = VALUES(DATE_CONVENTION),
                          CREDITS_OUVERTS = VALUES(CREDITS_OUVERTS);
  SET COD_ERROR = 0;
END//

-- ALIGNE 0 creates a reserve line of the establishment, numbered from
-- gen_chrono_reserve; another number changes that line. ALIB is empty for
-- the general-service line, else the number of a special-service chapter of
-- the fiscal year (CONSTANTES), stored without its blanks.
-- Only the establishment's own lines (ETABLISSEMENT NULL) are read or
-- written: the lines received from its attached establishments neither count
-- nor change.
-- PRINT, the line as lists and pieces show it, is "Service général", or the
-- chapter, " - " and the chapter's label of the fiscal year.
-- The program calls it in a transaction of its own: a number taken from
-- gen_chrono_reserve then goes back with a line that fails.
-- 1: a second general-service line, or a chapter another line already uses.
-- 2: the establishment, the chapter or the line to change does not exist.
-- 4: a line number that is not a whole number from 0, a NULL, a code not in
-- capitals, a chapter of another service than the special one, or a value
-- its column cannot hold.
CREATE PROCEDURE SPINSERTUPDATERESERVE(IN SETAB VARCHAR(4000) CHARACTER SET utf8mb4, IN ALIGNE VARCHAR(64),
                                       IN ALIB VARCHAR(4000) CHARACTER SET utf8mb4,
                                       IN AMONTANT_BILAN VARCHAR(64), IN AMONTANT_NA VARCHAR(64),
                                       IN AMONTANT_DEPOT VARCHAR(64), IN AMONTANT_STOCK VARCHAR(64),
                                       IN AMONTANT_RESERVE VARCHAR(64), IN AMONTANT_AUTORISE VARCHAR(64),
                                       IN AMONTANT_PROPOSE VARCHAR(64), OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE ligne INT DEFAULT VEK_ENTIER(ALIGNE);
  DECLARE chapitre VARCHAR(4000) CHARACTER SET utf8mb4 DEFAULT TRIM(ALIB);
  DECLARE bilan DECIMAL(18,4) DEFAULT VEK_MONTANT(AMONTANT_BILAN);
  DECLARE na DECIMAL(18,4) DEFAULT VEK_MONTANT(AMONTANT_NA);
  DECLARE depot DECIMAL(18,4) DEFAULT VEK_MONTANT(AMONTANT_DEPOT);
  DECLARE stock DECIMAL(18,4) DEFAULT VEK_MONTANT(AMONTANT_STOCK);
  DECLARE reserve DECIMAL(18,4) DEFAULT VEK_MONTANT(AMONTANT_RESERVE);
  DECLARE autorise DECIMAL(18,4) DEFAULT VEK_MONTANT(AMONTANT_AUTORISE);
  DECLARE propose DECIMAL(18,4) DEFAULT VEK_MONTANT(AMONTANT_PROPOSE);
  DECLARE etab VARCHAR(8);
  DECLARE lib VARCHAR(30);
  DECLARE affichage VARCHAR(60) DEFAULT NULL;
  DECLARE service VARCHAR(1) DEFAULT NULL;
  IF SETAB IS NULL OR NOT VEK_CODE_VALIDE(SETAB, 8) OR ligne IS NULL OR ligne < 0
     OR chapitre IS NULL OR NOT VEK_CODE_VALIDE(chapitre, 3)
     OR bilan IS NULL OR na IS NULL OR depot IS NULL OR stock IS NULL OR reserve IS NULL
     OR autorise IS NULL OR propose IS NULL THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET etab = SETAB, lib = chapitre;
  IF NOT EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = etab)
     OR (ligne <> 0 AND NOT EXISTS (SELECT 1 FROM RESERVES WHERE ETABLISSEMENT_ID = etab AND LIGNE_ID = ligne
                                    AND ETABLISSEMENT IS NULL)) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  IF lib = '' THEN
    SET affichage = 'Service général';
  ELSE
    SELECT CONCAT(TRIM(TRAILING ' ' FROM C.CHAPITRE_ID), ' - ', COALESCE(C.LIBELLE, '')), C.CODE_SERVICE
    INTO affichage, service
    FROM CHAPITRES C JOIN CONSTANTES K ON K.ANNEE_EXERCICE = C.ANNEE
    WHERE C.ETABLISSEMENT_ID = etab AND C.CHAPITRE_ID = lib LIMIT 1;
    IF affichage IS NULL THEN
      SET COD_ERROR = 2; LEAVE proc;
    END IF;
    IF BINARY COALESCE(service, '') <> 'S' THEN
      SET COD_ERROR = 4; LEAVE proc;
    END IF;
  END IF;
  IF EXISTS (SELECT 1 FROM RESERVES WHERE ETABLISSEMENT_ID = etab AND ETABLISSEMENT IS NULL AND LIBELLE = lib
             AND LIGNE_ID <> ligne) THEN
    SET COD_ERROR = 1; LEAVE proc;
  END IF;
  IF ligne = 0 THEN
    INSERT INTO gen_chrono_reserve () VALUES ();
    SET ligne = LAST_INSERT_ID();
    INSERT INTO RESERVES (ETABLISSEMENT_ID, LIGNE_ID, LIBELLE, MONTANT_BILAN, MONTANT_NA, MONTANT_DEPOT,
                          MONTANT_STOCK, MONTANT_RESERVE, MONTANT_AUTORISE, MONTANT_PROPOSE, PRINT, ETABLISSEMENT)
    VALUES (etab, ligne, lib, bilan, na, depot, stock, reserve, autorise, propose, affichage, NULL);
  ELSE
    UPDATE RESERVES SET LIBELLE = lib, MONTANT_BILAN = bilan, MONTANT_NA = na, MONTANT_DEPOT = depot,
                        MONTANT_STOCK = stock, MONTANT_RESERVE = reserve, MONTANT_AUTORISE = autorise,
                        MONTANT_PROPOSE = propose, PRINT = affichage
    WHERE ETABLISSEMENT_ID = etab AND LIGNE_ID = ligne AND ETABLISSEMENT IS NULL;
  END IF;
  SET COD_ERROR = 0;
END//

-- Deletes one of the establishment's own reserve lines; a line received from
-- an attached establishment is never touched. 2: no such own line.
-- 4: a line number that is not a whole number from 1, or an establishment
-- its column cannot hold.
CREATE PROCEDURE SPDELETERESERVE(IN SETAB VARCHAR(4000) CHARACTER SET utf8mb4, IN ALIGNE VARCHAR(64),
                                 OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE ligne INT DEFAULT VEK_ENTIER(ALIGNE);
  DECLARE etab VARCHAR(8);
  IF SETAB IS NULL OR NOT VEK_CODE_VALIDE(SETAB, 8) OR ligne IS NULL OR ligne < 1 THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET etab = SETAB;
  DELETE FROM RESERVES WHERE ETABLISSEMENT_ID = etab AND LIGNE_ID = ligne AND ETABLISSEMENT IS NULL;
  SET COD_ERROR = IF(ROW_COUNT() = 0, 2, 0);
END//

-- Creates or updates the establishment's own working-capital row, whose
-- ETABLISSEMENT is eight blanks; the rows received from attached
-- establishments are not this procedure's: AETABLISSEMENT other than blanks
-- gives 4, as does a NULL amount or one its column cannot hold.
-- 2: the establishment does not exist.
CREATE PROCEDURE SPINSERTUPDATEROULEMENT(IN SETAB VARCHAR(4000) CHARACTER SET utf8mb4,
                                         IN AETABLISSEMENT VARCHAR(4000) CHARACTER SET utf8mb4,
                                         IN ACREDIT_COMPTE VARCHAR(64), IN ADEBIT_COMPTE VARCHAR(64),
                                         IN ADEPOT_COMPTE VARCHAR(64), OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE credit DECIMAL(18,4) DEFAULT VEK_MONTANT(ACREDIT_COMPTE);
  DECLARE debit DECIMAL(18,4) DEFAULT VEK_MONTANT(ADEBIT_COMPTE);
  DECLARE depot DECIMAL(18,4) DEFAULT VEK_MONTANT(ADEPOT_COMPTE);
  DECLARE etab VARCHAR(8);
  IF SETAB IS NULL OR NOT VEK_CODE_VALIDE(SETAB, 8) OR AETABLISSEMENT IS NULL
     OR NOT VEK_TEXTE_VALIDE(AETABLISSEMENT, 8) OR TRIM(AETABLISSEMENT) <> ''
     OR credit IS NULL OR debit IS NULL OR depot IS NULL THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET etab = SETAB;
  IF NOT EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = etab) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  INSERT INTO ROULEMENTS (ETABLISSEMENT_ID, ETABLISSEMENT, CREDIT_COMPTE, DEBIT_COMPTE, DEPOT_COMPTE)
  VALUES (etab, '        ', credit, debit, depot)
  ON DUPLICATE KEY UPDATE CREDIT_COMPTE = VALUES(CREDIT_COMPTE), DEBIT_COMPTE = VALUES(DEBIT_COMPTE),
                          DEPOT_COMPTE = VALUES(DEPOT_COMPTE);
  SET COD_ERROR = 0;
END//

DELIMITER ;
