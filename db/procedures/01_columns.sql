-- Columns this version holds wider than an earlier one did. Every load,
-- restore and initialisation runs this after the data, so that an image of an
-- earlier version gets them at this version's width with its rows kept; a
-- column already as wide is left as it is.
-- LIGNES_SAH.LIBELLE: 45 characters before; a recap's caption is written
-- whole ("Contribution des usagers aux charges de fonctionnement", 54).

DELIMITER //

BEGIN NOT ATOMIC
  IF (SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS
      WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'LIGNES_SAH' AND COLUMN_NAME = 'LIBELLE') < 60 THEN
    ALTER TABLE LIGNES_SAH MODIFY LIBELLE VARCHAR(60);
  END IF;
END//

DELIMITER ;
