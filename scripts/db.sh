#!/usr/bin/env bash
# The family's private MariaDB server for the current user: its own data
# folder and socket, TCP on 127.0.0.1, the server settings the programs rely on,
# and the loader of the budget database's initial image (db/).
#
# Sourced (scripts/test.sh):
#   vek_db_start <dir> [root]      start the server kept in <dir> (created on first
#                                  use), its parameter file under [root]; without
#                                  [root] a throwaway test server (parameter file
#                                  under <dir>/root, no flush to disk at commit),
#                                  export VEK_DB_HOST, VEK_DB_PORT, VEK_DB_SOCKET,
#                                  VEK_DB_ADMIN_USER, VEK_DB_ADMIN_PASSWORD,
#                                  VEK_DB_APP_USER, VEK_DB_APP_PASSWORD
#   vek_db_stop <dir>              stop the server of that folder
#   vek_db_use <dir>               export the settings of a running server
#   vek_db_load <dbname>           create <dbname> from the image
#   vek_db_drop <dbname>           drop <dbname> and the application account's grants on it
#   vek_db_exists <dbname>         true when the server has that database
#   vek_db_bare_start <dir>        a bare server in <dir>, as a new machine has it:
#                                  root over TCP from 127.0.0.1 and over the socket
#                                  with the password VEK_DB_BARE_ROOT_PASSWORD, no
#                                  QobInst, no image; exports VEK_DB_BARE_PORT
#   vek_db_bare_reset <dir>        that server back to that state: every other
#                                  account and database dropped, root's password reset
# Command line: scripts/db.sh start | stop | status | setup | load [dbname] | drop [dbname]
#   | bare-start <dir> (prints the port) | bare-reset <dir> | bare-stop <dir>
#   (setup: start, then load VEK_DB_NAME unless it exists; load and drop
#   default to VEK_DB_NAME)
#   (server folder $VEK_DB_DIR, default ~/.local/share/vek/mariadb; parameter
#   file under $VEK_ROOT, default the home folder)
#
# Settings (environment), with their defaults:
#   VEK_DB_PORT             3306; when unset and 3306 is taken, a free port is chosen
#   VEK_DB_NAME             ejrw8668 (the command line's load and drop)
#   VEK_DB_APP_USER         KWENUSER2011   the application account
#   VEK_DB_APP_PASSWORD     zqv            its password
#   VEK_FIRST_USER_PASSWORD vek            the password of the program's user KWENUSER
#   VEK_SOURCE_MDP          0750001U       main establishment code written to a new Qob_Inst.ini
#   VEK_CRYPTAGE_TOOL       the password tool; else found under VEK_BINARY_ROOT or
#                           VEK_BUILD_DIR (default build/)
# No password is passed on a command line: the client programs read them from
# option files readable only by their owner.

VEK_DB_DEFAULT_PORT=3306
VEK_DB_DEFAULT_NAME=ejrw8668
VEK_DB_SOURCE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# Strict: a value that does not fit is refused instead of silently cut. The
# mode the routines are made in (db/procedures/00_session.sql) is the server's.
VEK_DB_SQL_MODE="$(sed -n "s/^SET SESSION sql_mode = '\([A-Z_,]*\)';\r\?\$/\1/p" \
                   "$VEK_DB_SOURCE_ROOT/db/procedures/00_session.sql")"
VEK_DB_COLLATION=latin1_swedish_ci   # latin1, PAD SPACE, case-insensitive
VEK_DB_ADMIN_ACCOUNT=QobInst
VEK_DB_PARAM_RELATIVE="RozIroda/QOB_Inst/Param/Qob_Inst.ini"

vek_db__fail() { echo "db.sh : $*" >&2; return 1; }

# Writes stdin to a file readable only by the current user.
vek_db__write_private() {
  (umask 077 && cat >"$1") && chmod 600 "$1"
}

# A text as a quoted SQL string literal.
vek_db__sql_string() {
  local v="$1"
  v="${v//\\/\\\\}"
  v="${v//\'/\\\'}"
  printf "'%s'" "$v"
}

vek_db__port_free() {
  python3 - "$1" <<'EOF'
import socket, sys
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
try:
    s.bind(("127.0.0.1", int(sys.argv[1])))
except OSError:
    sys.exit(1)
EOF
}

