#!/usr/bin/env bash
# The installer Pindle on a sample machine of its own, as the README's run
# command starts it (scripts/run.sh pindle) and its test drives it.
#
# Sourced:
#   vek_pindle_machine <machine> <build>   prepare the machine under <machine>
#       from the program built in <build>: the drive table with the fixed disk
#       C: and the network drive F: of the server 127.0.0.1, the private
#       MariaDB's parameter file and key on F: (RozIroda\QOB_Inst\Param, with
#       HostIBServer=127.0.0.1), and the program's folder "Pindle" holding the
#       program, the sample catalogue "Catalogue" it reads from its current
#       folder and the stand-in setup program the catalogue runs. A machine
#       made earlier keeps its parameter file, registry and installed files.
#   vek_pindle_start <machine>             run the program there (exec)
#
# Needs VEK_DB_PARAM_FILE, the private server's parameter file (scripts/db.sh).
VEK_PINDLE_SOURCE_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

vek_pindle_machine() {
  local machine="$1" build="$2" param key
  [ -n "$machine" ] && [ -n "$build" ] || { echo "pindle.sh : usage : vek_pindle_machine <machine> <build>" >&2; return 1; }
  [ -f "${VEK_DB_PARAM_FILE:-}" ] || { echo "pindle.sh : aucun fichier de paramètres (lancez d'abord scripts/db.sh)." >&2; return 1; }
  mkdir -p "$machine/drives/C" "$machine/drives/F/RozIroda/QOB_Inst/Param" "$machine/Pindle" || return 1
  printf '[C]\r\nType=3\r\nDossier=drives/C\r\n[F]\r\nType=4\r\nDossier=drives/F\r\nUNC=\\\\127.0.0.1\\vek\r\n' \
    >"$machine/drives.ini" || return 1
  param="$machine/drives/F/RozIroda/QOB_Inst/Param/Qob_Inst.ini"
  if [ ! -f "$param" ]; then
    sed 's/^\[General\]\r$/[General]\r\nHostIBServer=127.0.0.1\r/' "$VEK_DB_PARAM_FILE" >"$param" || return 1
    key="$(dirname "$VEK_DB_PARAM_FILE")/Qob_Inst.key"
    if [ -f "$key" ]; then cp -p "$key" "$(dirname "$param")/Qob_Inst.key" || return 1; fi
  fi
  rm -rf "$machine/Pindle/Catalogue"
  cp -r "$VEK_PINDLE_SOURCE_ROOT/samples/pindle/Catalogue" "$machine/Pindle/Catalogue" || return 1
  cp "$build/installer/Pindle" "$machine/Pindle/Pindle" || return 1
  install -m 0755 "$VEK_PINDLE_SOURCE_ROOT/tests/installer/fixtures/pindle/setup.py" "$machine/Pindle/setup"
}

vek_pindle_start() {
  local machine="$1"
  cd "$machine/Pindle" || return 1
  VEK_ROOT="$machine" VEK_REGISTRY="$machine/registry.ini" exec ./Pindle
}
