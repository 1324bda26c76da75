-- Purchase procedures of the public-procurement forecast, one per column of
-- its report.
INSERT INTO PROCEDURES_ACHATS (PROCEDURE_ACHAT_ID, LIBELLE_ABREGE, LIBELLE) VALUES
  (10, 'Procédure adaptée',       'Marché à procédure adaptée'),
  (20, 'Groupement de commandes', 'Groupement de commandes'),
  (30, 'Centrale d''achats',      'Achat auprès d''une centrale d''achats'),
  (40, 'Appel d''offres',         'Appel d''offres ouvert ou restreint'),
  (50, 'Article 30',              'Marché de services de l''article 30'),
  (60, 'Procédure négociée',      'Marché négocié'),
  (70, 'Autres procédures',       'Autres procédures');
