-- Procedures of the boarding service: the totals per code, the budget lines
-- and chapter amounts its generation writes, the purge that takes them back
-- out, the users' contribution of piece B4 and the flat-rate payments to
-- host establishments.
-- Convention (db/README.md): COD_ERROR 0 done, 1 the key already exists, 2 the
-- row or its owner does not exist, 4 invalid argument; nothing is written
-- unless the code is 0. Parameters are declared wider than their columns and
-- checked here with the shared checks (checks.sql), so that a value the
-- column cannot hold exactly is refused whatever the caller's session lets
-- through. Once checked, they are copied
-- into locals of the columns' own types, so that the keys are compared
-- without conversion and the indexes serve; no local bears a column's name,
-- which it would hide inside the statements.

DELIMITER //

-- Sets the total of one code outright: afterwards the establishment's
-- TOTAL_SAH row of the code holds MONTANT, created when missing.
-- MONTANT is the amount as text, blank-padded as the program formats it:
-- the blanks are trimmed and the number is stored exactly; a text that is
-- not a plain decimal number, or has more than four decimals, gives 4. So
-- does a code that is not one of the entry's (SAH_WORKS) or CN, ONIL, CV.
-- 2: the establishment does not exist.
CREATE PROCEDURE SPINSERTUPDATETOTALSAH(IN AETAB VARCHAR(255) CHARACTER SET utf8mb4,
                                        IN CODESAH VARCHAR(255) CHARACTER SET utf8mb4,
                                        IN MONTANT VARCHAR(255) CHARACTER SET utf8mb4, OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE code VARCHAR(255) CHARACTER SET utf8mb4 DEFAULT TRIM(TRAILING ' ' FROM CODESAH);
  DECLARE texte VARCHAR(255) CHARACTER SET utf8mb4 DEFAULT TRIM(MONTANT);
  DECLARE etab VARCHAR(8);
  IF AETAB IS NULL OR TRIM(AETAB) = '' OR NOT VEK_CODE_VALIDE(AETAB, 8)
     OR code IS NULL OR NOT VEK_TEXTE_VALIDE(code, 5) OR code = ''
     OR (NOT EXISTS (SELECT 1 FROM SAH_WORKS WHERE CAST(SAH_ID AS BINARY) = CAST(code AS BINARY))
         AND CAST(code AS BINARY) NOT IN (BINARY 'CN', BINARY 'ONIL', BINARY 'CV'))
     OR texte IS NULL OR texte NOT REGEXP '^[-+]?[0-9]{1,14}([.][0-9]{0,4})?$' THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET etab = AETAB;
  IF NOT EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = etab) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  INSERT INTO TOTAL_SAH (ETABLISSEMENT_ID, SAH_ID, MONTANT_TOTAL)
  VALUES (etab, code, CAST(texte AS DECIMAL(18,4)))
  ON DUPLICATE KEY UPDATE MONTANT_TOTAL = VALUES(MONTANT_TOTAL);
  SET COD_ERROR = 0;
END//

