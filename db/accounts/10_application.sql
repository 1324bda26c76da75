-- The application account (name and password: settings of the installation,
-- given by the loader as @vek_app_user and @vek_app_password): it reads and
-- writes rows and runs the procedures of this database, and nothing more (no
-- table or routine definitions, no grants).
-- In grants '_' is a wildcard of database names: the name is escaped.

EXECUTE IMMEDIATE CONCAT('CREATE USER IF NOT EXISTS ', QUOTE(@vek_app_user), '@''%''');
EXECUTE IMMEDIATE CONCAT('ALTER USER ', QUOTE(@vek_app_user), '@''%'' IDENTIFIED BY ', QUOTE(@vek_app_password));
EXECUTE IMMEDIATE CONCAT('GRANT SELECT, INSERT, UPDATE, DELETE, EXECUTE, CREATE TEMPORARY TABLES, LOCK TABLES ON `',
                         REPLACE(DATABASE(), '_', '\\_'), '`.* TO ', QUOTE(@vek_app_user), '@''%''');
