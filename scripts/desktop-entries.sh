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
# Sourced (scripts/run.sh):
#   vek_run_program <argument>          the program of that argument, under the build folder
#   vek_bus_name_owned <name>           true when a program owns that name on the session bus
#   vek_desktop_entries <run.sh> <build> [VAR...]
#                                       writes the entries; each VAR set in the
#                                       environment is passed to the run command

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
  local run="$1" build="$2" folder="${XDG_DATA_HOME:-$HOME/.local/share}/applications"
  shift 2
  [[ "$folder" = /* ]] || folder="$HOME/.local/share/applications"
  mkdir -p "$folder" || return 1
  local exec_env="env" name
  for name in "$@"; do
    if [ -n "${!name+set}" ]; then
      exec_env+=" $(vek__exec_argument "$name=${!name}")"
    fi
  done
  local argument program title comment categories file
  while IFS='|' read -r argument program title comment categories; do
    [ -x "$build/$program" ] || continue
    file="${program##*/}"
    file="$folder/vek-${file,,}.desktop"
    {
      printf '[Desktop Entry]\nType=Application\nVersion=1.4\n'
      printf 'Name=%s\nComment=%s\n' "$title" "$comment"
      printf 'Exec=%s %s' "$exec_env" "$(vek__exec_argument "$run")"
      [ -z "$argument" ] || printf ' %s' "$argument"
      printf '\nTerminal=false\nCategories=%s\n' "$categories"
    } >"$file.tmp" && mv "$file.tmp" "$file" || return 1
  done < <(vek__run_programs)
}
