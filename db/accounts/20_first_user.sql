-- The program's first user. Its password comes from the loader already in the
-- protected form (@vek_first_user_hash), never in clear.
INSERT INTO UTILISATEURS (UTILISATEUR_ID, NOM, MOT_DE_PASSE, CONNECTE)
VALUES (1, 'KWENUSER', @vek_first_user_hash, 'N');
