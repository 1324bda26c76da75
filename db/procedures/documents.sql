-- Read procedures of the official budget pieces: the forecasts by chapter of
-- the two sections (B1.2 to B1.5), the budget lines by chapter and account
-- (B2 to B9) and the ventilations of the pseudo-accounts by management code,
-- for the working establishment and for the attached establishments it received.
-- Convention: db/README.md. Codes come back padded as they are stored.
--
-- Each procedure checks its inputs itself, whatever the caller's sql_mode:
-- parameters are declared wider than their values, so that an excess is seen
-- instead of silently cut, and a bad value raises its sentence.

DELIMITER //

-- The working establishment and the year in preparation of a piece: an
-- establishment code of one to eight characters, a whole year from 1901 to
-- 9999.
CREATE PROCEDURE VERIFIE_ETAB_ANNEE(IN AEtab VARCHAR(64), IN AYear DECIMAL(24,4))
NO SQL
BEGIN
  IF AEtab IS NULL OR TRIM(AEtab) = '' OR CHAR_LENGTH(AEtab) > 8 THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Numéro d''établissement incorrect.$*$';
  END IF;
  IF AYear IS NULL OR AYear <> FLOOR(AYear) OR AYear < 1901 OR AYear > 9999 THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Exercice incorrect.$*$';
  END IF;
END//

-- A one-character code among those given (compared exactly, case included).
CREATE PROCEDURE VERIFIE_CODE(IN ACode VARCHAR(64), IN AValues VARCHAR(16), IN AMessage VARCHAR(128))
NO SQL
BEGIN
  DECLARE msg VARCHAR(160);
  IF ACode IS NULL OR CHAR_LENGTH(ACode) <> 1 OR LOCATE(BINARY ACode, BINARY AValues) = 0 THEN
    SET msg = CONCAT('$*$', AMessage, '$*$');
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = msg;
  END IF;
END//

-- The forecasts of one kind (AType 'D' expenses, 'R' receipts) from the
-- chapter amounts: MONTANT1 the year in preparation AYear, MONTANT2 the
-- running year AYear - 1 (NULL where the chapter has no amount that year).
--   ACapital 0, the first section: one row per chapter whose service is not
--   'Z' and that has an amount of the kind in either year, ordered by service
--   then chapter; ACODESERVICE is 'G' for the general service and 'S' for any
--   other, so that the piece and the board's file group alike. Each year's
--   amount goes with the service its chapter has that year, as in the totals.
--   ACapital 1, the second section: exactly one row, the sums of the 'Z'
--   chapters of the kind (0 without any), so that its transfer lines print
--   without capital chapters too.
--   Every row carries the section figures of EQUILIBRE_SECTIONS (the balance's
--   rule): AEXCEDENT the first section's receipts less its expenses, DELTAFR
--   the change of working capital, TOTAL the gross total of both sections;
--   AEXCEDENT1, DELTAFR1, TOTAL1 for the running year, AEXCEDENT2, DELTAFR2,
--   TOTAL2 for the year in preparation.
CREATE PROCEDURE spprintB1(IN AEtab VARCHAR(64), IN AYear DECIMAL(24,4), IN AType VARCHAR(64),
                           IN ACapital DECIMAL(24,4))
