#!/usr/bin/env bash
# The family's private Firebird 3 server (the InterBase side of the installer)
# for the current user: its own folder, configuration, lock and temporary
# folders, security database and TCP port on 127.0.0.1. The Debian package's
# own service is never used.
#
# Sourced (scripts/test.sh):
#   vek_fb_start <dir>     start the server kept in <dir> (made on first use) and
#                          export VEK_FB_PORT and VEK_FB_SOURCE_MDP
#   vek_fb_stop <dir>      stop the server of that folder
#   vek_fb_use <dir>       export the settings of a running server
# Command line: scripts/firebird.sh start | stop | status
#   (folder $VEK_FB_DIR, default ~/.local/share/vek/firebird)
#
# Settings (environment), with their defaults:
#   VEK_FB_PORT      3050; when unset and 3050 is taken, a free port is chosen
#   VEK_SOURCE_MDP   0750001U   the main establishment code SYSDBA's password
#                               derives from, as the programs derive it
#   VEK_FB_SYSDBA_PASSWORD      SYSDBA's password when given, instead of the derived one
#   VEK_CRYPTAGE_TOOL           the password tool (see scripts/db.sh)
# Clients reach the server as 127.0.0.1/PORT:/path (127.0.0.1:/path on 3050);
# the tools read their account from ISC_USER and ISC_PASSWORD.

VEK_FB_DEFAULT_PORT=3050
VEK_FB_PACKAGE=/usr/lib/x86_64-linux-gnu/firebird/3.0
VEK_FB_SECURITY_SQL=/usr/share/firebird/3.0/security.sql
VEK_FB_SERVER=/usr/sbin/firebird
VEK_FB_SOURCE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
# The port helpers, the password tool and private files are db.sh's.
# shellcheck source=/dev/null
source "$VEK_FB_SOURCE_ROOT/scripts/db.sh"

vek_fb__fail() { echo "firebird.sh : $*" >&2; return 1; }

# The package's folder: multiarch or not.
vek_fb__package() {
  local candidate
  for candidate in "$VEK_FB_PACKAGE" /usr/lib/firebird/3.0; do
    if [ -d "$candidate/plugins" ]; then echo "$candidate"; return 0; fi
  done
  vek_fb__fail "Firebird 3 n'est pas installé (paquets firebird3.0-server et firebird3.0-utils)."
}

vek_fb__listening() {
  python3 - "$1" <<'EOF'
import socket, sys
try:
    socket.create_connection(("127.0.0.1", int(sys.argv[1])), timeout=0.2).close()
except OSError:
    sys.exit(1)
EOF
}

vek_fb__choose_port() {
  if [ -n "${VEK_FB_PORT:-}" ]; then
    vek_db__port_free "$VEK_FB_PORT" || { vek_fb__fail "le port $VEK_FB_PORT est déjà occupé."; return 1; }
    echo "$VEK_FB_PORT"
  elif vek_db__port_free "$VEK_FB_DEFAULT_PORT"; then
    echo "$VEK_FB_DEFAULT_PORT"
  else
    vek_db__any_free_port
  fi
}

