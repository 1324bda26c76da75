#!/usr/bin/env bash
# The programs the run command starts, and their entries in the desktop's
# menu: one .desktop file a program in the XDG applications folder
# ($XDG_DATA_HOME/applications, by default ~/.local/share/applications), each
# starting the run command with the program's argument and the run's
# settings, so that the menu starts what scripts/run.sh starts. "journal"
# shows the window of the logging server Eventra (a second start of Eventra
# brings the running server's window up): the way to it where the desktop
# has no notification area.
#
# The run's settings are every exported VEK_* variable and CMAKE_BUILD_TYPE.
# They are kept, passwords among them, in $VEK_ROOT/menu.env, readable by its
# owner only; an entry names that file (VEK_RUN_SETTINGS), never a value.
#
# Sourced (scripts/run.sh):
#   vek_run_program <argument>          the program of that argument, under the build folder
#   vek_bus_name_owned <name>           true when a program owns that name on the session bus
#   vek_desktop_entries <run.sh> <build>
#                                       writes the run's settings and the entries
#   vek_run_settings_from_menu          started from an entry: the settings of
#                                       the run that wrote it, in place of the
#                                       session's

# argument|program|menu name|comment|categories
vek__run_programs() {
  cat <<'EOF'
|budget/app/Quillmar|Préparation budgétaire|Préparer le budget de l'établissement (Quillmar)|Office;Finance;
ostrel|dbadmin/Ostrel|Gestion des bases de données|Sauvegarder, restaurer, initialiser ou supprimer les bases (Ostrel)|Office;Database;
vek|launcher/Vek|Lanceur des applications|Lancer les applications de la famille Vek (Vek)|Office;
journal|logserver/Eventra|Journal des messages|Afficher la fenêtre du serveur de messages (Eventra)|System;Monitor;
pindle|installer/Pindle|Installateur (machine d'exemple)|Installer les applications sur une machine d'exemple (Pindle)|System;
EOF
}

# True when a program owns that name on the session bus.
vek_bus_name_owned() {
  dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
    org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true'
}

vek_run_program() {
  local argument program rest
  while IFS='|' read -r argument program rest; do
    if [ "$argument" = "$1" ]; then
      printf '%s\n' "$program"
      return 0
    fi
  done < <(vek__run_programs)
  return 1
}

# A setting of the run, carried from the run to its entries.
vek__carried_setting() {
  [[ "$1" =~ ^(VEK_[A-Za-z0-9_]+|CMAKE_BUILD_TYPE)$ ]] && [ "$1" != VEK_RUN_SETTINGS ]
}

# The run's settings, NUL-separated NAME=value, into a file only its owner reads.
vek__run_settings_write() {
  local file="$1" name
  mkdir -p "$(dirname "$file")" && rm -f "$file.tmp" || return 1
  (
    umask 077
    for name in $(compgen -e); do
      if vek__carried_setting "$name"; then printf '%s=%s\0' "$name" "${!name}"; fi
    done >"$file.tmp"
  ) && mv -f "$file.tmp" "$file"
}

vek_run_settings_from_menu() {
  [ -n "${VEK_RUN_SETTINGS:-}" ] || return 0
  local file="$VEK_RUN_SETTINGS" entry name
  # Settings that start commands: a file of this user's, which no one else can change.
  if [ ! -f "$file" ] || [ ! -O "$file" ] || [ -n "$(find "$file" -maxdepth 0 -perm /022)" ]; then
    echo "Les réglages du lancement « $file » sont absents ou modifiables par d'autres : relancez scripts/run.sh." >&2
    return 1
  fi
  for name in $(compgen -e); do
    if vek__carried_setting "$name"; then unset "$name"; fi
  done
  unset VEK_RUN_SETTINGS
  while IFS= read -r -d '' entry; do
    name="${entry%%=*}"
    if ! vek__carried_setting "$name"; then
      echo "Les réglages du lancement « $file » contiennent « $name », qui n'en est pas un." >&2
      return 1
    fi
    export "$name=${entry#*=}"
  done <"$file"
}

# An Exec line holds no control character (the desktop entry's strings may
# not): a second line would be a key of its own.
vek__exec_safe() {
  if [[ "$1" =~ [[:cntrl:]] ]]; then
    printf 'Les entrées du menu du bureau ne peuvent pas lancer « %q » : le chemin contient un caractère de contrôle.\n' \
      "$1" >&2
    return 1
  fi
}

# An argument of an Exec line: quoted when it holds a reserved character, with
# the quoting's escapes, then the desktop file's own escape of the backslash
# and the field codes' escape of "%".
vek__exec_argument() {
  local value="$1"
  if [[ "$value" =~ [[:space:]\"\'\\\>\<~\|\&\;\$\*\?\#\(\)\`] ]]; then
    value="${value//\\/\\\\}"
    value="${value//\"/\\\"}"
    value="${value//\`/\\\`}"
    value="${value//\$/\\\$}"
    value="\"$value\""
  fi
  value="${value//\\/\\\\}"
  printf '%s' "${value//%/%%}"
}

vek_desktop_entries() {
  local run="$1" build="$2" folder="${XDG_DATA_HOME:-$HOME/.local/share}/applications" settings
  if [ -z "${VEK_ROOT:-}" ]; then
    echo "Les entrées du menu du bureau gardent les réglages du lancement sous VEK_ROOT, qui n'est pas fixé." >&2
    return 1
  fi
  settings="$VEK_ROOT/menu.env"
  [[ "$settings" = /* ]] || settings="$PWD/$settings"
  [[ "$folder" = /* ]] || folder="$HOME/.local/share/applications"
  vek__exec_safe "$run" && vek__exec_safe "$settings" || return 1
  mkdir -p "$folder" && vek__run_settings_write "$settings" || return 1
  local exec_line
  exec_line="env $(vek__exec_argument "VEK_RUN_SETTINGS=$settings") $(vek__exec_argument "$run")"
  local argument program title comment categories file
  while IFS='|' read -r argument program title comment categories; do
    [ -x "$build/$program" ] || continue
    file="${program##*/}"
    file="$folder/vek-${file,,}.desktop"
    {
      printf '[Desktop Entry]\nType=Application\nVersion=1.4\n'
      printf 'Name=%s\nComment=%s\n' "$title" "$comment"
      printf 'Exec=%s' "$exec_line"
      [ -z "$argument" ] || printf ' %s' "$argument"
      printf '\nTerminal=false\nCategories=%s\n' "$categories"
    } >"$file.tmp" && mv "$file.tmp" "$file" || return 1
  done < <(vek__run_programs)
}
