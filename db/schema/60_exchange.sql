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
