-- The reference chart of accounts (a subset of the public-school nomenclature:
-- classes 1 and 2 for capital operations, 6 expenses, 7 receipts), for the
-- chart types 'A' and 'E'. Account codes are stored padded to seven characters.
-- TYPE_UTILISATION: 'R' receipts, 'D' expenses; OP_CAPITAL 1 for capital operations.

INSERT INTO PLAN_COMPTES_REFERENCES (TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE, TYPE_UTILISATION, OP_CAPITAL) VALUES
  ('A', '1021', 'Dotation',                        'R', 1),
  ('A', '1311', 'Subventions d''équipement État',   'R', 1),
  ('A', '1312', 'Subventions d''équip. région',     'R', 1),
  ('A', '1313', 'Subventions d''équip. départ.',    'R', 1),
  ('A', '1318', 'Autres subventions d''équip.'  , 'R', 1),
  ('A', '2135', 'Installations générales',         'D', 1),
  ('A', '2154', 'Matériel industriel',             'D', 1),
  ('A', '2182', 'Matériel de transport',           'D', 1),
  ('A', '2183', 'Mat. de bureau et informatique',  'D', 1),
  ('A', '2184', 'Mobilier',                        'D', 1),
  ('A', '2188', 'Autres immobilisations corpor.',  'D', 1),
  ('A', '6011', 'Achats de denrées alimentaires',  'D', 0),
  ('A', '6061', 'Fournitures non stockables',      'D', 0),
  ('A', '6063', 'Fournitures d''entretien',         'D', 0),
  ('A', '6064', 'Fournitures administratives',     'D', 0),
  ('A', '6067', 'Fournitures et matériels péda.',  'D', 0),
  ('A', '6068', 'Autres matières et fournitures',  'D', 0),
  ('A', '6135', 'Locations mobilières',            'D', 0),
  ('A', '6152', 'Entretien biens immobiliers'    , 'D', 0),
  ('A', '6156', 'Maintenance',                     'D', 0),
  ('A', '616',  'Primes d''assurances',             'D', 0),
  ('A', '6241', 'Transports de biens',             'D', 0),
  ('A', '6243', 'Transports d''élèves',             'D', 0),
  ('A', '6251', 'Voyages et déplacements',         'D', 0),
  ('A', '6256', 'Missions',                        'D', 0),
  ('A', '6261', 'Frais postaux',                   'D', 0),
  ('A', '6262', 'Frais de télécommunications',     'D', 0),
  ('A', '6282', 'Frais de gardiennage',            'D', 0),
  ('A', '6288', 'Autres services extérieurs',      'D', 0),
  ('A', '6411', 'Rémunérations du personnel',      'D', 0),
  ('A', '6451', 'Cotisations à l''URSSAF',          'D', 0),
  ('A', '658',  'Charges diverses de gestion',     'D', 0),
  ('A', '6588', 'Contributions entre services',    'D', 0),
  ('A', '6718', 'Autres charges exceptionnelles',  'D', 0),
  ('A', '681',  'Dotations aux amortissements',    'D', 0),
  ('A', '7061', 'Participations des familles',     'R', 0),
  ('A', '7067', 'Pensions et demi-pensions',       'R', 0),
  ('A', '7068', 'Autres prestations de services',  'R', 0),
  ('A', '7088', 'Autres produits annexes',         'R', 0),
  ('A', '7411', 'Subventions de l''État',           'R', 0),
  ('A', '7442', 'Subventions de la région',        'R', 0),
  ('A', '7443', 'Subventions du département',      'R', 0),
  ('A', '7444', 'Subventions des communes',        'R', 0),
  ('A', '746',  'Dons et legs',                    'R', 0),
  ('A', '7488', 'Autres subventions d''exploit.',   'R', 0),
  ('A', '7588', 'Contributions entre services',    'R', 0),
  ('A', '7718', 'Autres produits exceptionnels',   'R', 0),
  ('A', '776',  'Neutralisation des amortis.',     'R', 0);

UPDATE PLAN_COMPTES_REFERENCES SET COMPTE_ID = RPAD(COMPTE_ID, 7, ' ');

INSERT INTO PLAN_COMPTES_REFERENCES (TYPE_ETABLISSEMENT, COMPTE_ID, LIBELLE, TYPE_UTILISATION, OP_CAPITAL)
SELECT 'E', COMPTE_ID, LIBELLE, TYPE_UTILISATION, OP_CAPITAL FROM PLAN_COMPTES_REFERENCES WHERE TYPE_ETABLISSEMENT = 'A';
