#!/usr/bin/env bash
# How long the budget database's image takes to load into a fresh database:
# every test executable that uses the database pays it once.
#   benchmarks/db-load.sh [runs]
# Uses the server of the exported VEK_DB_* settings, or starts one of its own.
# Needs the password tool built (VEK_BUILD_DIR, default build/).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
# shellcheck source=../scripts/db.sh
source "$here/scripts/db.sh"
runs="${1:-5}"

if [ -z "${VEK_DB_PORT:-}" ] || [ -z "${VEK_DB_ADMIN_PASSWORD:-}" ]; then
  own="$(mktemp -d)"
  trap 'vek_db_stop "$own/server"; rm -rf "$own"' EXIT
  vek_db_start "$own/server" >/dev/null
fi

milliseconds() { echo $(( ($(date +%s%N) - $1) / 1000000 )); }

tool="$(vek_db__tool)"
begin=$(date +%s%N)
printf 'x\n' | "$tool" hash-password >/dev/null
echo "protection du mot de passe du premier utilisateur : $(milliseconds "$begin") ms"

total=0
for ((i = 1; i <= runs; i++)); do
  name="vekbench$$x$i"
  begin=$(date +%s%N)
  vek_db_load "$name"
  elapsed=$(milliseconds "$begin")
  vek_db_drop "$name"
  total=$((total + elapsed))
  echo "chargement $i : $elapsed ms"
done
echo "moyenne sur $runs chargements : $((total / runs)) ms"