READS SQL DATA
BEGIN
  DECLARE annee INT;
  DECLARE d1, r1, d2, r2, exc1, dfr1, tot1, exc2, dfr2, tot2 DECIMAL(18,4);
  CALL VERIFIE_ETAB_ANNEE(AEtab, AYear);
  CALL VERIFIE_CODE(AType, 'DR', 'Type de chapitre incorrect.');
  IF ACapital IS NULL OR ACapital NOT IN (0, 1) THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Section incorrecte.$*$';
  END IF;
  SET annee = AYear;
  CALL EQUILIBRE_SECTIONS(AEtab, annee - 1, d1, r1, d2, r2, exc1, dfr1, tot1);
  CALL EQUILIBRE_SECTIONS(AEtab, annee, d1, r1, d2, r2, exc2, dfr2, tot2);
  IF ACapital = 0 THEN
    SELECT K.CHAPITRE_ID AS ACHAP, COALESCE(MAX(K.LIB2), MAX(K.LIB1)) AS ALIB, K.SERVICE AS ACODESERVICE,
           SUM(K.M2) AS MONTANT2, SUM(K.M1) AS MONTANT1,
           exc1 AS AEXCEDENT1, exc2 AS AEXCEDENT2, dfr1 AS DELTAFR1, dfr2 AS DELTAFR2, tot1 AS TOTAL1, tot2 AS TOTAL2
    FROM (SELECT M.CHAPITRE_ID, IF(C.CODE_SERVICE <=> 'G', 'G', 'S') AS SERVICE,
                 IF(M.ANNEE = annee, C.LIBELLE, NULL) AS LIB2, IF(M.ANNEE = annee, NULL, C.LIBELLE) AS LIB1,
                 IF(M.ANNEE = annee, M.MONTANT_TOTAL, NULL) AS M1, IF(M.ANNEE = annee, NULL, M.MONTANT_TOTAL) AS M2
          FROM CHAPITRES_MONTANTS M
          JOIN CHAPITRES C ON C.ETABLISSEMENT_ID = M.ETABLISSEMENT_ID AND C.ANNEE = M.ANNEE
                          AND C.CHAPITRE_ID = M.CHAPITRE_ID
          WHERE M.ETABLISSEMENT_ID = AEtab AND M.ANNEE IN (annee, annee - 1) AND BINARY M.TYPE_CHAPITRE = AType
            AND NOT (C.CODE_SERVICE <=> 'Z')) K
    GROUP BY K.CHAPITRE_ID, K.SERVICE
    ORDER BY ACODESERVICE, ACHAP;
  ELSE
    SELECT '' AS ACHAP, '' AS ALIB, 'Z' AS ACODESERVICE,
           COALESCE(SUM(IF(M.ANNEE = annee, NULL, M.MONTANT_TOTAL)), 0) AS MONTANT2,
           COALESCE(SUM(IF(M.ANNEE = annee, M.MONTANT_TOTAL, NULL)), 0) AS MONTANT1,
           exc1 AS AEXCEDENT1, exc2 AS AEXCEDENT2, dfr1 AS DELTAFR1, dfr2 AS DELTAFR2, tot1 AS TOTAL1, tot2 AS TOTAL2
    FROM CHAPITRES_MONTANTS M
    JOIN CHAPITRES C ON C.ETABLISSEMENT_ID = M.ETABLISSEMENT_ID AND C.ANNEE = M.ANNEE AND C.CHAPITRE_ID = M.CHAPITRE_ID
    WHERE M.ETABLISSEMENT_ID = AEtab AND M.ANNEE IN (annee, annee - 1) AND BINARY M.TYPE_CHAPITRE = AType
      AND C.CODE_SERVICE <=> 'Z';
  END IF;
END//

-- The budget lines of one service and kind, one row per chapter and account
-- summed over the management codes, by chapter then account: AMONTANT1 the
-- running year AYear - 1, AMONTANT2 the year in preparation (the reverse of
-- spprintB1), NULL where the account has no line that year. AService 'S'
-- takes every chapter neither 'G' nor 'Z', as spprintB1 files them; a line
-- goes with the service its chapter has in the line's year. Labels are the
-- year in preparation's, else the running year's, from the chart of
-- AType_etablissement; an account missing from the chart prints with an
-- empty label, so that every counted line shows.
CREATE PROCEDURE spPrintBX(IN AEtab VARCHAR(64), IN AYear DECIMAL(24,4), IN AService VARCHAR(64),
                           IN AType VARCHAR(64), IN AType_etablissement VARCHAR(64))
