-- The boarding and catering service: options, sub-categories, the lines of
-- the entry assistant, totals and the flat-rate payments to host
-- establishments. Their features write them; the establishment getters
-- already read them.

CREATE TABLE SAH (
  ETABLISSEMENT_ID VARCHAR(8) NOT NULL,
  COT_FCSH         VARCHAR(1) NOT NULL DEFAULT 'N',
  FCSH_TXMT_GLOB   VARCHAR(1) NOT NULL DEFAULT ' ',
  PCPRI            VARCHAR(1) NOT NULL DEFAULT 'N',
  PCPRI_TXMT_GLOB  VARCHAR(1) NOT NULL DEFAULT ' ',
  INTERNAT         VARCHAR(1) NOT NULL DEFAULT 'N',
  NBMAITRE         SMALLINT   NOT NULL DEFAULT 0,
  RECEPT           VARCHAR(1) NOT NULL DEFAULT 'N',
  ENVOIE           VARCHAR(1) NOT NULL DEFAULT 'N',
  ENVTOUS          VARCHAR(1) NOT NULL DEFAULT 'N',
  PCCPART          VARCHAR(1) NOT NULL DEFAULT 'N',
  REPACH           VARCHAR(1) NOT NULL DEFAULT 'N',
  REPFOU           VARCHAR(1) NOT NULL DEFAULT 'N',
  PCREPACH         VARCHAR(1) NOT NULL DEFAULT 'N',
  PCREPFOU         VARCHAR(1) NOT NULL DEFAULT 'N',
  PRIMARY KEY (ETABLISSEMENT_ID)
) ENGINE=InnoDB;

-- SOUS_CAT_ID inserted as 0 is numbered by the server; a label is unique
-- within the establishment whatever the kind.
CREATE TABLE SOUS_CATEGORIES (
  SOUS_CAT_ID      INT NOT NULL AUTO_INCREMENT,
  ETABLISSEMENT_ID VARCHAR(8)  NOT NULL,
  SAH_ID           VARCHAR(5)  NOT NULL,
  LIBELLE          VARCHAR(30) NOT NULL,
  ETABLISSEMENT    VARCHAR(8),
  PRIMARY KEY (SOUS_CAT_ID),
  UNIQUE KEY SOUS_CATEGORIES_LIBELLE (ETABLISSEMENT_ID, LIBELLE)
) ENGINE=InnoDB;

-- LIGNE_ID inserted as 0 is numbered by the server, so rows read back in
-- LIGNE_ID order come in insertion order.
CREATE TABLE LIGNES_SAH (
  LIGNE_ID            INT NOT NULL AUTO_INCREMENT,
  ETABLISSEMENT_ID    VARCHAR(8)    NOT NULL,
  SAH_ID              VARCHAR(5)    NOT NULL,
  LIBELLE             VARCHAR(60),
  ETABLISSEMENT       VARCHAR(8),
  MONTANT_1           DECIMAL(18,4) NOT NULL DEFAULT 0,
  MONTANT_2           DECIMAL(18,4) NOT NULL DEFAULT 0,
  MONTANT_3           DECIMAL(18,4) NOT NULL DEFAULT 0,
  LIGNE_PCC           INT NOT NULL DEFAULT 0,
  TAUX_MONTANT_GLOBAL VARCHAR(1),
  CATEGORIE           VARCHAR(5),
  PRIMARY KEY (LIGNE_ID),
  KEY LIGNES_SAH_ETAB (ETABLISSEMENT_ID, SAH_ID)
) ENGINE=InnoDB;

CREATE TABLE TOTAL_SAH (
  ETABLISSEMENT_ID VARCHAR(8)    NOT NULL,
  SAH_ID           VARCHAR(5)    NOT NULL,
  MONTANT_TOTAL    DECIMAL(18,4) NOT NULL DEFAULT 0,
  PRIMARY KEY (ETABLISSEMENT_ID, SAH_ID)
) ENGINE=InnoDB;

CREATE TABLE VersementForfaitaires (
  ETABLISSEMENT_ID VARCHAR(8)  NOT NULL,
  ETABLISSEMENT    VARCHAR(8)  NOT NULL,
  PATRONYME        VARCHAR(30),
  ADRESSE1         VARCHAR(30),
  ADRESSE2         VARCHAR(30),
  VILLE            VARCHAR(30),
  CODE_POSTAL      VARCHAR(5),
  DATE_CONVENTION  DATE,
  PRIMARY KEY (ETABLISSEMENT_ID, ETABLISSEMENT)
) ENGINE=InnoDB;

-- The codes of the boarding-service entry as piece B4 lays them out: the
-- title printed for each code, whether it is a receipt ('R') or an expense
-- ('D'), and its place in the piece. Read-only reference rows.
CREATE TABLE SAH_WORKS (
  SAH_ID    VARCHAR(5)   NOT NULL,
  LIBELLE   VARCHAR(120) NOT NULL,
  TYPE_SAH  VARCHAR(1)   NOT NULL,
  PAGEINDEX INT          NOT NULL,
  PRIMARY KEY (SAH_ID)
) ENGINE=InnoDB;

-- The chapter amounts that the boarding-service generation created, so that
-- its purge removes them again, even those that only ever received 0.
CREATE TABLE CHAPITRES_GENERES_SAH (
  ETABLISSEMENT_ID VARCHAR(8) NOT NULL,
  ANNEE            INT        NOT NULL,
  CHAPITRE_ID      VARCHAR(3) NOT NULL,
  TYPE_CHAPITRE    VARCHAR(1) NOT NULL,
  PRIMARY KEY (ETABLISSEMENT_ID, ANNEE, CHAPITRE_ID, TYPE_CHAPITRE)
) ENGINE=InnoDB;
