-- The installation constants: one row, left incomplete (no territory, no
-- fiscal year) so that the program asks for the installation properties at
-- its first start.
INSERT INTO CONSTANTES (NOMENCLATURE_REFERENCE, CODE_METROPOLE, NB_DECIMALES, FORMAT_DATE, ANNEE_EXERCICE,
                        EXPRESSION_EURO_ID, EURO_DATE, EURO_CLE)
VALUES (NULL, ' ', 2, 'dd/MM/yy', 0, NULL, NULL, NULL);
