-- National currencies of the euro zone with their irrevocable euro rates.
INSERT INTO EXPRESSIONS_EURO (EXPRESSION_EURO_ID, LIBELLE, LIBELLE_2, NB_DECIMALES, LETTRE, TAUX, ECART_LIBERATOIRE) VALUES
  ('EUR', 'Euro',      '',                2, '€',   1.000000, 0.010000),
  ('ATS', 'Schilling', 'autrichien',      2, 'S',  13.760300, 0.010000),
  ('BEF', 'Franc',     'belge',           0, 'FB', 40.339900, 1.000000),
  ('DEM', 'Mark',      'allemand',        2, 'DM',  1.955830, 0.010000),
  ('ESP', 'Peseta',    'espagnole',       0, 'Pta', 166.386000, 1.000000),
  ('FIM', 'Mark',      'finlandais',      2, 'mk',  5.945730, 0.010000),
  ('FRF', 'Franc',     'français',        2, 'F',   6.559570, 0.010000),
  ('GRD', 'Drachme',   'grecque',         0, 'Dr', 340.750000, 1.000000),
  ('IEP', 'Livre',     'irlandaise',      2, 'IR£', 0.787564, 0.010000),
  ('ITL', 'Lire',      'italienne',       0, 'L',  1936.270000, 1.000000),
  ('LUF', 'Franc',     'luxembourgeois',  0, 'FL', 40.339900, 1.000000),
  ('NLG', 'Florin',    'néerlandais',     2, 'fl',  2.203710, 0.010000),
  ('PTE', 'Escudo',    'portugais',       0, 'Esc', 200.482000, 1.000000);

-- The control key that ties the rate table to CONSTANTES: SHA-256 of one line
-- per currency, in id order, "ID|LETTRE|NB_DECIMALES|TAUX|ECART\n" with the
-- decimals' trailing zeros (and a trailing point) removed; upper-case hex,
-- first 16 characters. The programs recompute it from the rate table.
SET SESSION group_concat_max_len = 1000000;
UPDATE CONSTANTES SET EURO_CLE = (
  SELECT UPPER(LEFT(SHA2(GROUP_CONCAT(CONCAT(
      TRIM(EXPRESSION_EURO_ID), '|', TRIM(COALESCE(LETTRE, '')), '|',
      COALESCE(IF(LOCATE('.', NB_DECIMALES) > 0, TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM NB_DECIMALES)), NB_DECIMALES), ''), '|',
      COALESCE(IF(LOCATE('.', TAUX) > 0, TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM TAUX)), TAUX), ''), '|',
      COALESCE(IF(LOCATE('.', ECART_LIBERATOIRE) > 0, TRIM(TRAILING '.' FROM TRIM(TRAILING '0' FROM ECART_LIBERATOIRE)), ECART_LIBERATOIRE), ''),
      CHAR(10))
    ORDER BY CAST(TRIM(EXPRESSION_EURO_ID) AS BINARY) SEPARATOR ''), 256), 16))
  FROM EXPRESSIONS_EURO);
