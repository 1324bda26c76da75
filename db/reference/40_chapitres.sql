-- Reference chapters of the two chart types a new establishment can get ('A',
-- and 'E' abroad, where the national grants chapter does not exist), and the
-- real-estate chapters with their shared-charges heading.
-- Codes are padded to their three characters, as the programs write them.

INSERT INTO CHAPITRES_REFERENCES
  (TYPE_ETABLISSEMENT, CHAPITRE_ID, LIBELLE, TYPE_CHAPITRE, CODE_SERVICE, RESTAURATION, IMMOBILIER, RESERVE) VALUES
  ('A', 'A1 ', 'Enseignement',                'D', 'G', 0, 0, NULL),
  ('A', 'A2 ', 'Activités complémentaires',   'D', 'G', 0, 0, NULL),
  ('A', 'B  ', 'Vie de l''élève',             'D', 'G', 0, 0, NULL),
  ('A', 'C  ', 'Viabilisation',               'D', 'G', 0, 1, NULL),
  ('A', 'D  ', 'Entretien',                   'D', 'G', 0, 1, NULL),
  ('A', 'E  ', 'Charges générales',           'D', 'G', 0, 1, NULL),
  ('A', 'RG ', 'Recettes du service général', 'R', 'G', 0, 0, NULL),
  ('A', 'R1 ', 'Restauration et hébergement', ' ', 'S', 1, 0, 'D'),
  ('A', 'N  ', 'Bourses nationales',          ' ', 'S', 0, 0, NULL),
  ('A', 'FC ', 'Formation continue',          ' ', 'S', 0, 0, 'D'),
  ('A', 'K1 ', 'Opérations en capital-emplois','D', 'Z', 0, 0, NULL),
  ('A', 'K2 ', 'Ressources en capital',       'R', 'Z', 0, 0, NULL);

INSERT INTO CHAPITRES_REFERENCES
  (TYPE_ETABLISSEMENT, CHAPITRE_ID, LIBELLE, TYPE_CHAPITRE, CODE_SERVICE, RESTAURATION, IMMOBILIER, RESERVE)
SELECT 'E', CHAPITRE_ID, LIBELLE, TYPE_CHAPITRE, CODE_SERVICE, RESTAURATION, IMMOBILIER, RESERVE
FROM CHAPITRES_REFERENCES WHERE TYPE_ETABLISSEMENT = 'A' AND CHAPITRE_ID <> 'N';

INSERT INTO CHAPITRE_DEFAUTS (CHAPITRE_ID, IMMOBILIER, CHAPITRE_IMMO) VALUES
  ('A1 ', 0, NULL), ('A2 ', 0, NULL), ('B  ', 0, NULL),
  ('C  ', 1, 'C'), ('D  ', 1, 'D'), ('E  ', 1, 'E'),
  ('RG ', 0, NULL), ('R1 ', 0, NULL), ('N  ', 0, NULL), ('FC ', 0, NULL), ('K1 ', 0, NULL), ('K2 ', 0, NULL);
