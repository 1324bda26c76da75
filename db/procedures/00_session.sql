-- The session the routines are made in. A routine keeps the SQL mode of its
-- creation, and every load, restore and initialisation makes them from these
-- files: the same strict mode, whatever the server's or the client's.
SET SESSION sql_mode = 'STRICT_TRANS_TABLES,ERROR_FOR_DIVISION_BY_ZERO,NO_AUTO_CREATE_USER,NO_ENGINE_SUBSTITUTION';