-- Adds a generated amount to a chapter amount of the year (the chapter must
-- exist for the year, 2 otherwise). The amount goes into MONTANT_TOTAL and,
-- so that the purge can take it back out, into MONTANT_AFFECTE for AFLAG 0
-- (the amount of a generated line) or into MONTANT_A_AFFECTE for AFLAG 1 (the
-- restaurant chapter's amounts that the user assigns by hand). A chapter
-- amount that does not exist yet is created, also for 0, and noted in
-- CHAPITRES_GENERES_SAH for the purge. 4: a type other than 'R' or 'D', a
-- flag other than 0 or 1, a code not in capitals, a value its column cannot
-- hold, or a total that would go beyond its column.
CREATE PROCEDURE SPINSERTUPDATECHAPMONTGEN(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4,
                                           IN ACHAPITRE VARCHAR(4000) CHARACTER SET utf8mb4,
                                           IN AYEAR VARCHAR(64), IN AMONTANT VARCHAR(64),
                                           IN ATYPE VARCHAR(4000) CHARACTER SET utf8mb4, IN AFLAG VARCHAR(64),
                                           OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE exercice INT DEFAULT VEK_ANNEE(AYEAR);
  DECLARE somme DECIMAL(18,4) DEFAULT VEK_MONTANT(AMONTANT);
  DECLARE drapeau INT DEFAULT VEK_ENTIER(AFLAG);
  DECLARE etab VARCHAR(8);
  DECLARE chap VARCHAR(3);
  DECLARE sens VARCHAR(1);
  DECLARE present TINYINT DEFAULT 0;
  DECLARE total, affecte, aAffecter DECIMAL(18,4);
  IF AETAB IS NULL OR TRIM(AETAB) = '' OR NOT VEK_CODE_VALIDE(AETAB, 8)
     OR ACHAPITRE IS NULL OR TRIM(ACHAPITRE) = '' OR NOT VEK_CODE_VALIDE(ACHAPITRE, 3)
     OR exercice IS NULL OR somme IS NULL OR drapeau IS NULL OR drapeau NOT IN (0, 1)
     OR ATYPE IS NULL OR BINARY ATYPE NOT IN ('R', 'D') THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET etab = AETAB, chap = RPAD(ACHAPITRE, 3, ' '), sens = ATYPE;
  IF NOT EXISTS (SELECT 1 FROM CHAPITRES WHERE ETABLISSEMENT_ID = etab AND ANNEE = exercice AND CHAPITRE_ID = chap) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  -- The chapter amount read once: whether it exists and what it holds.
  SELECT 1, MONTANT_TOTAL, MONTANT_AFFECTE, MONTANT_A_AFFECTE INTO present, total, affecte, aAffecter
  FROM CHAPITRES_MONTANTS WHERE ETABLISSEMENT_ID = etab AND ANNEE = exercice
    AND CHAPITRE_ID = chap AND TYPE_CHAPITRE = sens;
  IF present AND NOT (VEK_MONTANT_CONTENU(total + somme)
                      AND VEK_MONTANT_CONTENU(affecte + IF(drapeau = 0, somme, 0))
                      AND VEK_MONTANT_CONTENU(aAffecter + IF(drapeau = 1, somme, 0))) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF present THEN
    UPDATE CHAPITRES_MONTANTS
    SET MONTANT_TOTAL = MONTANT_TOTAL + somme,
        MONTANT_AFFECTE = MONTANT_AFFECTE + IF(drapeau = 0, somme, 0),
        MONTANT_A_AFFECTE = MONTANT_A_AFFECTE + IF(drapeau = 1, somme, 0)
    WHERE ETABLISSEMENT_ID = etab AND ANNEE = exercice AND CHAPITRE_ID = chap AND TYPE_CHAPITRE = sens;
  ELSE
    INSERT INTO CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, TYPE_CHAPITRE,
                                    MONTANT_AFFECTE, MONTANT_A_AFFECTE)
    VALUES (etab, chap, exercice, somme, sens, IF(drapeau = 0, somme, 0), IF(drapeau = 1, somme, 0));
    INSERT IGNORE INTO CHAPITRES_GENERES_SAH (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, TYPE_CHAPITRE)
    VALUES (etab, exercice, chap, sens);
  END IF;
  SET COD_ERROR = 0;
END//

-- Writes a generated budget line, always with the null management code.
-- As for a line typed by hand, its chapter amount (chapter and type) and its
-- account (the establishment's chart of the year) must exist, 2 otherwise.
-- Two codes may generate onto one account: a generated line of the same key
-- receives the amount on top of its own. A line typed by hand on that key
-- is the user's: 1, and nothing is written.
-- 4: a type other than 'R' or 'D', a mark other than 'B4', no date or one
-- that does not exist, a code not in capitals, a value its column cannot
-- hold, or a line or chapter total that would go beyond its column.
CREATE PROCEDURE SPINSERTUPDATELIGNESGEN(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4, IN AYEAR VARCHAR(64),
                                         IN ACHAP VARCHAR(4000) CHARACTER SET utf8mb4,
                                         IN ACOMPTE VARCHAR(4000) CHARACTER SET utf8mb4,
                                         IN AINPUTDATE VARCHAR(64), IN AMONTANT VARCHAR(64),
                                         IN AGENERATION VARCHAR(4000) CHARACTER SET utf8mb4,
                                         IN ATYPE VARCHAR(4000) CHARACTER SET utf8mb4, OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE gestion VARCHAR(5) DEFAULT '     ';
  DECLARE exercice INT DEFAULT VEK_ANNEE(AYEAR);
  DECLARE somme DECIMAL(18,4) DEFAULT VEK_MONTANT(AMONTANT);
  DECLARE saisie DATETIME(6) DEFAULT VEK_DATE(AINPUTDATE);
  DECLARE etab VARCHAR(8);
  DECLARE chap VARCHAR(3);
  DECLARE compte VARCHAR(7);
  DECLARE sens VARCHAR(1);
  DECLARE generation VARCHAR(2) DEFAULT NULL;
  DECLARE ligne DECIMAL(18,4) DEFAULT 0;
  DECLARE present TINYINT DEFAULT 0;
  DECLARE encours DECIMAL(40,4) DEFAULT 0;
  IF AETAB IS NULL OR TRIM(AETAB) = '' OR NOT VEK_CODE_VALIDE(AETAB, 8) OR exercice IS NULL
     OR ACHAP IS NULL OR TRIM(ACHAP) = '' OR NOT VEK_CODE_VALIDE(ACHAP, 3)
     OR ACOMPTE IS NULL OR TRIM(ACOMPTE) = '' OR NOT VEK_CODE_VALIDE(ACOMPTE, 7) OR saisie IS NULL
     OR somme IS NULL OR AGENERATION IS NULL OR BINARY AGENERATION <> 'B4'
     OR ATYPE IS NULL OR BINARY ATYPE NOT IN ('R', 'D') THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET etab = AETAB, chap = RPAD(ACHAP, 3, ' '), compte = RPAD(ACOMPTE, 7, ' '), sens = ATYPE;
  -- The chapter amount's MONTANT_ENCOURS is the sum of its lines, kept by
  -- the triggers of montant_encours.sql.
  SELECT 1, COALESCE(MONTANT_ENCOURS, 0) INTO present, encours FROM CHAPITRES_MONTANTS
  WHERE ETABLISSEMENT_ID = etab AND ANNEE = exercice AND CHAPITRE_ID = chap AND TYPE_CHAPITRE = sens;
  IF NOT present
     OR NOT EXISTS (SELECT 1 FROM PLAN_COMPTES P JOIN ETABLISSEMENTS E ON E.TYPE_SACD = P.TYPE_ETABLISSEMENT
                    WHERE E.ETABLISSEMENT_ID = etab AND P.ANNEE = exercice AND P.COMPTE_ID = compte) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  SELECT GENERATION_AUTO, MONTANT INTO generation, ligne FROM LIGNES_BUDGETAIRES
  WHERE ETABLISSEMENT_ID = etab AND ANNEE = exercice AND CHAPITRE_ID = chap AND COMPTE_ID = compte
    AND GESTION_ID = gestion;
  IF NOT VEK_MONTANT_CONTENU(COALESCE(ligne, 0) + somme)
     OR NOT VEK_MONTANT_CONTENU(encours + somme) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  IF generation IS NULL THEN
    INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT,
                                    MONTANT_DBM, DATE_SAISIE, GENERATION_AUTO, TYPE_CHAPITRE)
    VALUES (etab, exercice, chap, compte, gestion, somme, 0, DATE(saisie), 'B4', sens);
  ELSEIF CAST(generation AS BINARY) = BINARY 'B4' THEN
    UPDATE LIGNES_BUDGETAIRES SET MONTANT = MONTANT + somme
    WHERE ETABLISSEMENT_ID = etab AND ANNEE = exercice AND CHAPITRE_ID = chap AND COMPTE_ID = compte
      AND GESTION_ID = gestion;
  ELSE
    SET COD_ERROR = 1; LEAVE proc;
  END IF;
  SET COD_ERROR = 0;
END//

-- Writes the whole generation in one call, with the rows the calls of
-- SPINSERTUPDATECHAPMONTGEN and SPINSERTUPDATELIGNESGEN would leave, made one
-- after the other in the order of AECRITURES. AECRITURES is a JSON array of
-- those writes, each an object:
--   {"chapitre": "R1", "type": "D", "montant": "2000.0000", "compte": "6411"}
--     a generated line: its amount goes to the line (chapter, account, the
--     null management code; new lines dated AINPUTDATE, marked 'B4') and to
--     its chapter amount as allocated, as the two calls of a line do;
--   {"chapitre": "R1", "type": "R", "montant": "1050.0000", "drapeau": 1}
--     an amount of the chapter alone, allocated for 0, to assign by hand for 1.
-- Lines of one key add up; a chapter amount created is noted in
-- CHAPITRES_GENERES_SAH for the purge. Everything is checked before anything
-- is written, and nothing is written unless the code is 0:
-- 2: a chapter that does not exist for the year, an account not in the
--    establishment's chart of the year;
-- 1: a line typed by hand on the key of a generated line;
-- 4: an establishment, year or date the single calls refuse; a text that is
--    not a JSON array, or longer than 100,000 characters; an entry whose
--    chapter, type, amount, account or flag the single calls refuse, or with
--    both or neither of account and flag; one line key with both types (among
--    the entries or with the generated line stored); a line, a line total of
--    the chapter or a chapter amount that would go beyond its column at any
--    point of the writes.
CREATE PROCEDURE SPGENERATIONSAH(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4, IN AYEAR VARCHAR(64),
                                 IN AINPUTDATE VARCHAR(64), IN AECRITURES LONGTEXT CHARACTER SET utf8mb4,
                                 OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE exercice INT DEFAULT VEK_ANNEE(AYEAR);
  DECLARE saisie DATETIME(6) DEFAULT VEK_DATE(AINPUTDATE);
  DECLARE gestion VARCHAR(5) DEFAULT '     ';
  DECLARE etab VARCHAR(8);
  DECLARE code INT DEFAULT 0;
  IF AETAB IS NULL OR TRIM(AETAB) = '' OR NOT VEK_CODE_VALIDE(AETAB, 8) OR exercice IS NULL OR saisie IS NULL
     OR AECRITURES IS NULL OR CHAR_LENGTH(AECRITURES) > 100000 OR NOT JSON_VALID(AECRITURES)
     OR JSON_TYPE(AECRITURES) <> 'ARRAY' THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET etab = AETAB;
  -- Each entry as the single calls check it; a value that is not a JSON
  -- scalar (an object, an array, null) reads as NULL.
  IF EXISTS (SELECT 1 FROM JSON_TABLE(AECRITURES, '$[*]' COLUMNS (
               chapitre VARCHAR(4000) CHARACTER SET utf8mb4 PATH '$.chapitre',
               sens VARCHAR(4000) CHARACTER SET utf8mb4 PATH '$.type',
               montant VARCHAR(4000) CHARACTER SET utf8mb4 PATH '$.montant',
               avecCompte INT EXISTS PATH '$.compte',
               compte VARCHAR(4000) CHARACTER SET utf8mb4 PATH '$.compte',
               avecDrapeau INT EXISTS PATH '$.drapeau',
               drapeau VARCHAR(4000) CHARACTER SET utf8mb4 PATH '$.drapeau')) E
             WHERE NOT COALESCE(chapitre IS NOT NULL AND TRIM(chapitre) <> '' AND VEK_CODE_VALIDE(chapitre, 3)
                                AND sens IS NOT NULL AND BINARY sens IN ('R', 'D')
                                AND CHAR_LENGTH(montant) <= 64 AND VEK_MONTANT(montant) IS NOT NULL
                                AND IF(avecCompte,
                                       NOT avecDrapeau AND compte IS NOT NULL AND TRIM(compte) <> ''
                                       AND VEK_CODE_VALIDE(compte, 7),
                                       avecDrapeau AND CHAR_LENGTH(drapeau) <= 64 AND VEK_ENTIER(drapeau) IN (0, 1)), FALSE)) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  DROP TEMPORARY TABLE IF EXISTS ECRITURES_GENERATION_SAH;
  CREATE TEMPORARY TABLE ECRITURES_GENERATION_SAH (
    RANG          INT           NOT NULL PRIMARY KEY,
    CHAPITRE_ID   VARCHAR(3)    NOT NULL,
    TYPE_CHAPITRE VARCHAR(1)    NOT NULL,
    COMPTE_ID     VARCHAR(7),                -- NULL: an amount of the chapter alone
    DRAPEAU       INT           NOT NULL,    -- 0 for a line
    MONTANT       DECIMAL(18,4) NOT NULL
  ) ENGINE = MEMORY;
  INSERT INTO ECRITURES_GENERATION_SAH (RANG, CHAPITRE_ID, TYPE_CHAPITRE, COMPTE_ID, DRAPEAU, MONTANT)
  SELECT rang, RPAD(chapitre, 3, ' '), sens, IF(avecCompte, RPAD(compte, 7, ' '), NULL),
         IF(avecCompte, 0, VEK_ENTIER(drapeau)), VEK_MONTANT(montant)
  FROM JSON_TABLE(AECRITURES, '$[*]' COLUMNS (
         rang FOR ORDINALITY,
         chapitre VARCHAR(3) CHARACTER SET utf8mb4 PATH '$.chapitre',
         sens VARCHAR(1) CHARACTER SET utf8mb4 PATH '$.type',
         montant VARCHAR(64) CHARACTER SET utf8mb4 PATH '$.montant',
         avecCompte INT EXISTS PATH '$.compte',
         compte VARCHAR(7) CHARACTER SET utf8mb4 PATH '$.compte',
         drapeau VARCHAR(64) CHARACTER SET utf8mb4 PATH '$.drapeau')) E;

  IF EXISTS (SELECT 1 FROM ECRITURES_GENERATION_SAH G
             WHERE NOT EXISTS (SELECT 1 FROM CHAPITRES C WHERE C.ETABLISSEMENT_ID = etab AND C.ANNEE = exercice
                                                           AND C.CHAPITRE_ID = G.CHAPITRE_ID))
     OR EXISTS (SELECT 1 FROM ECRITURES_GENERATION_SAH G
                WHERE G.COMPTE_ID IS NOT NULL
                  AND NOT EXISTS (SELECT 1 FROM PLAN_COMPTES P JOIN ETABLISSEMENTS E ON E.TYPE_SACD = P.TYPE_ETABLISSEMENT
                                  WHERE E.ETABLISSEMENT_ID = etab AND P.ANNEE = exercice
                                    AND P.COMPTE_ID = G.COMPTE_ID)) THEN
    SET code = 2;
  ELSEIF EXISTS (SELECT 1 FROM ECRITURES_GENERATION_SAH G
                 JOIN LIGNES_BUDGETAIRES L ON L.ETABLISSEMENT_ID = etab AND L.ANNEE = exercice
                                          AND L.CHAPITRE_ID = G.CHAPITRE_ID AND L.COMPTE_ID = G.COMPTE_ID
                                          AND L.GESTION_ID = gestion
                 WHERE CAST(L.GENERATION_AUTO AS BINARY) <> BINARY 'B4') THEN
    SET code = 1;
  ELSEIF EXISTS (SELECT 1 FROM ECRITURES_GENERATION_SAH WHERE COMPTE_ID IS NOT NULL
                 GROUP BY CHAPITRE_ID, COMPTE_ID HAVING MIN(TYPE_CHAPITRE) <> MAX(TYPE_CHAPITRE))
     OR EXISTS (SELECT 1 FROM ECRITURES_GENERATION_SAH G
                JOIN LIGNES_BUDGETAIRES L ON L.ETABLISSEMENT_ID = etab AND L.ANNEE = exercice
                                         AND L.CHAPITRE_ID = G.CHAPITRE_ID AND L.COMPTE_ID = G.COMPTE_ID
                                         AND L.GESTION_ID = gestion
                WHERE L.TYPE_CHAPITRE <> G.TYPE_CHAPITRE)
     -- Every chapter amount after each of its writes.
     OR EXISTS (SELECT 1 FROM (
                  SELECT COALESCE(M.MONTANT_TOTAL, 0) + SUM(G.MONTANT) OVER chapitre AS total,
                         COALESCE(M.MONTANT_AFFECTE, 0) + SUM(IF(G.DRAPEAU = 0, G.MONTANT, 0)) OVER chapitre AS affecte,
                         COALESCE(M.MONTANT_A_AFFECTE, 0) + SUM(IF(G.DRAPEAU = 1, G.MONTANT, 0)) OVER chapitre
                           AS aAffecter
                  FROM ECRITURES_GENERATION_SAH G
                  LEFT JOIN CHAPITRES_MONTANTS M ON M.ETABLISSEMENT_ID = etab AND M.ANNEE = exercice
                                                AND M.CHAPITRE_ID = G.CHAPITRE_ID
                                                AND M.TYPE_CHAPITRE = G.TYPE_CHAPITRE
                  WINDOW chapitre AS (PARTITION BY G.CHAPITRE_ID, G.TYPE_CHAPITRE ORDER BY G.RANG)) S
                WHERE NOT (VEK_MONTANT_CONTENU(total) AND VEK_MONTANT_CONTENU(affecte)
                           AND VEK_MONTANT_CONTENU(aAffecter)))
     -- Every line and every chapter's sum of lines after each line written.
     OR EXISTS (SELECT 1 FROM (
                  SELECT COALESCE(L.MONTANT, 0) + SUM(G.MONTANT) OVER (PARTITION BY G.CHAPITRE_ID, G.COMPTE_ID
                                                                       ORDER BY G.RANG) AS ligne,
                         COALESCE(M.MONTANT_ENCOURS, SOMME_LIGNES_CHAPITRE(etab, exercice, G.CHAPITRE_ID,
                                                                           G.TYPE_CHAPITRE))
                           + SUM(G.MONTANT) OVER (PARTITION BY G.CHAPITRE_ID, G.TYPE_CHAPITRE ORDER BY G.RANG)
                           AS encours
                  FROM ECRITURES_GENERATION_SAH G
                  LEFT JOIN LIGNES_BUDGETAIRES L ON L.ETABLISSEMENT_ID = etab AND L.ANNEE = exercice
                                                AND L.CHAPITRE_ID = G.CHAPITRE_ID AND L.COMPTE_ID = G.COMPTE_ID
                                                AND L.GESTION_ID = gestion
                  LEFT JOIN CHAPITRES_MONTANTS M ON M.ETABLISSEMENT_ID = etab AND M.ANNEE = exercice
                                                AND M.CHAPITRE_ID = G.CHAPITRE_ID
                                                AND M.TYPE_CHAPITRE = G.TYPE_CHAPITRE
                  WHERE G.COMPTE_ID IS NOT NULL) S
                WHERE NOT (VEK_MONTANT_CONTENU(ligne) AND VEK_MONTANT_CONTENU(encours))) THEN
    SET code = 4;
  END IF;
  IF code = 0 THEN
    INSERT IGNORE INTO CHAPITRES_GENERES_SAH (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, TYPE_CHAPITRE)
    SELECT DISTINCT etab, exercice, G.CHAPITRE_ID, G.TYPE_CHAPITRE FROM ECRITURES_GENERATION_SAH G
    WHERE NOT EXISTS (SELECT 1 FROM CHAPITRES_MONTANTS M
                      WHERE M.ETABLISSEMENT_ID = etab AND M.ANNEE = exercice AND M.CHAPITRE_ID = G.CHAPITRE_ID
                        AND M.TYPE_CHAPITRE = G.TYPE_CHAPITRE);
    INSERT INTO CHAPITRES_MONTANTS (ETABLISSEMENT_ID, CHAPITRE_ID, ANNEE, MONTANT_TOTAL, TYPE_CHAPITRE,
                                    MONTANT_AFFECTE, MONTANT_A_AFFECTE)
    SELECT etab, CHAPITRE_ID, exercice, SUM(MONTANT), TYPE_CHAPITRE, SUM(IF(DRAPEAU = 0, MONTANT, 0)),
           SUM(IF(DRAPEAU = 1, MONTANT, 0))
    FROM ECRITURES_GENERATION_SAH GROUP BY CHAPITRE_ID, TYPE_CHAPITRE
    ON DUPLICATE KEY UPDATE MONTANT_TOTAL = MONTANT_TOTAL + VALUES(MONTANT_TOTAL),
                            MONTANT_AFFECTE = MONTANT_AFFECTE + VALUES(MONTANT_AFFECTE),
                            MONTANT_A_AFFECTE = MONTANT_A_AFFECTE + VALUES(MONTANT_A_AFFECTE);
    INSERT INTO LIGNES_BUDGETAIRES (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID, MONTANT,
                                    MONTANT_DBM, DATE_SAISIE, GENERATION_AUTO, TYPE_CHAPITRE)
    SELECT etab, exercice, CHAPITRE_ID, COMPTE_ID, gestion, SUM(MONTANT), 0, DATE(saisie), 'B4', MIN(TYPE_CHAPITRE)
    FROM ECRITURES_GENERATION_SAH WHERE COMPTE_ID IS NOT NULL GROUP BY CHAPITRE_ID, COMPTE_ID
    ON DUPLICATE KEY UPDATE MONTANT = MONTANT + VALUES(MONTANT);
  END IF;
  DROP TEMPORARY TABLE ECRITURES_GENERATION_SAH;
  SET COD_ERROR = code;
END//

-- Undoes the generation of the year: its lines ('B4') are deleted, and every
-- chapter amount of the year gives back what the generation put in it: the
-- amount of those lines (MONTANT_AFFECTE) and, of the amount it left to
-- assign by hand (MONTANT_A_AFFECTE), the part no line stands on, that is
-- what the chapter holds beyond its lines, within that amount. Lines typed
-- since on the part left to assign are the user's: they stay, and keep their
-- amount in the chapter. So a chapter equal to its lines stays equal to them,
-- and one left as the generation wrote it comes back to its amount of before.
-- Both shares are zeroed, and a chapter amount the generation created goes
-- again once it holds nothing else (0 and no line).
-- ACHAPREST, the restaurant chapter, is not needed: each chapter amount keeps
-- its own share. 4: a code not in capitals, a year that is not a whole
-- number from 1901 to 9999, a value its column cannot hold.
CREATE PROCEDURE SPPURGESAH(IN AETAB VARCHAR(4000) CHARACTER SET utf8mb4, IN AYEAR VARCHAR(64),
                            IN ACHAPREST VARCHAR(4000) CHARACTER SET utf8mb4, OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE etab VARCHAR(8);
  DECLARE exercice INT DEFAULT VEK_ANNEE(AYEAR);
  IF AETAB IS NULL OR TRIM(AETAB) = '' OR NOT VEK_CODE_VALIDE(AETAB, 8) OR exercice IS NULL
     OR NOT VEK_CODE_VALIDE(ACHAPREST, 3) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET etab = AETAB;
  -- Before the generated lines go: MONTANT_ENCOURS still counts them, as
  -- MONTANT_TOTAL does. The total is set first, from the shares not yet zeroed.
  UPDATE CHAPITRES_MONTANTS
  SET MONTANT_TOTAL = MONTANT_TOTAL - MONTANT_AFFECTE
                      - LEAST(GREATEST(MONTANT_TOTAL - MONTANT_ENCOURS, LEAST(MONTANT_A_AFFECTE, 0)),
                              GREATEST(MONTANT_A_AFFECTE, 0)),
      MONTANT_AFFECTE = 0, MONTANT_A_AFFECTE = 0
  WHERE ETABLISSEMENT_ID = etab AND ANNEE = exercice AND (MONTANT_AFFECTE <> 0 OR MONTANT_A_AFFECTE <> 0);
  DELETE FROM LIGNES_BUDGETAIRES WHERE ETABLISSEMENT_ID = etab AND ANNEE = exercice AND GENERATION_AUTO = 'B4';
  DELETE M FROM CHAPITRES_MONTANTS M
  JOIN CHAPITRES_GENERES_SAH G ON G.ETABLISSEMENT_ID = M.ETABLISSEMENT_ID AND G.ANNEE = M.ANNEE
                              AND G.CHAPITRE_ID = M.CHAPITRE_ID AND G.TYPE_CHAPITRE = M.TYPE_CHAPITRE
  WHERE M.ETABLISSEMENT_ID = etab AND M.ANNEE = exercice AND M.MONTANT_TOTAL = 0
    AND NOT EXISTS (SELECT 1 FROM LIGNES_BUDGETAIRES L
                    WHERE L.ETABLISSEMENT_ID = M.ETABLISSEMENT_ID AND L.ANNEE = M.ANNEE
                      AND L.CHAPITRE_ID = M.CHAPITRE_ID AND L.TYPE_CHAPITRE = M.TYPE_CHAPITRE);
  DELETE FROM CHAPITRES_GENERES_SAH WHERE ETABLISSEMENT_ID = etab AND ANNEE = exercice;
  SET COD_ERROR = 0;
END//

-- The users' contribution of piece B4: one row per PCC line of the
-- establishment's entry, in line order.
--   ALIB  the line's label;
--   V1    the base the line's rate applies to, rebuilt from the totals: IN0 +
--         IN1 on line 1, DF0 + DF1 + DT0 + DT1 on line 4, CM on line 8, RP on
--         line 10; NULL on the other lines, which have no base;
--   V2    the rate (MONTANT_1);
--   V3    the amount (MONTANT_2), negative on the deduction lines 3, 6, 7, 9
--         and 11, so that the column adds up to the PCC total;
--   VARN  the ARN total (0 without one), the same on every row: the piece
--         adds it once to the total;
--   REPAACH 1 when a line 3, 6 or 9 (meals bought) holds an amount,
--   REPAFOU 1 when line 11 (meals sold) holds one; the same on every row.
-- An establishment code that is missing, empty, longer than eight
-- characters or outside latin1 raises its sentence.
CREATE PROCEDURE spprintpcc(IN AEtab VARCHAR(4000) CHARACTER SET utf8mb4)
READS SQL DATA
BEGIN
  DECLARE etab VARCHAR(8);
  DECLARE internat, demipension, commensaux, vendus, arn DECIMAL(18,4) DEFAULT 0;
  DECLARE achetes, fournis TINYINT DEFAULT 0;
  IF AEtab IS NULL OR NOT VEK_TEXTE_VALIDE(AEtab, 8) OR TRIM(AEtab) = '' THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Numéro d''établissement incorrect.$*$';
  END IF;
  SET etab = AEtab;
  SELECT COALESCE(SUM(IF(SAH_ID IN ('IN0', 'IN1'), MONTANT_TOTAL, 0)), 0),
         COALESCE(SUM(IF(SAH_ID IN ('DF0', 'DF1', 'DT0', 'DT1'), MONTANT_TOTAL, 0)), 0),
         COALESCE(SUM(IF(SAH_ID = 'CM', MONTANT_TOTAL, 0)), 0),
         COALESCE(SUM(IF(SAH_ID = 'RP', MONTANT_TOTAL, 0)), 0),
         COALESCE(SUM(IF(SAH_ID = 'ARN', MONTANT_TOTAL, 0)), 0)
  INTO internat, demipension, commensaux, vendus, arn
  FROM TOTAL_SAH WHERE ETABLISSEMENT_ID = etab;
  SELECT COALESCE(MAX(LIGNE_PCC IN (3, 6, 9) AND MONTANT_2 <> 0), 0),
         COALESCE(MAX(LIGNE_PCC = 11 AND MONTANT_2 <> 0), 0)
  INTO achetes, fournis
  FROM LIGNES_SAH WHERE ETABLISSEMENT_ID = etab AND SAH_ID = 'PCC';
  SELECT LIBELLE AS ALIB,
         CASE LIGNE_PCC WHEN 1 THEN internat WHEN 4 THEN demipension WHEN 8 THEN commensaux
                        WHEN 10 THEN vendus END AS V1,
         MONTANT_1 AS V2,
         IF(LIGNE_PCC IN (3, 6, 7, 9, 11), -MONTANT_2, MONTANT_2) AS V3,
         arn AS VARN, achetes AS REPAACH, fournis AS REPAFOU
  FROM LIGNES_SAH
  WHERE ETABLISSEMENT_ID = etab AND SAH_ID = 'PCC'
  ORDER BY LIGNE_PCC, LIGNE_ID;
END//

-- Creates or updates the flat-rate payment row of (SETAB, AETABLISSEMENT):
-- the host's name, address, postal code and agreement date. The postal code
-- is the five-character text the dialog holds ("01000" stays "01000"). The
-- texts may be empty or NULL; the date is stored without its time, NULL
-- when none is given.
-- 2: the paying establishment does not exist. 4: an empty code or one not in
-- capitals, a text longer than its column or outside latin1, a date that
-- does not exist.
CREATE PROCEDURE SPINSERTUPDATEVERSEMENT(IN SETAB VARCHAR(4000) CHARACTER SET utf8mb4,
                                         IN AETABLISSEMENT VARCHAR(4000) CHARACTER SET utf8mb4,
                                         IN APATRONYME VARCHAR(4000) CHARACTER SET utf8mb4,
                                         IN AADRESSE1 VARCHAR(4000) CHARACTER SET utf8mb4,
                                         IN AADRESSE2 VARCHAR(4000) CHARACTER SET utf8mb4,
                                         IN AVILLE VARCHAR(4000) CHARACTER SET utf8mb4,
                                         IN ACODE_POSTAL VARCHAR(4000) CHARACTER SET utf8mb4,
                                         IN ADATE_CONVENTION VARCHAR(64),
                                         OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE etab, hote VARCHAR(8);
  DECLARE convention DATETIME(6) DEFAULT VEK_DATE(ADATE_CONVENTION);
  IF SETAB IS NULL OR AETABLISSEMENT IS NULL OR NOT VEK_CODE_VALIDE(SETAB, 8) OR TRIM(SETAB) = ''
     OR NOT VEK_CODE_VALIDE(AETABLISSEMENT, 8) OR TRIM(AETABLISSEMENT) = ''
     OR (APATRONYME IS NOT NULL AND NOT VEK_TEXTE_VALIDE(APATRONYME, 30))
     OR (AADRESSE1 IS NOT NULL AND NOT VEK_TEXTE_VALIDE(AADRESSE1, 30))
     OR (AADRESSE2 IS NOT NULL AND NOT VEK_TEXTE_VALIDE(AADRESSE2, 30))
     OR (AVILLE IS NOT NULL AND NOT VEK_TEXTE_VALIDE(AVILLE, 30))
     OR (ACODE_POSTAL IS NOT NULL AND NOT VEK_TEXTE_VALIDE(ACODE_POSTAL, 5))
     OR (ADATE_CONVENTION IS NOT NULL AND convention IS NULL) THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET etab = SETAB, hote = AETABLISSEMENT;
  IF NOT EXISTS (SELECT 1 FROM ETABLISSEMENTS WHERE ETABLISSEMENT_ID = etab) THEN
    SET COD_ERROR = 2; LEAVE proc;
  END IF;
  INSERT INTO VersementForfaitaires (ETABLISSEMENT_ID, ETABLISSEMENT, PATRONYME, ADRESSE1, ADRESSE2, VILLE,
                                     CODE_POSTAL, DATE_CONVENTION)
  VALUES (etab, hote, APATRONYME, AADRESSE1, AADRESSE2, AVILLE, ACODE_POSTAL, DATE(convention))
  ON DUPLICATE KEY UPDATE PATRONYME = VALUES(PATRONYME), ADRESSE1 = VALUES(ADRESSE1),
                          ADRESSE2 = VALUES(ADRESSE2), VILLE = VALUES(VILLE),
                          CODE_POSTAL = VALUES(CODE_POSTAL), DATE_CONVENTION = VALUES(DATE_CONVENTION);
  SET COD_ERROR = 0;
END//

-- Deletes the flat-rate payment row of (SETAB, AETABLISSEMENT). 2: there is
-- no such row. 4: an empty code, or one longer than eight characters or
-- outside latin1.
CREATE PROCEDURE SPDELETEVERSEMENT(IN SETAB VARCHAR(4000) CHARACTER SET utf8mb4,
                                   IN AETABLISSEMENT VARCHAR(4000) CHARACTER SET utf8mb4, OUT COD_ERROR INT)
MODIFIES SQL DATA
proc: BEGIN
  DECLARE etab, hote VARCHAR(8);
  IF SETAB IS NULL OR AETABLISSEMENT IS NULL OR NOT VEK_CODE_VALIDE(SETAB, 8) OR TRIM(SETAB) = ''
     OR NOT VEK_CODE_VALIDE(AETABLISSEMENT, 8) OR TRIM(AETABLISSEMENT) = '' THEN
    SET COD_ERROR = 4; LEAVE proc;
  END IF;
  SET etab = SETAB, hote = AETABLISSEMENT;
  DELETE FROM VersementForfaitaires WHERE ETABLISSEMENT_ID = etab AND ETABLISSEMENT = hote;
  SET COD_ERROR = IF(ROW_COUNT() = 0, 2, 0);
END//

DELIMITER ;
