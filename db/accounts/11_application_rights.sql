-- What the application account (@vek_app_user) may do on this database, and
-- nothing more: read and write rows and run the procedures (no table or
-- routine definitions, no grants). The loader gives it after creating the
-- account; the database manager gives it again when it restores this
-- database from an image that holds no grant for the account.
-- In grants '_' and '%' are wildcards of database names: the name is escaped.

EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE, CREATE TEMPORARY TABLES, LOCK TABLES ON `',
                         REPLACE(REPLACE(REPLACE(REPLACE(DATABASE(), '\\', '\\\\'), '_', '\\_'), '%', '\\%'), '`', '``'),
                         '`.* TO ', QUOTE(@vek_app_user), '@''%''');
