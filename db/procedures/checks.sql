-- The checks every writing procedure makes of its inputs, whatever the
-- caller's session: a client may turn the strict SQL mode off, and a
-- parameter of a narrow type silently cuts, rounds or zeroes what it cannot
-- hold. So a procedure declares its parameters wide (texts VARCHAR(4000)
-- CHARACTER SET utf8mb4, numbers and dates VARCHAR(64)), checks them here
-- first and answers COD_ERROR 4 (or raises its sentence when it has no
-- COD_ERROR) before it reads or writes anything:
--   labels             VEK_TEXTE_VALIDE(value, width of the column)
--   codes              VEK_CODE_VALIDE(value, width): establishment, chapter,
--                      account and management codes are written in capitals
--   types and flags    BINARY value IN ('R', 'D')   (exact, case included)
--   amounts            VEK_MONTANT(value) IS NOT NULL, then that value; a
--                      sum it makes with a stored amount VEK_MONTANT_CONTENU
--   years              VEK_ANNEE(value) IS NOT NULL, then that value
--   counts, flags 0/1  VEK_ENTIER(value) IS NOT NULL, then that value
--   dates              VEK_DATE(value) IS NOT NULL, then that value
-- A NULL argument is the caller's choice to allow or refuse: the functions
-- answer "valid" (TRUE) or NULL for it, so test IS NULL first where it is refused.

DELIMITER //

-- A text that its column of AWIDTH characters holds as it is: not longer,
-- and nothing outside Windows-1252 (latin1). NULL passes.
CREATE FUNCTION VEK_TEXTE_VALIDE(ATEXTE VARCHAR(4000) CHARACTER SET utf8mb4, AWIDTH INT)
RETURNS TINYINT DETERMINISTIC
BEGIN
  -- The conversion of a character latin1 does not have raises an error.
  DECLARE EXIT HANDLER FOR SQLEXCEPTION, SQLWARNING RETURN FALSE;
  IF ATEXTE IS NULL THEN
    RETURN TRUE;
  END IF;
  RETURN CHAR_LENGTH(ATEXTE) <= AWIDTH
         AND CONVERT(CONVERT(ATEXTE USING latin1) USING utf8mb4) = ATEXTE COLLATE utf8mb4_bin;
END//

-- The amount a DECIMAL(18,4) column holds exactly, from the text of a plain
-- decimal number (sign, at most 14 digits, at most 4 decimals besides
-- trailing zeros); NULL for anything else.
CREATE FUNCTION VEK_MONTANT(ATEXTE VARCHAR(64) CHARACTER SET utf8mb4)
RETURNS DECIMAL(18,4) DETERMINISTIC
BEGIN
  IF ATEXTE IS NULL OR TRIM(ATEXTE) NOT REGEXP '^[-+]?[0-9]{1,14}([.][0-9]{0,4}0*)?$' THEN
    RETURN NULL;
  END IF;
  RETURN CAST(TRIM(ATEXTE) AS DECIMAL(18,4));
END//

-- A whole number of an INT column, from its text (trailing decimal zeros
-- allowed: 2011.0); NULL for anything else, 2025.7 included.
CREATE FUNCTION VEK_ENTIER(ATEXTE VARCHAR(64) CHARACTER SET utf8mb4)
RETURNS INT DETERMINISTIC
BEGIN
  DECLARE chiffres VARCHAR(64);
  IF ATEXTE IS NULL OR TRIM(ATEXTE) NOT REGEXP '^[-+]?[0-9]{1,10}([.]0*)?$' THEN
    RETURN NULL;
  END IF;
  SET chiffres = SUBSTRING_INDEX(TRIM(ATEXTE), '.', 1);
  IF CAST(chiffres AS DECIMAL(12,0)) NOT BETWEEN -2147483648 AND 2147483647 THEN
    RETURN NULL;
  END IF;
  RETURN CAST(chiffres AS SIGNED);
END//

-- A code of a column of AWIDTH characters as the program writes it: a text
-- VEK_TEXTE_VALIDE accepts, in capitals ('a1' is not the chapter 'A1': the
-- columns compare without regard to case, and a key would be stored
-- lower-case). NULL passes.
CREATE FUNCTION VEK_CODE_VALIDE(ATEXTE VARCHAR(4000) CHARACTER SET utf8mb4, AWIDTH INT)
RETURNS TINYINT DETERMINISTIC
RETURN VEK_TEXTE_VALIDE(ATEXTE, AWIDTH) AND (ATEXTE IS NULL OR BINARY ATEXTE = BINARY UPPER(ATEXTE))//

-- A fiscal year, a whole number from 1901 to 9999 (VEK_ENTIER's text);
-- NULL for anything else.
CREATE FUNCTION VEK_ANNEE(ATEXTE VARCHAR(64) CHARACTER SET utf8mb4)
RETURNS INT DETERMINISTIC
BEGIN
  DECLARE an INT DEFAULT VEK_ENTIER(ATEXTE);
  RETURN IF(an BETWEEN 1901 AND 9999, an, NULL);
END//

-- Whether an amount computed from stored ones (a total the procedure is
-- about to write) still fits a DECIMAL(18,4) column.
CREATE FUNCTION VEK_MONTANT_CONTENU(ASOMME DECIMAL(40,4))
RETURNS TINYINT DETERMINISTIC
RETURN ASOMME IS NOT NULL AND ABS(ASOMME) < 100000000000000//

-- The day a text names, 'YYYY-MM-DD' with or without a time
-- 'hh:mm:ss[.ffffff]', when that day and time exist; NULL for anything else
-- (30 February, the zero date, another layout). A date parameter is a text:
-- the driver's date arrives as its text, and a DATETIME parameter would turn
-- a day that does not exist into the zero date (or the server's own error in
-- the strict mode) before the procedure could answer.
CREATE FUNCTION VEK_DATE(ATEXTE VARCHAR(64) CHARACTER SET utf8mb4)
RETURNS DATETIME(6) DETERMINISTIC
BEGIN
  DECLARE texte VARCHAR(64) CHARACTER SET utf8mb4 DEFAULT TRIM(ATEXTE);
  DECLARE an, mois, jour INT;
  IF texte IS NULL
     OR texte NOT REGEXP '^[0-9]{4}-[0-9]{2}-[0-9]{2}( [0-9]{2}:[0-9]{2}:[0-9]{2}([.][0-9]{1,6})?)?$' THEN
    RETURN NULL;
  END IF;
  SET an = SUBSTRING(texte, 1, 4), mois = SUBSTRING(texte, 6, 2), jour = SUBSTRING(texte, 9, 2);
  IF an < 1 OR mois NOT BETWEEN 1 AND 12
     OR jour NOT BETWEEN 1 AND DAYOFMONTH(LAST_DAY(MAKEDATE(an, 1) + INTERVAL (mois - 1) MONTH))
     OR (CHAR_LENGTH(texte) > 10 AND (SUBSTRING(texte, 12, 2) > 23 OR SUBSTRING(texte, 15, 2) > 59
                                      OR SUBSTRING(texte, 18, 2) > 59)) THEN
    RETURN NULL;
  END IF;
  RETURN CAST(texte AS DATETIME(6));
END//

DELIMITER ;
