-- Tables of the exchanges with attached establishments that the budget pieces
-- read as well as the exchanges write.

-- The section totals of attached establishments' budgets (running year
-- COURS, year in preparation PREPA; EXC the transfer between sections). At a
-- supporting establishment one row per attached establishment received
-- (ETABLISSEMENT_ID the support, ETABLISSEMENT the attached one); at an
-- attached establishment its own row. Columns in this order: the exchange
-- files carry them by position. Amounts are never NULL, so that the sums of
-- the pieces add every row.
CREATE TABLE CUMULS (
  ETABLISSEMENT_ID VARCHAR(8)    NOT NULL,
  ETABLISSEMENT    VARCHAR(8)    NOT NULL,
  SEC1_COURS       DECIMAL(18,4) NOT NULL DEFAULT 0,
  SEC1_PREPA       DECIMAL(18,4) NOT NULL DEFAULT 0,
  SEC2_COURS       DECIMAL(18,4) NOT NULL DEFAULT 0,
  SEC2_PREPA       DECIMAL(18,4) NOT NULL DEFAULT 0,
  EXC_COURS        DECIMAL(18,4) NOT NULL DEFAULT 0,
  EXC_PREPA        DECIMAL(18,4) NOT NULL DEFAULT 0,
  PRIMARY KEY (ETABLISSEMENT_ID, ETABLISSEMENT)
) ENGINE=InnoDB;

-- The migration's work table: the special-service reference chapters of the
-- budget-accounting application that carry a reserve, copied when the first
-- establishment is migrated into a database that has none. CHARES is the
-- reserve's kind.
CREATE TABLE WORKS (
  CHANUM VARCHAR(3)  NOT NULL,
  CHALIB VARCHAR(30),
  CHARES VARCHAR(1),
  PRIMARY KEY (CHANUM)
) ENGINE=InnoDB;

-- The budget lines a supporting establishment (ETABLISSEMENT_ID) received
-- from an attached one (ETABLISSEMENT), every year it sent. After the two
-- numbers, the columns of LIGNES_BUDGETAIRES in their order: receptions fill
-- them by position. Codes are stored padded to their width, as in the budget.
CREATE TABLE LIGNES_TRANSFERTS (
  ETABLISSEMENT_ID VARCHAR(8)    NOT NULL,
  ETABLISSEMENT    VARCHAR(8)    NOT NULL,
  ANNEE            INT           NOT NULL,
  CHAPITRE_ID      VARCHAR(3)    NOT NULL,
  COMPTE_ID        VARCHAR(7)    NOT NULL,
  GESTION_ID       VARCHAR(5)    NOT NULL,
  MONTANT          DECIMAL(18,4) NOT NULL DEFAULT 0,
  MONTANT_DBM      DECIMAL(18,4) NOT NULL DEFAULT 0,
  DATE_SAISIE      DATE,
  GENERATION_AUTO  VARCHAR(2)    NOT NULL DEFAULT '',
  TYPE_CHAPITRE    VARCHAR(1)    NOT NULL,
  PRIMARY KEY (ETABLISSEMENT_ID, ETABLISSEMENT, ANNEE, CHAPITRE_ID, COMPTE_ID, GESTION_ID)
) ENGINE=InnoDB;

-- The work table of an attached establishment's reception of an agreement:
-- the returned lines, loaded and checked before they replace the budget's.
-- The columns of LIGNES_BUDGETAIRES in their order; emptied by the reception
-- that filled it, inside its transaction.
CREATE TABLE TEMP (
  ETABLISSEMENT_ID VARCHAR(8)    NOT NULL,
  ANNEE            INT           NOT NULL,
  CHAPITRE_ID      VARCHAR(3)    NOT NULL,
  COMPTE_ID        VARCHAR(7)    NOT NULL,
  GESTION_ID       VARCHAR(5)    NOT NULL,
  MONTANT          DECIMAL(18,4) NOT NULL DEFAULT 0,
  MONTANT_DBM      DECIMAL(18,4) NOT NULL DEFAULT 0,
  DATE_SAISIE      DATE,
  GENERATION_AUTO  VARCHAR(2)    NOT NULL DEFAULT '',
  TYPE_CHAPITRE    VARCHAR(1)    NOT NULL,
  KEY TEMP_ETABLISSEMENT (ETABLISSEMENT_ID, ANNEE)
) ENGINE=InnoDB;

-- The chapters, chart of accounts and management codes an attached
-- establishment (ETAB_ID) sent with its budget, every year it holds. Columns
-- in this order: receptions fill them by position.
CREATE TABLE CHAPITRES_SACD (
  ETAB_ID       VARCHAR(8)  NOT NULL,
  CHAPITRE_ID   VARCHAR(3)  NOT NULL,
  ANNEE         INT         NOT NULL,
  LIBELLE       VARCHAR(30),
  TYPE_CHAPITRE VARCHAR(1),
  CODE_SERVICE  VARCHAR(1),
  PRIMARY KEY (ETAB_ID, ANNEE, CHAPITRE_ID)
) ENGINE=InnoDB;

CREATE TABLE PLAN_COMPTES_SACD (
  ETAB_ID   VARCHAR(8)  NOT NULL,
  COMPTE_ID VARCHAR(7)  NOT NULL,
  ANNEE     INT         NOT NULL,
  LIBELLE   VARCHAR(30),
  PRIMARY KEY (ETAB_ID, ANNEE, COMPTE_ID)
) ENGINE=InnoDB;

CREATE TABLE CODE_GESTIONS_SACD (
  ETAB_ID    VARCHAR(8)  NOT NULL,
  GESTION_ID VARCHAR(5)  NOT NULL,
  LIBELLE    VARCHAR(30),
  PRIMARY KEY (ETAB_ID, GESTION_ID)
) ENGINE=InnoDB;