vek_db__any_free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# The password tool of the family (components/cryptage), from the build tree.
vek_db__tool() {
  local build="${VEK_BUILD_DIR:-$VEK_DB_SOURCE_ROOT/build}" candidate
  for candidate in "${VEK_CRYPTAGE_TOOL:-}" "${VEK_BINARY_ROOT:+$VEK_BINARY_ROOT/components/cryptage/vek-cryptage}" \
                   "$build/components/cryptage/vek-cryptage"; do
    if [ -n "$candidate" ] && [ -x "$candidate" ]; then echo "$candidate"; return 0; fi
  done
  vek_db__fail "l'outil vek-cryptage est introuvable : construisez-le (cmake --build $build --target vek-cryptage)" \
               "ou donnez son chemin dans VEK_CRYPTAGE_TOOL."
}

vek_db__pid() {
  local datadir="$1" pid
  [ -f "$datadir/mariadbd.pid" ] || return 1
  pid="$(cat "$datadir/mariadbd.pid")"
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
  tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -- "--datadir=$datadir/data " || return 1
  echo "$pid"
}

# The server's socket: inside its folder unless the path is too long for one.
vek_db__socket_for() {
  local datadir="$1"
  if [ "${#datadir}" -lt 90 ]; then
    echo "$datadir/mariadb.sock"
  else
    echo "${TMPDIR:-/tmp}/vek-db-$(printf '%s' "$datadir" | md5sum | cut -c1-12).sock"
  fi
}

# An option file for an account of the server over its socket.
vek_db__socket_cnf() {
  local datadir="$1" file="$2" user="$3" password="$4"
  vek_db__write_private "$file" <<EOF
[client]
user=$user
password=$password
socket=$(vek_db__socket_for "$datadir")
protocol=SOCKET
default-character-set=utf8mb4
EOF
}

vek_db__root_cnf() {
  vek_db__socket_cnf "$1" "$1/root.cnf" root "$2"
}

vek_db__as_root() {
  local datadir="$1"; shift
  mariadb --defaults-file="$datadir/root.cnf" --batch --skip-column-names "$@"
}

