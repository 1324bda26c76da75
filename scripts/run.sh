#!/usr/bin/env bash
# The README's run command: installs what is missing, builds, starts the
# private MariaDB with the budget database "ejrw8668" (loaded from db/ unless
# it exists), writes what the installation leaves on a machine (registry values
# INI_KWEN and Ostrel's SRV_LOC and INI_LOC, installation INI, Ostrel's
# database list and the budget database's initial image, installer's parameter
# file) under the run folder, registers
# the logging server Eventra and runs Quillmar, or Ostrel when the first
# argument is "ostrel", the launcher Vek with "vek", the removal tool Quorvix
# with "quorvix" followed by its KEY=value arguments, the installer Pindle on a
# sample machine with "pindle", the log window of the logging server with
# "journal". Each run first writes the programs' entries in the desktop's menu
# (scripts/desktop-entries.sh), which start this command again with the run's
# settings (kept in $VEK_ROOT/menu.env, readable by its owner only).
#
# Settings (environment): VEK_ROOT, the run folder (default
# ~/.local/share/vek/run); VEK_REGISTRY (default $VEK_ROOT/registry.ini); the
# database settings of scripts/db.sh (VEK_DB_PORT, VEK_FIRST_USER_PASSWORD...).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"

# shellcheck source=/dev/null
source "$here/scripts/desktop-entries.sh"
# Started from the desktop's menu: the settings of the run that wrote the entry.
vek_run_settings_from_menu || exit 1

"$here/scripts/install-deps.sh"
"$here/scripts/build.sh"
build="${VEK_BUILD_DIR:-$here/build}"
export VEK_BUILD_DIR="$build"

export VEK_ROOT="${VEK_ROOT:-${XDG_DATA_HOME:-$HOME/.local/share}/vek/run}"
export VEK_REGISTRY="${VEK_REGISTRY:-$VEK_ROOT/registry.ini}"
export VEK_DB_DIR="${VEK_DB_DIR:-${XDG_DATA_HOME:-$HOME/.local/share}/vek/mariadb}"
mkdir -p "$VEK_ROOT"

# The desktop's menu starts the programs as this command does, with its settings.
vek_desktop_entries "$here/scripts/run.sh" "$build" || echo "Les entrées du menu du bureau n'ont pas pu être écrites." >&2