READS SQL DATA
BEGIN
  DECLARE annee INT;
  CALL VERIFIE_ETAB_ANNEE(AEtab, AYear);
  CALL VERIFIE_CODE(AService, 'GSZ', 'Service incorrect.');
  CALL VERIFIE_CODE(AType, 'DR', 'Type de chapitre incorrect.');
  CALL VERIFIE_CODE(AType_etablissement, 'AC', 'Type de plan comptable incorrect.');
  SET annee = AYear;
  SELECT S.ACHAP, S.ACHAPLIB, S.ACOMPTE, COALESCE(P2.LIBELLE, P1.LIBELLE, '') AS ACOMPTELIB,
         S.AMONTANT1, S.AMONTANT2
  FROM (SELECT L.CHAPITRE_ID AS ACHAP,
               COALESCE(MAX(IF(L.ANNEE = annee, C.LIBELLE, NULL)), MAX(C.LIBELLE)) AS ACHAPLIB,
               L.COMPTE_ID AS ACOMPTE,
               SUM(IF(L.ANNEE = annee, NULL, L.MONTANT)) AS AMONTANT1,
               SUM(IF(L.ANNEE = annee, L.MONTANT, NULL)) AS AMONTANT2
        FROM LIGNES_BUDGETAIRES L
        JOIN CHAPITRES C ON C.ETABLISSEMENT_ID = L.ETABLISSEMENT_ID AND C.ANNEE = L.ANNEE
                        AND C.CHAPITRE_ID = L.CHAPITRE_ID
        WHERE L.ETABLISSEMENT_ID = AEtab AND L.ANNEE IN (annee, annee - 1) AND BINARY L.TYPE_CHAPITRE = AType
          AND CASE BINARY AService
                WHEN 'G' THEN C.CODE_SERVICE <=> 'G'
                WHEN 'Z' THEN C.CODE_SERVICE <=> 'Z'
                ELSE NOT (C.CODE_SERVICE <=> 'G') AND NOT (C.CODE_SERVICE <=> 'Z')
              END
        GROUP BY L.CHAPITRE_ID, L.COMPTE_ID) S
  LEFT JOIN PLAN_COMPTES P2 ON P2.ANNEE = annee AND P2.TYPE_ETABLISSEMENT = AType_etablissement
                           AND P2.COMPTE_ID = S.ACOMPTE
  LEFT JOIN PLAN_COMPTES P1 ON P1.ANNEE = annee - 1 AND P1.TYPE_ETABLISSEMENT = AType_etablissement
                           AND P1.COMPTE_ID = S.ACOMPTE
  ORDER BY S.ACHAP, S.ACOMPTE;
END//

-- The lines of the year in preparation on one pseudo-account (a character
-- and a point: '6.', '7.', 'D.', 'R.'), one row per chapter and management
-- code, by chapter then code. A code missing from CODE_GESTIONS prints with an
-- empty label.
CREATE PROCEDURE spPrintBV(IN AEtab VARCHAR(64), IN AYear DECIMAL(24,4), IN ACompte VARCHAR(64))
READS SQL DATA
BEGIN
  DECLARE annee INT;
  CALL VERIFIE_ETAB_ANNEE(AEtab, AYear);
  IF ACompte IS NULL OR CHAR_LENGTH(RTRIM(ACompte)) <> 2 OR SUBSTRING(ACompte, 2, 1) <> '.' THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Compte de ventilation incorrect.$*$';
  END IF;
  SET annee = AYear;
  SELECT L.CHAPITRE_ID AS ACHAP, COALESCE(MAX(C.LIBELLE), '') AS ACHAPLIB, L.GESTION_ID AS AGESTION,
         COALESCE(MAX(G.LIBELLE), '') AS AGESTLIB, SUM(L.MONTANT) AS AMONTANT
  FROM LIGNES_BUDGETAIRES L
  LEFT JOIN CHAPITRES C ON C.ETABLISSEMENT_ID = L.ETABLISSEMENT_ID AND C.ANNEE = L.ANNEE
                       AND C.CHAPITRE_ID = L.CHAPITRE_ID
  LEFT JOIN CODE_GESTIONS G ON G.ETABLISSEMENT_ID = L.ETABLISSEMENT_ID AND G.GESTION_ID = L.GESTION_ID
  WHERE L.ETABLISSEMENT_ID = AEtab AND L.ANNEE = annee AND L.COMPTE_ID = RTRIM(ACompte)
  GROUP BY L.CHAPITRE_ID, L.GESTION_ID
  ORDER BY L.CHAPITRE_ID, L.GESTION_ID;
