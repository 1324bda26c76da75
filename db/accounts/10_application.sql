-- The application account (name and password: settings of the installation,
-- given by the loader as @vek_app_user and @vek_app_password). Its rights on
-- this database are those of 11_application_rights.sql.

EXECUTE IMMEDIATE CONCAT('CREATE USER IF NOT EXISTS ', QUOTE(@vek_app_user), '@''%''');
EXECUTE IMMEDIATE CONCAT('ALTER USER ', QUOTE(@vek_app_user), '@''%'' IDENTIFIED BY ', QUOTE(@vek_app_password));
