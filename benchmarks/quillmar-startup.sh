#!/usr/bin/env bash
# How long Quillmar takes from the start of its process to its main data
# module ready (installation read, logged in by a password script, the
# database marked in use), and how long its exit takes, against the local
# private MariaDB; beside it a bare Qt program that derives one password with
# OpenSSL, connects, marks the user and shows a window, and the ratio.
#   benchmarks/quillmar-startup.sh [runs]
# VEK_QUILLMAR names another Quillmar to time (an earlier build's, to compare).
# Uses the server of the exported VEK_DB_* settings, or starts one of its own;
# loads a fresh database and drops it at the end. Needs the build (VEK_BUILD_DIR,
# default build/): Quillmar, Eventra, vek-cryptage, quillmar_startup_benchmark and quillmar_startup_baseline.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
build="${VEK_BUILD_DIR:-$here/build}"
export VEK_BUILD_DIR="$build"
# shellcheck source=../scripts/db.sh
source "$here/scripts/db.sh"
runs="${1:-10}"

work="$(mktemp -d)"
cleanup() {
  [ -n "${database:-}" ] && vek_db_drop "$database" >/dev/null 2>&1
  [ -n "${own:-}" ] && vek_db_stop "$work/server"
  rm -rf "$work"
}
trap cleanup EXIT
if [ -z "${VEK_DB_PORT:-}" ] || [ -z "${VEK_DB_ADMIN_PASSWORD:-}" ]; then
  own=1
  vek_db_start "$work/server" >/dev/null
fi
database="vekbenchstart$$"
vek_db_load "$database"
# The installation properties as their dialog proposes them, so that no dialog waits.
cnf="$(vek_db__admin_cnf)"
mariadb --defaults-file="$cnf" --database="$database" -e "UPDATE CONSTANTES SET NOMENCLATURE_REFERENCE = 'O', \
  CODE_METROPOLE = 'M', NB_DECIMALES = 2, ANNEE_EXERCICE = YEAR(CURDATE()) + 1, FORMAT_DATE = 'dd/MM/yy'"
rm -f "$cnf"

# The installation as the program reads it, under a root of its own.
export VEK_ROOT="$work/root" VEK_REGISTRY="$work/root/registry.ini" TMPDIR="$work/tmp"
export XDG_RUNTIME_DIR="$work/run" XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config"
export VEK_DB_NAME="$database" QT_QPA_PLATFORM=offscreen
mkdir -p "$VEK_ROOT/RozIroda/Kwen" "$VEK_ROOT/RozIroda/QOB_Inst/Param" "$TMPDIR" "$XDG_CONFIG_HOME"
(umask 077 && mkdir -p "$XDG_RUNTIME_DIR")
cp "$VEK_DB_PARAM_FILE" "$VEK_ROOT/RozIroda/QOB_Inst/Param/Qob_Inst.ini"
key="$(dirname "$VEK_DB_PARAM_FILE")/Qob_Inst.key"
if [ -f "$key" ]; then cp -p "$key" "$VEK_ROOT/RozIroda/QOB_Inst/Param/"; fi
printf '[KWEN]\r\nSRV=%s\r\nTMP=C:\\WinTmp\\Kwen\\\r\n' "${VEK_DB_HOST:-127.0.0.1}" >"$VEK_ROOT/RozIroda/Kwen/Kwen.ini"
printf '[HKEY_LOCAL_MACHINE\\SOFTWARE\\Dranvel\\Vek]\r\nINI_KWEN="C:\\RozIroda\\Kwen\\Kwen.ini"\r\n' >"$VEK_REGISTRY"
(umask 077 && printf '%s\n' "${VEK_FIRST_USER_PASSWORD:-vek}" >"$work/login.txt")
export VEK_LOGIN_PASSWORD_FILE="$work/login.txt"
"$build/logserver/Eventra" -RegServer

dbus-run-session -- "$build/benchmarks/quillmar_startup_benchmark" "${VEK_QUILLMAR:-$build/budget/app/Quillmar}" \
  "$build/benchmarks/quillmar_startup_baseline" "$database" "$runs"
