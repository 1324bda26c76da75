-- Reference rows of the boarding service: the accounts its generation writes
-- to and the codes of piece B4.
--
-- Accounts the chart did not have yet, for both chart types.
INSERT INTO PLAN_COMPTES_REFERENCES (TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE, TYPE_UTILISATION, OP_CAPITAL)
SELECT T.TYPE_ETABLISSEMENT, RPAD(C.COMPTE_ID, 7, ' '), C.LIBELLE, C.TYPE_UTILISATION, 0
FROM (SELECT 'A' AS TYPE_ETABLISSEMENT UNION ALL SELECT 'E') T
CROSS JOIN (
  SELECT '6042' AS COMPTE_ID, 'Achats de repas' AS LIBELLE, 'D' AS TYPE_UTILISATION
  UNION ALL SELECT '6065',  'Linge et trousseaux',            'D'
  UNION ALL SELECT '6311',  'Taxe sur les salaires',          'D'
  UNION ALL SELECT '6453',  'Cotisations aux caisses retr.',  'D'
  UNION ALL SELECT '6561',  'Convention d''hébergement',      'D'
  UNION ALL SELECT '6571',  'Cotisation au FCSH',             'D'
  UNION ALL SELECT '6581',  'Reversement à la collectivité',  'D'
  UNION ALL SELECT '6583',  'Versements forfaitaires dus',    'D'
  UNION ALL SELECT '7062',  'Hébergement des internes',       'R'
  UNION ALL SELECT '7063',  'Demi-pension',                   'R'
  UNION ALL SELECT '7064',  'Versements forfaitaires reçus',  'R'
  UNION ALL SELECT '7065',  'Repas des commensaux',           'R'
  UNION ALL SELECT '7066',  'Ventes de repas',                'R'
  UNION ALL SELECT '74118', 'Subv. État convention héberg.',  'R'
  UNION ALL SELECT '7418',  'Subv. État personnel internat',  'R'
  UNION ALL SELECT '7478',  'Subvention ONILAIT',             'R'
  UNION ALL SELECT '7568',  'Recettes pour personnel',        'R'
) C;

-- COMPTES_SAH. 'B4' rows with a real code: the line the generation writes
-- for the code's total. A receipt goes to CHAPITRE_ID only when the
-- restaurant chapter belongs to the general service, whose chapters hold one
-- side only; everything else goes to the restaurant chapter.
--
-- | code | line | account | chapter | why                                      |
-- |------|------|---------|---------|------------------------------------------|
-- | IN0  | 0    | 7062    | RG      | boarders' fees                           |
-- | IN1  | 0    | 7062    | RG      | boarders lodged elsewhere pay here       |
-- | IN2  | 0    | 7064    | RG      | payments received for hosted boarders    |
-- | DF0  | 0    | 7063    | RG      | half-board, flat rate                    |
-- | DF1  | 0    | 7063    | RG      | the same, lodged elsewhere               |
-- | DT0  | 0    | 7063    | RG      | half-board by the meal                   |
-- | DT1  | 0    | 7063    | RG      | the same, lodged elsewhere               |
-- | DP2  | 0    | 7064    | RG      | payments received for hosted day pupils  |
-- | CM   | 0    | 7065    | RG      | staff diners                             |
-- | RP   | 0    | 7066    | RG      | meals sold                               |
-- | ONIL | 0    | 7478    | RG      | the milk grant, taken out of AR          |
-- | SUB  | 1    | 7411    | RG      | state grant for boarding staff           |
-- | SUB  | 2    | 7418    | RG      | its second line                          |
-- | PAIR | 1    | 6411    |         | assistant supervisors' pay               |
-- | PAIR | 2    | 6311    |         | their taxes; line 3 (social charges) is  |
-- |      |      |         |         | assigned by hand on the 64 accounts      |
-- | TRS  | 0    | 6065    |         | linen kits                               |
-- | FCSH | 0    | 6571    |         | contribution to the common fund          |
-- | RPI  | 0    | 6581    |         | reversal to the local authority          |
-- | INE  | 0    | 6583    |         | flat-rate payments due, boarders         |
-- | DPE  | 0    | 6583    |         | flat-rate payments due, day pupils       |
-- | REPA | 0    | 6042    |         | meals bought                             |
--
-- No row for CN, PCC, AR and ARN (the generation adds them to the
-- restaurant chapter's amounts, to be assigned by hand), RPE (staff receipts
-- are entered by hand on 7568), RCP and DCP (recaps), CV (the agreement is
-- never generated) or DRI, DRD, DRC, DRF (deductions counted in PCC).
--
-- 'XXXX' rows: accounts of the free spread. 'B4': where the food credit
-- (6..., not 64...) and the social charges of the assistant supervisors
-- (64...) may be assigned by hand. 'CV': the accounts of the 60 % agreement,
-- checked by the export (6561 and 74118). They stay offered in the
-- restaurant chapter's line dialog, which hides only the generated accounts.
INSERT INTO COMPTES_SAH (COMPTE_ID, SAH_ID, CODE_UTILISATION, LIGNE_PCC, CHAPITRE_ID) VALUES
  ('7062', 'IN0',  'B4', 0, 'RG '),
  ('7062', 'IN1',  'B4', 0, 'RG '),
  ('7064', 'IN2',  'B4', 0, 'RG '),
  ('7063', 'DF0',  'B4', 0, 'RG '),
  ('7063', 'DF1',  'B4', 0, 'RG '),
  ('7063', 'DT0',  'B4', 0, 'RG '),
  ('7063', 'DT1',  'B4', 0, 'RG '),
  ('7064', 'DP2',  'B4', 0, 'RG '),
  ('7065', 'CM',   'B4', 0, 'RG '),
  ('7066', 'RP',   'B4', 0, 'RG '),
  ('7478', 'ONIL', 'B4', 0, 'RG '),
  ('7411', 'SUB',  'B4', 1, 'RG '),
  ('7418', 'SUB',  'B4', 2, 'RG '),
  ('6411', 'PAIR', 'B4', 1, ''),
  ('6311', 'PAIR', 'B4', 2, ''),
  ('6065', 'TRS',  'B4', 0, ''),
  ('6571', 'FCSH', 'B4', 0, ''),
  ('6581', 'RPI',  'B4', 0, ''),
  ('6583', 'INE',  'B4', 0, ''),
  ('6583', 'DPE',  'B4', 0, ''),
  ('6042', 'REPA', 'B4', 0, ''),
  ('6011', 'XXXX', 'B4', 0, ''),
  ('6451', 'XXXX', 'B4', 0, ''),
  ('6453', 'XXXX', 'B4', 0, ''),
  ('6561', 'XXXX', 'CV', 0, ''),
  ('74118', 'XXXX', 'CV', 0, '');