END//

-- The annexes of the attached establishments read what their support
-- received (LIGNES_TRANSFERTS, CHAPITRES_SACD, PLAN_COMPTES_SACD,
-- CODE_GESTIONS_SACD), AEtab being the attached establishment's code: its
-- received lines, whichever support holds them (an attached establishment has
-- one support). A chapter's amount is the sum of its received lines of the
-- year; its label and service are those the received chapters give it that
-- year. A line whose chapter was not received counts in the first section,
-- with the special services, and prints with an empty label: every received
-- amount is counted and shown.

-- The section totals of an attached establishment's received budget for one
-- year, as CUMULS_BUDGET gives an establishment's own: first section the
-- chapters whose service is not 'Z', second section the 'Z' ones.
CREATE PROCEDURE CUMULS_SACD(IN AEtab VARCHAR(8), IN AYear INT, OUT FSD DECIMAL(18,4), OUT FSR DECIMAL(18,4),
                             OUT SSD DECIMAL(18,4), OUT SSR DECIMAL(18,4))
READS SQL DATA
BEGIN
  SELECT COALESCE(SUM(IF(C.CODE_SERVICE <=> 'Z', 0, IF(BINARY L.TYPE_CHAPITRE = 'D', L.MONTANT, 0))), 0),
         COALESCE(SUM(IF(C.CODE_SERVICE <=> 'Z', 0, IF(BINARY L.TYPE_CHAPITRE = 'R', L.MONTANT, 0))), 0),
         COALESCE(SUM(IF(C.CODE_SERVICE <=> 'Z' AND BINARY L.TYPE_CHAPITRE = 'D', L.MONTANT, 0)), 0),
         COALESCE(SUM(IF(C.CODE_SERVICE <=> 'Z' AND BINARY L.TYPE_CHAPITRE = 'R', L.MONTANT, 0)), 0)
  INTO FSD, FSR, SSD, SSR
  FROM LIGNES_TRANSFERTS L
  LEFT JOIN CHAPITRES_SACD C ON C.ETAB_ID = L.ETABLISSEMENT AND C.ANNEE = L.ANNEE AND C.CHAPITRE_ID = L.CHAPITRE_ID
  WHERE L.ETABLISSEMENT = AEtab AND L.ANNEE = AYear;
END//

-- The received budget's balance for one year: REGLE_EQUILIBRE, the rule of
-- the establishment's own pieces, over the totals of CUMULS_SACD.
CREATE PROCEDURE EQUILIBRE_SACD(IN AEtab VARCHAR(8), IN AYear INT, OUT AEXCEDENT DECIMAL(18,4),
                                OUT DELTAFR DECIMAL(18,4), OUT ATOTAL DECIMAL(18,4))
READS SQL DATA
BEGIN
  DECLARE d1, r1, d2, r2 DECIMAL(18,4);
  CALL CUMULS_SACD(AEtab, AYear, d1, r1, d2, r2);
  CALL REGLE_EQUILIBRE(d1, r1, d2, r2, AEXCEDENT, DELTAFR, ATOTAL);
END//

-- spprintB1 for an attached establishment's received budget: the same rows
-- and columns, chapter amounts summed from the received lines, section
-- figures from EQUILIBRE_SACD.
CREATE PROCEDURE spprintB1SACD(IN AEtab VARCHAR(64), IN AYear DECIMAL(24,4), IN AType VARCHAR(64),
                               IN ACapital DECIMAL(24,4))