# The server's pid when the server of this folder runs.
vek_fb__pid() {
  local dir="$1" pid
  [ -f "$dir/firebird.pid" ] || return 1
  pid="$(cat "$dir/firebird.pid")"
  [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null || return 1
  tr '\0' '\n' <"/proc/$pid/environ" 2>/dev/null | grep -qx "FIREBIRD=$dir/home" || return 1
  echo "$pid"
}

# Runs a command in the server's environment: its configuration folder, lock
# and temporary folders.
vek_fb__run() {
  local dir="$1"; shift
  FIREBIRD="$dir/home" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/tmp" "$@"
}

# SYSDBA's password: the setting, else the administration password the
# programs derive from the main establishment code.
vek_fb__sysdba_password() {
  local dir="$1" tool param
  if [ -n "${VEK_FB_SYSDBA_PASSWORD:-}" ]; then echo "$VEK_FB_SYSDBA_PASSWORD"; return 0; fi
  tool="$(vek_db__tool)" || return 1
  param="$dir/Qob_Inst.ini"
  printf '[General]\r\nSourceMDP=%s\r\n' "${VEK_SOURCE_MDP:-0750001U}" >"$param" || return 1
  "$tool" admin-password "$param"
}

# The configuration files of a port. The folder links the package's files and
# keeps its own firebird.conf and databases.conf.
vek_fb__configure() {
  local dir="$1" port="$2" package entry
  package="$(vek_fb__package)" || return 1
  mkdir -p "$dir/home" "$dir/lock" "$dir/tmp" && chmod 700 "$dir" "$dir/lock" "$dir/tmp" || return 1
  for entry in plugins UDF lib firebird.msg plugins.conf; do
    [ -e "$package/$entry" ] && ln -sfn "$package/$entry" "$dir/home/$entry"
  done
  # The character sets' module is a copy: the server looks for it by the real
  # path of the folder, and a link would leave ISO8859_1 "not installed".
  rm -rf "$dir/home/intl" && mkdir -p "$dir/home/intl" &&
    cp "$package/intl/libfbintl.so" "$package/intl/fbintl.conf" "$dir/home/intl/" || return 1
  cat >"$dir/home/firebird.conf" <<EOF
RemoteServicePort = $port
RemoteBindAddress = 127.0.0.1
IpcName = vek_firebird_$port
SecurityDatabase = $dir/security3.fdb
ServerMode = Super
UdfAccess = None
EOF
  cat >"$dir/home/databases.conf" <<EOF
security.db = $dir/security3.fdb
EOF
}

# The security database, made once by the embedded engine from the package's
# script, with SYSDBA's password.
vek_fb__security() {
  local dir="$1" password quoted
  password="$(vek_fb__sysdba_password "$dir")" || return 1
  quoted="${password//\'/\'\'}"
  if [ ! -f "$dir/security3.fdb" ]; then
    rm -f "$dir/security3.fdb.new"
    if ! { echo "create database '${dir//\'/\'\'}/security3.fdb.new';" |
             vek_fb__run "$dir" isql-fb -q -user SYSDBA &&
           vek_fb__run "$dir" isql-fb -q -user SYSDBA -i "$VEK_FB_SECURITY_SQL" "$dir/security3.fdb.new"
         } >"$dir/security.log" 2>&1; then
      vek_fb__fail "base de sécurité impossible à créer (voir $dir/security.log)."
      return 1
    fi
    mv "$dir/security3.fdb.new" "$dir/security3.fdb"
  fi
  # Passed on standard input, never on a command line.
  printf "create or alter user SYSDBA password '%s';\ncommit;\n" "$quoted" |
    vek_fb__run "$dir" isql-fb -q -user SYSDBA "$dir/security3.fdb" >>"$dir/security.log" 2>&1 ||
    { vek_fb__fail "mot de passe de SYSDBA impossible à fixer (voir $dir/security.log)."; return 1; }
}

vek_fb__save_state() {
  local dir="$1" port="$2"
  vek_db__write_private "$dir/vek-fb.env" <<EOF
VEK_FB_PORT=$port
VEK_FB_SOURCE_MDP=${VEK_SOURCE_MDP:-0750001U}
EOF
}

vek_fb_use() {
  local dir line
  dir="$(cd "$1" 2>/dev/null && pwd)" || { vek_fb__fail "dossier $1 introuvable."; return 1; }
  vek_fb__pid "$dir" >/dev/null || { vek_fb__fail "aucun serveur Firebird ne tourne sur $dir."; return 1; }
  while IFS= read -r line; do export "${line?}"; done <"$dir/vek-fb.env"
}

vek_fb_start() {
  local dir="$1" port pid i
  [ -n "$dir" ] || { vek_fb__fail "usage : vek_fb_start <dossier>"; return 1; }
  mkdir -p "$dir" && dir="$(cd "$dir" && pwd)" || return 1
  if vek_fb__pid "$dir" >/dev/null; then
    vek_fb_use "$dir"
    return
  fi
  port="$(vek_fb__choose_port)" || return 1
  vek_fb__configure "$dir" "$port" || return 1
  vek_fb__security "$dir" || return 1
  FIREBIRD="$dir/home" FIREBIRD_LOCK="$dir/lock" FIREBIRD_TMP="$dir/tmp" "$VEK_FB_SERVER" </dev/null >"$dir/server.log" 2>&1 &
  pid=$!
  echo "$pid" >"$dir/firebird.pid"
  for ((i = 0; i < 100; i++)); do
    if ! kill -0 "$pid" 2>/dev/null; then break; fi
    if vek_fb__listening "$port"; then
      vek_fb__save_state "$dir" "$port"
      vek_fb_use "$dir"
      return 0
    fi
    sleep 0.1
  done
  vek_fb__fail "le serveur Firebird n'a pas démarré (voir $dir/server.log et $dir/home/firebird.log)."
}

vek_fb_stop() {
  local dir pid i
  dir="$(cd "$1" 2>/dev/null && pwd)" || return 0
  pid="$(vek_fb__pid "$dir")" || return 0
  kill -TERM "$pid"
  for ((i = 0; i < 300; i++)); do
    kill -0 "$pid" 2>/dev/null || { rm -f "$dir/firebird.pid"; return 0; }
    sleep 0.1
  done
  # Firebird 3 can hang in its own shutdown with nothing attached; the test
  # server's files are throwaway, so it is killed rather than left running.
  echo "firebird.sh : le serveur Firebird $pid ne s'est pas arrêté en 30 s : arrêt forcé." >&2
  kill -KILL "$pid" 2>/dev/null
  for ((i = 0; i < 50; i++)); do
    kill -0 "$pid" 2>/dev/null || { rm -f "$dir/firebird.pid"; return 0; }
    sleep 0.1
  done
  vek_fb__fail "le serveur Firebird $pid ne s'est pas arrêté."
}

vek_fb__cli() {
  local dir="${VEK_FB_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vek/firebird}"
  case "${1:-}" in
    start)
      vek_fb_start "$dir" || return 1
      echo "Serveur Firebird prêt : 127.0.0.1/$VEK_FB_PORT (dossier : $dir)."
      ;;
    stop) vek_fb_stop "$dir" ;;
    status)
      if vek_fb__pid "$dir" >/dev/null; then
        vek_fb_use "$dir" && echo "Serveur Firebird en marche : 127.0.0.1/$VEK_FB_PORT (dossier : $dir)."
      else
        echo "Serveur Firebird arrêté (dossier : $dir)."; return 3
      fi
      ;;
    *) echo "usage : scripts/firebird.sh start | stop | status" >&2; return 2 ;;
  esac
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -uo pipefail
  vek_fb__cli "$@"
  exit $?
fi