vek_db__start_server() {
  local datadir="$1" port="$2" speed=()
  # A test server is thrown away with its data: it need not survive a crash,
  # and loading an image per test executable must be quick.
  if [ -f "$datadir/throwaway" ]; then
    speed=(--innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 --innodb-file-per-table=0)
  elif [ -f "$datadir/killed-by-tests" ]; then
    # A test kills its process, never the machine: a commit in the system's
    # cache survives, as it would on disk.
    speed=(--innodb-flush-log-at-trx-commit=2 --innodb-doublewrite=0)
  fi
  rm -f "$datadir/mariadbd.pid"
  # Its temporary files stay in its own folder, out of reach of whatever cleans /tmp.
  mkdir -p "$datadir/tmp" || return 1
  mariadbd --no-defaults --user="$(id -un)" --datadir="$datadir/data" --tmpdir="$datadir/tmp" \
    --socket="$(vek_db__socket_for "$datadir")" --port="$port" --bind-address=127.0.0.1 \
    --pid-file="$datadir/mariadbd.pid" --log-error="$datadir/error.log" \
    --lower-case-table-names=1 --character-set-server=latin1 --collation-server="$VEK_DB_COLLATION" \
    --transaction-isolation=REPEATABLE-READ --default-storage-engine=InnoDB \
    --sql-mode="$VEK_DB_SQL_MODE" --skip-log-bin --skip-name-resolve \
    --innodb-buffer-pool-size=128M "${speed[@]}" </dev/null >/dev/null 2>&1 &
  local pid=$! i
  # A loaded two-core machine may take long to bring a server up.
  for ((i = 0; i < 900; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then return 1; fi
    if [ -S "$(vek_db__socket_for "$datadir")" ] && \
       mariadb-admin --no-defaults --socket="$(vek_db__socket_for "$datadir")" ping >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  # Never ready: stopped, so that another attempt finds its folder free.
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
  return 1
}

vek_db__choose_port() {
  local datadir="$1"
  if [ -n "${VEK_DB_PORT:-}" ]; then
    vek_db__port_free "$VEK_DB_PORT" || { vek_db__fail "le port $VEK_DB_PORT est déjà occupé."; return 1; }
    echo "$VEK_DB_PORT"
  elif vek_db__port_free "$VEK_DB_DEFAULT_PORT"; then
    echo "$VEK_DB_DEFAULT_PORT"
  else
    vek_db__any_free_port
  fi
}

# First start of a data folder: system tables, then the root password that
# only the scripts know, kept in an option file.
vek_db__initialise() {
  local datadir="$1" port="$2" root_password
  mkdir -p "$datadir" && chmod 700 "$datadir"
  mariadb-install-db --no-defaults --user="$(id -un)" --datadir="$datadir/data" \
    --auth-root-authentication-method=normal --skip-test-db --lower-case-table-names=1 \
    >"$datadir/install.log" 2>&1 || { vek_db__fail "mariadb-install-db a échoué (voir $datadir/install.log)."; return 1; }
  vek_db__start_server "$datadir" "$port" || return 1
  root_password="$(head -c 24 /dev/urandom | base64 | tr -d '/+=')"
  vek_db__root_cnf "$datadir" ""
  vek_db__as_root "$datadir" <<EOF || return 1
DELETE FROM mysql.global_priv WHERE User = '' OR (User = 'root' AND Host <> 'localhost');
FLUSH PRIVILEGES;
ALTER USER 'root'@'localhost' IDENTIFIED BY $(vek_db__sql_string "$root_password");
EOF
  vek_db__root_cnf "$datadir" "$root_password"
}

# The installer's parameter file under root: kept when present, written with
# VEK_SOURCE_MDP otherwise (Windows line ends, as the installer writes it).
vek_db__param_file() {
  local root="$1" file code
  file="$root/$VEK_DB_PARAM_RELATIVE"
  if [ ! -f "$file" ]; then
    code="${VEK_SOURCE_MDP:-0750001U}"
    mkdir -p "$(dirname "$file")" || return 1
    printf '[General]\r\nSourceMDP=%s\r\nHostPlateforme=LINUX\r\n\r\n[Etablissements]\r\nCode: %s\r\n\r\n[Unites]\r\n\r\n[Groupes]\r\n' \
      "$code" "$code" >"$file" || return 1
  fi
  echo "$file"
}

# QobInst as the installer creates it: every privilege on the server.
vek_db__create_admin() {
  local datadir="$1" password="$2"
  vek_db__as_root "$datadir" <<EOF
CREATE USER IF NOT EXISTS '$VEK_DB_ADMIN_ACCOUNT'@'%';
ALTER USER '$VEK_DB_ADMIN_ACCOUNT'@'%' IDENTIFIED BY $(vek_db__sql_string "$password");
GRANT ALL PRIVILEGES ON *.* TO '$VEK_DB_ADMIN_ACCOUNT'@'%' WITH GRANT OPTION;
EOF
}

vek_db__save_state() {
  local datadir="$1" port="$2" admin_password="$3" param_file="$4"
  vek_db__write_private "$datadir/vek-db.env" <<EOF
VEK_DB_HOST=127.0.0.1
VEK_DB_PORT=$port
VEK_DB_SOCKET=$(vek_db__socket_for "$datadir")
VEK_DB_ADMIN_USER=$VEK_DB_ADMIN_ACCOUNT
VEK_DB_ADMIN_PASSWORD=$admin_password
VEK_DB_PARAM_FILE=$param_file
EOF
}

vek_db_use() {
  local datadir line
  datadir="$(cd "$1" 2>/dev/null && pwd)" || { vek_db__fail "dossier $1 introuvable."; return 1; }
  vek_db__pid "$datadir" >/dev/null || { vek_db__fail "aucun serveur ne tourne sur $datadir."; return 1; }
  while IFS= read -r line; do export "${line?}"; done <"$datadir/vek-db.env"
  export VEK_DB_APP_USER="${VEK_DB_APP_USER:-KWENUSER2011}"
  export VEK_DB_APP_PASSWORD="${VEK_DB_APP_PASSWORD:-zqv}"
}

vek_db_start() {
  local datadir="$1" root="${2:-}" port param_file tool admin_password attempt
  [ -n "$datadir" ] || { vek_db__fail "usage : vek_db_start <dossier de données> [racine]"; return 1; }
  mkdir -p "$datadir" && datadir="$(cd "$datadir" && pwd)" || return 1
  if [ -z "$root" ]; then
    root="$datadir/root"
    touch "$datadir/throwaway"
  fi
  if vek_db__pid "$datadir" >/dev/null; then
    vek_db_use "$datadir"
    return
  fi
  for attempt in 1 2 3; do
    port="$(vek_db__choose_port "$datadir")" || return 1
    if [ ! -f "$datadir/root.cnf" ]; then
      vek_db__initialise "$datadir" "$port" && break
    else
      vek_db__start_server "$datadir" "$port" && break
    fi
    # Another program may have taken the port in between: try another one,
    # unless the port was asked for.
    if [ -n "${VEK_DB_PORT:-}" ] || [ "$attempt" = 3 ]; then
      vek_db__fail "le serveur n'a pas démarré (voir $datadir/error.log)."
      tail -n 20 "$datadir/error.log" >&2 2>/dev/null
      return 1
    fi
  done
  param_file="$(vek_db__param_file "$root")" || { vek_db__fail "fichier de paramètres impossible à écrire sous $root."; return 1; }
  tool="$(vek_db__tool)" || return 1
  admin_password="$("$tool" admin-password "$param_file")" || return 1
  vek_db__create_admin "$datadir" "$admin_password" || return 1
  vek_db__save_state "$datadir" "$port" "$admin_password" "$param_file"
  vek_db_use "$datadir"
}

vek_db_stop() {
  local datadir pid i
  datadir="$(cd "$1" 2>/dev/null && pwd)" || return 0
  pid="$(vek_db__pid "$datadir")" || return 0
  kill -TERM "$pid"
  for ((i = 0; i < 600; i++)); do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  vek_db__fail "le serveur $pid ne s'est pas arrêté."
}

# The admin connection of the exported settings, through a private option file.
vek_db__admin_cnf() {
  local file
  [ -n "${VEK_DB_PORT:-}" ] && [ -n "${VEK_DB_ADMIN_PASSWORD:-}" ] || {
    vek_db__fail "serveur inconnu : lancez d'abord « scripts/db.sh start »."; return 1; }
  file="$(mktemp "${TMPDIR:-/tmp}/vek-db-XXXXXX.cnf")" || return 1
  vek_db__write_private "$file" <<EOF
[client]
user=${VEK_DB_ADMIN_USER:-$VEK_DB_ADMIN_ACCOUNT}
password=$VEK_DB_ADMIN_PASSWORD
host=${VEK_DB_HOST:-127.0.0.1}
port=$VEK_DB_PORT
protocol=TCP
default-character-set=utf8mb4
EOF
  echo "$file"
}

vek_db__check_name() {
  [[ "$1" =~ ^[A-Za-z0-9_]{1,64}$ ]] || { vek_db__fail "nom de base invalide : « $1 »."; return 1; }
}

# Session variables the account scripts read; values as SQL literals.
vek_db__account_settings() {
  local first_user_hash="$1"
  echo "SET @vek_app_user = $(vek_db__sql_string "${VEK_DB_APP_USER:-KWENUSER2011}");"
  echo "SET @vek_app_password = $(vek_db__sql_string "${VEK_DB_APP_PASSWORD:-zqv}");"
  echo "SET @vek_first_user_hash = $(vek_db__sql_string "$first_user_hash");"
}

# The image's files in load order: tables, reference rows, then the program's
# routines and triggers (the code of this build, made after the data), the
# application account and its rights.
vek_db__image_files() {
  local kind
  for kind in schema reference procedures accounts; do
    find "$VEK_DB_SOURCE_ROOT/db/$kind" -maxdepth 1 -name '*.sql' 2>/dev/null | LC_ALL=C sort
  done
}

# True when the server already has a database of that name.
vek_db_exists() {
  local name="$1" cnf found
  vek_db__check_name "$name" || return 1
  cnf="$(vek_db__admin_cnf)" || return 1
  found="$(mariadb --defaults-file="$cnf" --batch --skip-column-names \
           -e "SELECT COUNT(*) FROM information_schema.SCHEMATA WHERE SCHEMA_NAME = LOWER('$name')")"
  rm -f "$cnf"
  [ "$found" = 1 ]
}

vek_db_load() {
  local name="$1" cnf tool hash
  vek_db__check_name "$name" || return 1
  tool="$(vek_db__tool)" || return 1
  hash="$(printf '%s\n' "${VEK_FIRST_USER_PASSWORD:-vek}" | "$tool" hash-password)" || return 1
  cnf="$(vek_db__admin_cnf)" || return 1
  # A database that exists is never touched: creating it is the first step.
  if ! mariadb --defaults-file="$cnf" --batch \
       -e "CREATE DATABASE \`$name\` CHARACTER SET latin1 COLLATE $VEK_DB_COLLATION"; then
    rm -f "$cnf"; return 1
  fi
  if ! {
    echo "SET SESSION sql_mode = '$VEK_DB_SQL_MODE';"
    vek_db__account_settings "$hash"
    vek_db__image_files | xargs -d '\n' cat
  } | mariadb --defaults-file="$cnf" --batch --database="$name"; then
    vek_db__fail "chargement de l'image dans « $name » en échec : la base est supprimée."
    rm -f "$cnf"
    vek_db_drop "$name"
    return 1
  fi
  rm -f "$cnf"
}

vek_db_drop() {
  local name="$1" cnf status
  vek_db__check_name "$name" || return 1
  cnf="$(vek_db__admin_cnf)" || return 1
  mariadb --defaults-file="$cnf" --batch <<EOF && status=0 || status=1
$(vek_db__account_settings "")
SET @vek_db_pattern = REPLACE(LOWER($(vek_db__sql_string "$name")), '_', '\\\\_');
DELIMITER //
BEGIN NOT ATOMIC
  IF EXISTS (SELECT 1 FROM mysql.db WHERE Db = @vek_db_pattern AND User = @vek_app_user AND Host = '%') THEN
    EXECUTE IMMEDIATE CONCAT('REVOKE ALL PRIVILEGES ON \`', @vek_db_pattern, '\`.* FROM ', QUOTE(@vek_app_user), '@''%''');
  END IF;
END//
DELIMITER ;
DROP DATABASE IF EXISTS \`$name\`;
EOF
  rm -f "$cnf"
  return $status
}

# The bare server's own account, kept out of what the installer touches.
vek_db__bare_maintenance() {
  local datadir="$1"; shift
  mariadb --defaults-file="$datadir/maintenance.cnf" --batch --skip-column-names "$@"
}

vek_db_bare_start() {
  local datadir="$1" port password maintenance
  password="${VEK_DB_BARE_ROOT_PASSWORD:-}"
  [ -n "$datadir" ] && [ -n "$password" ] || {
    vek_db__fail "usage : VEK_DB_BARE_ROOT_PASSWORD=… vek_db_bare_start <dossier>"; return 1; }
  mkdir -p "$datadir" && datadir="$(cd "$datadir" && pwd)" && chmod 700 "$datadir" || return 1
  if vek_db__pid "$datadir" >/dev/null; then
    export VEK_DB_BARE_PORT="$(cat "$datadir/port")"
    return 0
  fi
  touch "$datadir/throwaway"
  local fresh=""
  if [ ! -f "$datadir/maintenance.cnf" ]; then
    mariadb-install-db --no-defaults --user="$(id -un)" --datadir="$datadir/data" \
      --auth-root-authentication-method=normal --skip-test-db --lower-case-table-names=1 \
      >"$datadir/install.log" 2>&1 || { vek_db__fail "mariadb-install-db a échoué (voir $datadir/install.log)."; return 1; }
    fresh=1
  fi
  # Another program may take the free port before the server binds it: another one is tried.
  local attempt
  for attempt in 1 2 3; do
    port="$(vek_db__any_free_port)" || return 1
    vek_db__start_server "$datadir" "$port" && break
    if [ "$attempt" = 3 ]; then
      vek_db__fail "le serveur nu n'a pas démarré (voir $datadir/error.log)."
      tail -n 20 "$datadir/error.log" >&2 2>/dev/null
      return 1
    fi
  done
  if [ -n "$fresh" ]; then
    maintenance="$(head -c 24 /dev/urandom | base64 | tr -d '/+=')"
    vek_db__root_cnf "$datadir" ""
    vek_db__as_root "$datadir" <<SQL || return 1
DELETE FROM mysql.global_priv WHERE User = '' OR (User = 'root' AND Host NOT IN ('localhost', '127.0.0.1'));
FLUSH PRIVILEGES;
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
CREATE USER 'vekmaint'@'localhost' IDENTIFIED BY $(vek_db__sql_string "$maintenance");
GRANT ALL PRIVILEGES ON *.* TO 'vekmaint'@'localhost' WITH GRANT OPTION;
SQL
    rm -f "$datadir/root.cnf"
    vek_db__socket_cnf "$datadir" "$datadir/maintenance.cnf" vekmaint "$maintenance"
  fi
  echo "$port" >"$datadir/port"
  export VEK_DB_BARE_PORT="$port"
  vek_db_bare_reset "$datadir"
}

vek_db_bare_reset() {
  local datadir="$1" password="${VEK_DB_BARE_ROOT_PASSWORD:-}" statements
  datadir="$(cd "$datadir" 2>/dev/null && pwd)" || { vek_db__fail "dossier $1 introuvable."; return 1; }
  [ -n "$password" ] || { vek_db__fail "VEK_DB_BARE_ROOT_PASSWORD absent."; return 1; }
  # Back-quoted names: what a test created may hold any character.
  statements="$(vek_db__bare_maintenance "$datadir" <<'SQL'
SELECT CONCAT('DROP USER ', QUOTE(User), '@', QUOTE(Host), ';') FROM mysql.user
 WHERE User NOT IN ('vekmaint', 'mariadb.sys', 'root') OR (User = 'root' AND Host NOT IN ('localhost', '127.0.0.1'));
SELECT CONCAT('DROP DATABASE `', REPLACE(SCHEMA_NAME, '`', '``'), '`;') FROM information_schema.SCHEMATA
 WHERE SCHEMA_NAME NOT IN ('mysql', 'information_schema', 'performance_schema', 'sys');
SQL
)" || return 1
  vek_db__bare_maintenance "$datadir" <<SQL
$statements
CREATE USER IF NOT EXISTS 'root'@'localhost';
CREATE USER IF NOT EXISTS 'root'@'127.0.0.1';
ALTER USER 'root'@'localhost' IDENTIFIED BY $(vek_db__sql_string "$password");
ALTER USER 'root'@'127.0.0.1' IDENTIFIED BY $(vek_db__sql_string "$password");
GRANT ALL PRIVILEGES ON *.* TO 'root'@'localhost' WITH GRANT OPTION;
GRANT ALL PRIVILEGES ON *.* TO 'root'@'127.0.0.1' WITH GRANT OPTION;
FLUSH PRIVILEGES;
SQL
}

vek_db__cli() {
  local datadir="${VEK_DB_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vek/mariadb}"
  case "${1:-}" in
    start)
      vek_db_start "$datadir" "${VEK_ROOT:-$HOME}" || return 1
      echo "Serveur MariaDB prêt : 127.0.0.1:$VEK_DB_PORT (données : $datadir, paramètres : $VEK_DB_PARAM_FILE)."
      ;;
    stop) vek_db_stop "$datadir" ;;
    status)
      if vek_db__pid "$datadir" >/dev/null; then
        vek_db_use "$datadir" && echo "Serveur MariaDB en marche : 127.0.0.1:$VEK_DB_PORT (données : $datadir)."
      else
        echo "Serveur MariaDB arrêté (données : $datadir)."; return 3
      fi
      ;;
    setup)
      # The run command's database: the server, and the image under its name
      # unless that database already exists (it is never loaded over).
      vek_db_start "$datadir" "${VEK_ROOT:-$HOME}" || return 1
      local name="${VEK_DB_NAME:-$VEK_DB_DEFAULT_NAME}"
      if vek_db_exists "$name"; then
        echo "Base « $name » déjà présente : elle est conservée telle quelle."
      else
        vek_db_load "$name" || return 1
        echo "Base « $name » créée ; utilisateur KWENUSER, mot de passe : réglage VEK_FIRST_USER_PASSWORD (par défaut « vek »)."
      fi
      echo "Serveur MariaDB prêt : 127.0.0.1:$VEK_DB_PORT (données : $datadir, paramètres : $VEK_DB_PARAM_FILE)."
      ;;
    load|drop)
      if [ -z "${VEK_DB_PORT:-}" ] || [ -z "${VEK_DB_ADMIN_PASSWORD:-}" ]; then vek_db_use "$datadir" || return 1; fi
      "vek_db_$1" "${2:-${VEK_DB_NAME:-$VEK_DB_DEFAULT_NAME}}"
      ;;
    bare-start)
      vek_db_bare_start "${2:?dossier}" || return 1
      echo "$VEK_DB_BARE_PORT"
      ;;
    bare-reset) vek_db_bare_reset "${2:?dossier}" ;;
    bare-stop) vek_db_stop "${2:?dossier}" ;;
    *) echo "usage : scripts/db.sh start | stop | status | setup | load [base] | drop [base]" \
            "| bare-start <dossier> | bare-reset <dossier> | bare-stop <dossier>" >&2; return 2 ;;
  esac
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -uo pipefail
  vek_db__cli "$@"
  exit $?
fi