if [ "${1:-}" = journal ]; then
  # The window of the session's logging server: a second start of Eventra
  # brings it up (a first one starts the server, its window put away), so a
  # server not yet running is started first.
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || { [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; }; then
    echo "Le journal des messages s'affiche dans une session graphique, sur son bus de session." >&2
    exit 1
  fi
  eventra="$build/$(vek_run_program journal)"
  if ! vek_bus_name_owned Eventra.LogApp; then
    # No server yet: start it, then bring its window up as for a running one.
    "$eventra" >/dev/null 2>&1 &
    for _ in $(seq 100); do
      vek_bus_name_owned Eventra.LogApp && break
      sleep 0.1
    done
  fi
  exec "$eventra"
fi

# The private server and the database; the program reads the port from VEK_DB_PORT.
"$here/scripts/db.sh" setup
# shellcheck source=/dev/null
source "$here/scripts/db.sh"
vek_db_use "$VEK_DB_DIR"

# The installer's parameter file the server's QobInst password was derived
# from, under the run folder (the program derives the same password from it).
param_dir="$VEK_ROOT/RozIroda/QOB_Inst/Param"
if [ ! -f "$param_dir/Qob_Inst.ini" ]; then
  mkdir -p "$param_dir"
  cp "$VEK_DB_PARAM_FILE" "$param_dir/Qob_Inst.ini"
  key="$(dirname "$VEK_DB_PARAM_FILE")/Qob_Inst.key"
  if [ -f "$key" ]; then cp -p "$key" "$param_dir/Qob_Inst.key"; fi
fi

if [ "${1:-}" = pindle ]; then
  # The installer on a machine of its own under the run folder (scripts/pindle.sh).
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Pindle est un assistant à l'écran : lancez-le depuis une session graphique." >&2
    exit 1
  fi
  # shellcheck source=/dev/null
  source "$here/scripts/pindle.sh"
  vek_pindle_machine "$VEK_ROOT/pindle" "$build"
  vek_pindle_start "$VEK_ROOT/pindle"
fi

# The installation INI named by the registry value INI_KWEN: the server and the
# installer's temporary folder (its drive root leads to the parameter file).
mkdir -p "$VEK_ROOT/RozIroda/Kwen" "$VEK_ROOT/WinTmp/Kwen"
# Its LANCEUR section and APP key let the launcher Vek find Quillmar in the
# installation's program folder (a link to the build's program).
mkdir -p "$VEK_ROOT/RozIroda/Kwen/Programme"
ln -sfn "$build/budget/app/Quillmar" "$VEK_ROOT/RozIroda/Kwen/Programme/Quillmar"
printf '[KWEN]\r\nSRV=127.0.0.1\r\nTMP=C:\\WinTmp\\Kwen\\\r\nAPP=C:\\RozIroda\\Kwen\\Programme\r\n[LANCEUR]\r\nSECTION_KWEN=KWEN\r\n' \
  >"$VEK_ROOT/RozIroda/Kwen/Kwen.ini"

# Registry values of the installations, each set unless it is set already.
set_registry() {
  python3 - "$VEK_REGISTRY" "$@" <<'EOF'
import os, sys
path, section, pairs = sys.argv[1], sys.argv[2], sys.argv[3:]
lines = open(path, encoding='cp1252', newline='').read().splitlines() if os.path.exists(path) else []
for pair in pairs:
    key, value = pair.split('=', 1)
    header = next((i for i, l in enumerate(lines) if l.strip().lower() == '[' + section.lower() + ']'), None)
    if header is None:
        lines += ['[' + section + ']', key + '="' + value + '"']
        continue
    end = next((i for i in range(header + 1, len(lines)) if lines[i].strip().startswith('[')), len(lines))
    if not any(l.split('=', 1)[0].strip().lower() == key.lower() for l in lines[header + 1:end]):
        lines.insert(header + 1, key + '="' + value + '"')
os.makedirs(os.path.dirname(path), exist_ok=True)
with open(path, 'w', encoding='cp1252', newline='') as f:
    f.write('\r\n'.join(lines) + '\r\n')
EOF
}
set_registry 'HKEY_LOCAL_MACHINE\SOFTWARE\Dranvel\Vek' 'INI_KWEN=C:\RozIroda\Kwen\Kwen.ini'

# Ostrel's database list: the budget database and its account. The account
# may run every procedure of its database, so a backup needs no EXECUTE grant
# of its own (PROC 0). A restore makes the budget program's routines again
# (ROUTINES).
mkdir -p "$VEK_ROOT/RozIroda/Ostrel"
printf '[KWEN]\r\nBASE=%s\r\nUSER=%s\r\nPREF=KWEN\r\nDESC=Pr\351paration budg\351taire 2011\r\nINIT=C:\\RozIroda\\Ostrel\\Init\\Kwen2011.mbk\r\nPROC=0\r\nVER=1.1\r\nTRI=1\r\nROUTINES=KWEN\r\n' \
  "${VEK_DB_NAME:-ejrw8668}" "${VEK_DB_APP_USER:-KWENUSER2011}" >"$VEK_ROOT/RozIroda/Ostrel/Bases.ini"
set_registry 'HKEY_LOCAL_MACHINE\SOFTWARE\Dranvel\Ostrel' 'SRV_LOC=localhost' 'INI_LOC=C:\RozIroda\Ostrel\Bases.ini'

# The budget database's initial image (INIT of the list), made once by Ostrel's
# own backup from a database loaded afresh from db/ under a name of its own.
init_image="$VEK_ROOT/RozIroda/Ostrel/Init/Kwen2011.mbk"
if [ ! -f "$init_image" ]; then
  init_source="vekinit$$"
  vek_db_load "$init_source"
  "$build/dbadmin/ostrel-image-initiale" --parametres "$param_dir/Qob_Inst.ini" --source "$init_source" \
    --base "${VEK_DB_NAME:-ejrw8668}" --compte "${VEK_DB_APP_USER:-KWENUSER2011}" --image "$init_image" \
    --description "Image initiale" >/dev/null || { vek_db_drop "$init_source"; exit 1; }
  vek_db_drop "$init_source"
fi

# The logging server starts on the program's first message.
"$build/logserver/Eventra" -RegServer

if [ "${1:-}" = quorvix ]; then
  # The removal tool asks before it removes anything: it needs a screen.
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Quorvix pose ses questions à l'écran : lancez-le depuis une session graphique." >&2
    exit 1
  fi
  shift
  exec "$build/dbremove/Quorvix" "$@"
fi

if [ "${1:-}" = vek ] || [ "${1:-}" = ostrel ]; then
  run=("$build/$(vek_run_program "$1")")
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "Aucun écran : $(basename "${run[0]}") tourne hors écran ; Ctrl-C l'arrête proprement."
    export QT_QPA_PLATFORM=offscreen
  fi
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    exec dbus-run-session -- "${run[@]}"
  fi
  exec "${run[@]}"
fi

echo "Préparation budgétaire : utilisateur KWENUSER, mot de passe « ${VEK_FIRST_USER_PASSWORD:-vek} » (réglage VEK_FIRST_USER_PASSWORD)."
run=("$build/$(vek_run_program "")")
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  # No screen: the program runs off screen and logs in by itself; Ctrl-C ends it.
  echo "Aucun écran : Quillmar tourne hors écran et se connecte seul ; Ctrl-C l'arrête proprement."
  export QT_QPA_PLATFORM=offscreen
  login="$VEK_ROOT/login.txt"
  (umask 077 && printf '%s\n' "${VEK_FIRST_USER_PASSWORD:-vek}" >"$login")
  export VEK_LOGIN_PASSWORD_FILE="$login"
  # Nobody can answer the installation properties of a new database: they
  # take the values their dialog proposes.
  cnf="$(vek_db__admin_cnf)"
  mariadb --defaults-file="$cnf" --database="${VEK_DB_NAME:-ejrw8668}" -e "UPDATE CONSTANTES SET \
    NOMENCLATURE_REFERENCE = 'O', CODE_METROPOLE = 'M', NB_DECIMALES = 2, ANNEE_EXERCICE = YEAR(CURDATE()) + 1, \
    FORMAT_DATE = 'dd/MM/yy' WHERE ANNEE_EXERCICE = 0 OR CODE_METROPOLE IS NULL OR TRIM(CODE_METROPOLE) = ''"
  rm -f "$cnf"
fi
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  exec dbus-run-session -- "${run[@]}"
fi
exec "${run[@]}"