READS SQL DATA
BEGIN
  DECLARE annee INT;
  DECLARE exc1, dfr1, tot1, exc2, dfr2, tot2 DECIMAL(18,4);
  CALL VERIFIE_ETAB_ANNEE(AEtab, AYear);
  CALL VERIFIE_CODE(AType, 'DR', 'Type de chapitre incorrect.');
  IF ACapital IS NULL OR ACapital NOT IN (0, 1) THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Section incorrecte.$*$';
  END IF;
  SET annee = AYear;
  CALL EQUILIBRE_SACD(AEtab, annee - 1, exc1, dfr1, tot1);
  CALL EQUILIBRE_SACD(AEtab, annee, exc2, dfr2, tot2);
  IF ACapital = 0 THEN
    SELECT K.CHAPITRE_ID AS ACHAP, COALESCE(MAX(K.LIB2), MAX(K.LIB1), '') AS ALIB, K.SERVICE AS ACODESERVICE,
           SUM(K.M2) AS MONTANT2, SUM(K.M1) AS MONTANT1,
           exc1 AS AEXCEDENT1, exc2 AS AEXCEDENT2, dfr1 AS DELTAFR1, dfr2 AS DELTAFR2, tot1 AS TOTAL1, tot2 AS TOTAL2
    FROM (SELECT L.CHAPITRE_ID, IF(C.CODE_SERVICE <=> 'G', 'G', 'S') AS SERVICE,
                 IF(L.ANNEE = annee, C.LIBELLE, NULL) AS LIB2, IF(L.ANNEE = annee, NULL, C.LIBELLE) AS LIB1,
                 IF(L.ANNEE = annee, L.MONTANT, NULL) AS M1, IF(L.ANNEE = annee, NULL, L.MONTANT) AS M2
          FROM LIGNES_TRANSFERTS L
          LEFT JOIN CHAPITRES_SACD C ON C.ETAB_ID = L.ETABLISSEMENT AND C.ANNEE = L.ANNEE
                                    AND C.CHAPITRE_ID = L.CHAPITRE_ID
          WHERE L.ETABLISSEMENT = AEtab AND L.ANNEE IN (annee, annee - 1) AND BINARY L.TYPE_CHAPITRE = AType
            AND NOT (C.CODE_SERVICE <=> 'Z')) K
    GROUP BY K.CHAPITRE_ID, K.SERVICE
    ORDER BY ACODESERVICE, ACHAP;
  ELSE
    SELECT '' AS ACHAP, '' AS ALIB, 'Z' AS ACODESERVICE,
           COALESCE(SUM(IF(L.ANNEE = annee, NULL, L.MONTANT)), 0) AS MONTANT2,
           COALESCE(SUM(IF(L.ANNEE = annee, L.MONTANT, NULL)), 0) AS MONTANT1,
           exc1 AS AEXCEDENT1, exc2 AS AEXCEDENT2, dfr1 AS DELTAFR1, dfr2 AS DELTAFR2, tot1 AS TOTAL1, tot2 AS TOTAL2
    FROM LIGNES_TRANSFERTS L
    JOIN CHAPITRES_SACD C ON C.ETAB_ID = L.ETABLISSEMENT AND C.ANNEE = L.ANNEE AND C.CHAPITRE_ID = L.CHAPITRE_ID
    WHERE L.ETABLISSEMENT = AEtab AND L.ANNEE IN (annee, annee - 1) AND BINARY L.TYPE_CHAPITRE = AType
      AND C.CODE_SERVICE <=> 'Z';
  END IF;
END//

-- spPrintBX for an attached establishment's received lines: the same rows
-- and columns, account labels from its received chart. AType_etablissement
-- is checked as spPrintBX checks it but not used: the received chart is the
-- attached establishment's own.
CREATE PROCEDURE spPrintBXSACD(IN AEtab VARCHAR(64), IN AYear DECIMAL(24,4), IN AService VARCHAR(64),
                               IN AType VARCHAR(64), IN AType_etablissement VARCHAR(64))