UPDATE COMPTES_SAH SET COMPTE_ID = RPAD(COMPTE_ID, 7, ' ');

-- SAH_WORKS: the codes of piece B4 in the order of the entry assistant's
-- tables; 'R' receipts, 'D' expenses. The piece picks its blocks by code and
-- side, so a code listed here prints only where the piece asks for it.
INSERT INTO SAH_WORKS (SAH_ID, LIBELLE, TYPE_SAH, PAGEINDEX) VALUES
  ('IN0',  'Internat - Elèves constatés et hébergés dans l''établissement',                 'R', 1),
  ('IN1',  'Internat - Elèves constatés dans l''établissement et hébergés à l''extérieur',   'R', 2),
  ('IN2',  'Internat - Elèves non constatés dans l''établissement et hébergés dans celui-ci', 'R', 3),
  ('DF0',  'Demi-pension forfait - Elèves constatés et hébergés dans l''établissement',       'R', 4),
  ('DF1',  'Demi-pension forfait - Elèves hébergés à l''extérieur',                          'R', 5),
  ('DT0',  'Demi-pension hors forfait - Elèves constatés dans l''établissement',             'R', 6),
  ('DT1',  'Demi-pension hors forfait - Elèves hébergés à l''extérieur',                     'R', 7),
  ('DP2',  'Demi-pension - Elèves non constatés dans l''établissement et hébergés dans celui-ci', 'R', 8),
  ('CM',   'Commensaux',                                                                     'R', 9),
  ('RP',   'Repas vendus',                                                                   'R', 10),
  ('RPE',  'Recettes pour personnels - Autres établissements',                               'R', 11),
  ('AR',   'Autres recettes affectées au crédit nourriture',                                 'R', 12),
  ('ARN',  'Autres recettes non affectées au crédit nourriture',                             'R', 13),
  ('RCP',  'Récapitulatif des prévisions de recettes',                                       'R', 14),
  ('PAIR', 'Coût des maîtres au pair',                                                       'D', 15),
  ('TRS',  'Trousseaux',                                                                     'D', 16),
  ('FCSH', 'Cotisation au Fonds Commun du Service d''Hébergement',                           'D', 17),
  ('RPI',  'Reversement à la collectivité territoriale (autre que FCSH)',                    'D', 20),
  ('INE',  'Versement forfaitaire dû au titre des hébergements extérieurs - Internat',       'D', 22),
  ('DPE',  'Versement forfaitaire dû au titre des hébergements extérieurs - Demi-pension',   'D', 24),
  ('REPA', 'Repas achetés',                                                                  'D', 26),
  ('PCC',  'Contribution des usagers aux charges de fonctionnement',                         'D', 27),
  ('DCP',  'Récapitulatif des prévisions de dépenses',                                       'D', 28),
  ('SUB',  'Détermination de la subvention de l''état pour frais de personnel d''internat',  'R', 29),
  ('DRI',  'Déduction sur repas achetés - Internat',                                         'D', 30),
  ('DRD',  'Déduction sur repas achetés - Demi-pension',                                     'D', 31),
  ('DRC',  'Déduction sur repas achetés - Commensaux',                                       'D', 32),
  ('DRF',  'Déduction sur repas vendus',                                                     'D', 33);
