-- The checks every writing procedure makes of its inputs, whatever the
-- caller's session: a client may turn the strict SQL mode off, and a
-- parameter of a narrow type silently cuts, rounds or zeroes what it cannot
-- hold. So a procedure declares its parameters wide (texts VARCHAR(4000)
-- CHARACTER SET utf8mb4, numbers VARCHAR(64), dates DATETIME(6)), checks them here
-- first and answers COD_ERROR 4 (or raises its sentence when it has no
-- COD_ERROR) before it reads or writes anything:
--   codes and labels   VEK_TEXTE_VALIDE(value, width of the column)
--   types and flags    BINARY value IN ('R', 'D')   (exact, case included)
--   amounts            VEK_MONTANT(value) IS NOT NULL, then that value
--   years, counts      VEK_ENTIER(value) IS NOT NULL, then that value
--   dates              VEK_DATE_VALIDE(value)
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

-- A date that exists. A date parameter is declared DATETIME(6): the driver
-- sends a date as a date, and outside the strict mode a text naming a day
-- that does not exist (30 February) reaches the procedure as the zero date,
-- which this refuses. NULL passes.
CREATE FUNCTION VEK_DATE_VALIDE(ADATE DATETIME(6))
RETURNS TINYINT DETERMINISTIC
RETURN ADATE IS NULL OR (YEAR(ADATE) > 0 AND MONTH(ADATE) > 0 AND DAYOFMONTH(ADATE) > 0)//

DELIMITER ;