READS SQL DATA
BEGIN
  DECLARE annee INT;
  CALL VERIFIE_ETAB_ANNEE(AEtab, AYear);
  CALL VERIFIE_CODE(AService, 'GSZ', 'Service incorrect.');
  CALL VERIFIE_CODE(AType, 'DR', 'Type de chapitre incorrect.');
  CALL VERIFIE_CODE(AType_etablissement, 'AC', 'Type de plan comptable incorrect.');
  SET annee = AYear;
  SELECT S.ACHAP, S.ACHAPLIB, S.ACOMPTE, COALESCE(P2.LIBELLE, P1.LIBELLE, '') AS ACOMPTELIB,
         S.AMONTANT1, S.AMONTANT2
  FROM (SELECT L.CHAPITRE_ID AS ACHAP,
               COALESCE(MAX(IF(L.ANNEE = annee, C.LIBELLE, NULL)), MAX(C.LIBELLE), '') AS ACHAPLIB,
               L.COMPTE_ID AS ACOMPTE,
               SUM(IF(L.ANNEE = annee, NULL, L.MONTANT)) AS AMONTANT1,
               SUM(IF(L.ANNEE = annee, L.MONTANT, NULL)) AS AMONTANT2
        FROM LIGNES_TRANSFERTS L
        LEFT JOIN CHAPITRES_SACD C ON C.ETAB_ID = L.ETABLISSEMENT AND C.ANNEE = L.ANNEE
                                  AND C.CHAPITRE_ID = L.CHAPITRE_ID
        WHERE L.ETABLISSEMENT = AEtab AND L.ANNEE IN (annee, annee - 1) AND BINARY L.TYPE_CHAPITRE = AType
          AND CASE BINARY AService
                WHEN 'G' THEN C.CODE_SERVICE <=> 'G'
                WHEN 'Z' THEN C.CODE_SERVICE <=> 'Z'
                ELSE NOT (C.CODE_SERVICE <=> 'G') AND NOT (C.CODE_SERVICE <=> 'Z')
              END
        GROUP BY L.CHAPITRE_ID, L.COMPTE_ID) S
  LEFT JOIN PLAN_COMPTES_SACD P2 ON P2.ETAB_ID = AEtab AND P2.ANNEE = annee AND P2.COMPTE_ID = S.ACOMPTE
  LEFT JOIN PLAN_COMPTES_SACD P1 ON P1.ETAB_ID = AEtab AND P1.ANNEE = annee - 1 AND P1.COMPTE_ID = S.ACOMPTE
  ORDER BY S.ACHAP, S.ACOMPTE;
END//

-- spPrintBV for an attached establishment's received lines, code labels from
-- its received management codes.
CREATE PROCEDURE spPrintBVSACD(IN AEtab VARCHAR(64), IN AYear DECIMAL(24,4), IN ACompte VARCHAR(64))
READS SQL DATA
BEGIN
  DECLARE annee INT;
  CALL VERIFIE_ETAB_ANNEE(AEtab, AYear);
  IF ACompte IS NULL OR CHAR_LENGTH(RTRIM(ACompte)) <> 2 OR SUBSTRING(ACompte, 2, 1) <> '.' THEN
    SIGNAL SQLSTATE 'HY000' SET MESSAGE_TEXT = '$*$Compte de ventilation incorrect.$*$';
  END IF;
  SET annee = AYear;
  SELECT L.CHAPITRE_ID AS ACHAP, COALESCE(MAX(C.LIBELLE), '') AS ACHAPLIB, L.GESTION_ID AS AGESTION,
         COALESCE(MAX(G.LIBELLE), '') AS AGESTLIB, SUM(L.MONTANT) AS AMONTANT
  FROM LIGNES_TRANSFERTS L
  LEFT JOIN CHAPITRES_SACD C ON C.ETAB_ID = L.ETABLISSEMENT AND C.ANNEE = L.ANNEE AND C.CHAPITRE_ID = L.CHAPITRE_ID
  LEFT JOIN CODE_GESTIONS_SACD G ON G.ETAB_ID = L.ETABLISSEMENT AND G.GESTION_ID = L.GESTION_ID
  WHERE L.ETABLISSEMENT = AEtab AND L.ANNEE = annee AND L.COMPTE_ID = RTRIM(ACompte)
  GROUP BY L.CHAPITRE_ID, L.GESTION_ID
  ORDER BY L.CHAPITRE_ID, L.GESTION_ID;
END//

DELIMITER ;
